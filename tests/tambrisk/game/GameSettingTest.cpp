/*
 * Feeds small XML documents to GameSetting and checks the fields it reads, the fallback for
 * missing or malformed values, the accepted versions, the seed text and the values taken from the
 * application settings. The load helper wraps a body in a Setting element with a version and
 * parses it with white space kept. That parser switch is global, so the tear-down turns it off
 * again.
 */
#include "tambrisk/game/GameSetting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/system/Settings.h"
#include "platform/codec/Xml.h"

using platform::codec::Xml;
using tambrisk::game::GameSetting;

namespace {

class GameSettingTest : public ::testing::Test {
protected:
    GameSetting setting;
    void TearDown() override { Xml::setKeepWhiteSpace(false); }
    void load(const std::string& body, const std::string& version = "101") {
        // Must come before the parse, or the blanks around a caption such as "  Lost  " could be
        // lost before GameSetting sees them.
        Xml::setKeepWhiteSpace(true);
        setting.loadFromXml(Xml::parse("<Setting><Version>" + version + "</Version>" + body + "</Setting>").root());
    }
};

TEST_F(GameSettingTest, ShippedSettingsAndDefaults) {
    load(
        "<GameType>dig</GameType><Categ>2</Categ><BGM>17</BGM><JingleMiss>5</JingleMiss>"
        "<TitleBGColor>0</TitleBGColor><TitleBGImage>0</TitleBGImage><TitleBGZoom>1</TitleBGZoom>"
        "<TitleBGTiled>0</TitleBGTiled><TitleFontColor>16777215</TitleFontColor>");
    EXPECT_EQ(setting.gameType, "dig");
    EXPECT_EQ(setting.gameCateg, 2);
    EXPECT_EQ(setting.BGM, 17);
    EXPECT_EQ(setting.jingleMiss, 5);
    EXPECT_EQ(setting.captionMiss, "GAME OVER");  // missing: the cleared value
    EXPECT_FALSE(setting.titleBGTiled);
    EXPECT_EQ(setting.titleFontColor, 0xFFFFFFu);
}

// Each field type has its own fallback. An integer field cuts 1.5 to 1 and turns "x" into 0, a
// colour accepts the 0x form, a flag reads "abc" as false, and the picture number becomes NaN when
// it is not a number. Exponents are understood too: 12.5e1 is 125.
TEST_F(GameSettingTest, ValueRules) {
    load(
        "<CaptionMiss>  Lost  </CaptionMiss><TitleBGZoom>1.5</TitleBGZoom><TitleBGColor>0x1A2B3C</TitleBGColor>"
        "<TitleBGTiled>abc</TitleBGTiled><Item>12.5e1</Item><BGM>x</BGM><TitleBGImage>no</TitleBGImage>");
    EXPECT_EQ(setting.captionMiss, "  Lost  ");
    EXPECT_EQ(setting.titleBGZoom, 1);
    EXPECT_EQ(setting.titleBGColor, 0x1A2B3Cu);
    EXPECT_FALSE(setting.titleBGTiled);
    EXPECT_EQ(setting.sourceItem, 125);
    EXPECT_EQ(setting.BGM, 0);
    EXPECT_TRUE(std::isnan(setting.titleBGImage));
    tambrisk::general::KeyArray urls;
    setting.listupItemUrls(urls);
    EXPECT_EQ(urls.count(), 0);
}

TEST_F(GameSettingTest, VersionOutsideTheRangeIsRefusedWithClearedFields) {
    // A value set beforehand shows that the fields are cleared even when the load throws, and the
    // 9 in the body must not get through. Versions 100 and 101 load, while 99, 102 and an empty
    // one are refused.
    setting.BGM = 3;
    for (const std::string version : {"99", "102", ""}) {
        EXPECT_THROW(load("<BGM>9</BGM>", version), std::runtime_error) << version;
        EXPECT_EQ(setting.BGM, 0);
        EXPECT_EQ(setting.captionMiss, "GAME OVER");
    }
    EXPECT_NO_THROW(load("", "100"));
}

TEST_F(GameSettingTest, ClearKeepsTheGameTextFields) {
    setting.title = "T";
    setting.level = 4;
    setting.titleFileEn = "en.png";
    setting.clear();
    EXPECT_EQ(setting.title, "T");
    EXPECT_EQ(setting.level, 4);
    EXPECT_EQ(setting.titleFileEn, "");
}

TEST_F(GameSettingTest, SeedText) {
    // The text has five fields joined by @. The -1 is held as an unsigned 32-bit number, so it
    // comes back as 4294967295.
    setting.setSeedStr("3@1@2@-1@4");
    EXPECT_EQ(setting.getSeedStr(), "3@1@2@4294967295@4");
    // Three fields instead of five leave the seed empty, as does an unreadable number further
    // down.
    setting.setSeedStr("3@1@2");
    EXPECT_TRUE(setting.randSeed.empty());
    setting.setSeedStr("x@1@2@3@4");
    EXPECT_EQ(setting.level, 0);
    EXPECT_EQ(setting.getSeedStr(), "");
    setting.setSeedStr("1@1@z@3@4");
    EXPECT_TRUE(setting.randSeed.empty());
}

TEST_F(GameSettingTest, ServiceValuesComeFromTheSettings) {
    auto& settings = platform::system::Settings::current();
    // The settings object is shared by the whole process, so the old values are kept here and
    // written back at the end.
    const auto url = settings.get("server_url");
    const auto id = settings.get("hiscore_id");
    settings.set("server_url", "https://s.example/");
    settings.set("hiscore_id", "1207");
    GameSetting::loadServerSettings();
    EXPECT_EQ(GameSetting::serverURL, "https://s.example/");
    EXPECT_EQ(GameSetting::HISCOREID, 1207);
    // An id that is not a number replaces the earlier 1207 with 0 instead of keeping it.
    settings.set("hiscore_id", "x");
    GameSetting::loadServerSettings();
    EXPECT_EQ(GameSetting::HISCOREID, 0);
    settings.set("server_url", url);
    settings.set("hiscore_id", id);
    GameSetting::serverURL.clear();
    GameSetting::HISCOREID = 0;
}

}  // namespace

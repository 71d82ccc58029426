/*
 * Runs whole game texts through GameText::loadGameFromWeb and checks the settings, room size and
 * command list that come out, or the error text when a part is refused. The read helper builds an
 * INI text whose gamedata line holds Base64 of an XML document, optionally compressed with zlib. A
 * callback adds the game's own command and counts its calls, which shows whether a load got that
 * far. Loading leaves the parser's white-space switch on, so the tear-down turns it off.
 */
#include "tambrisk/game/GameText.h"

#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Xml.h"

namespace codec = platform::codec;
using tambrisk::game::GameText;

namespace {

// The smallest settings these tests load successfully. The blanks around the caption are there to
// show that white space survives the whole path.
const std::string SETTING = "<Setting><Version>101</Version><CaptionMiss> GAME OVER </CaptionMiss></Setting>";

std::string gameData(const std::string& xml, bool compress = false) {
    codec::Bytes bytes(xml.begin(), xml.end());
    return codec::base64Encode(compress ? codec::zlibDeflate(bytes) : bytes);
}

class GameTextTest : public FlowFixture {
protected:
    int ownCalls = 0;
    GameText::OwnCommands own = [this](CommandList& commands) {
        ++ownCalls;
        commands.add(CommandList::COMMANDTYPE_DOLVEKPZL);
    };
    void TearDown() override {
        codec::Xml::setKeepWhiteSpace(false);
        FlowFixture::TearDown();
    }
    GameText::Result read(const std::string& payload, const std::string& extra = "", const std::string& lang = "") {
        // The extra lines go before gamedata and so belong to the Game section. The Item section
        // after it shows that the rest of the text is parsed and handed back in the result.
        const std::string text =
            "[Game]\nwidth=622\nheight=478\ntitle=ドルベク\nscreen_name=tambrisk_jimu\nname=Jimu\n" + extra +
            "gamedata=" + payload + "\n[Item]\nver=20120326\n";
        return GameText::loadGameFromWeb(text, *list, *tambrisk::game::GameScreen::roomViewer, lang, own);
    }
};

TEST_F(GameTextTest, PlainAndCompressedGameData) {
    for (bool compress : {false, true}) {
        const auto r = read(gameData("<?xml version='1.0'?><Game>" + SETTING + "</Game>", compress));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(list->gameSetting.captionMiss, " GAME OVER ");
        EXPECT_EQ(list->gameSetting.title, "ドルベク");
        EXPECT_EQ(list->gameSetting.authorScreenName, "tambrisk_jimu");
        EXPECT_EQ(tambrisk::game::GameScreen::roomViewer->roomWidth(), 622);
        EXPECT_TRUE(r.ini.findSection("item"));
    }
    // One call for each successful read.
    EXPECT_EQ(ownCalls, 2);
    EXPECT_TRUE(codec::Xml::keepWhiteSpace());
}

TEST_F(GameTextTest, FailuresGiveTheirTexts) {
    // Settings and scenes are refused separately, each with its own text. The number in a command
    // error is not always the one in the XML: type 85 in this version 100 scene is reported as
    // 117, while 12 stays 12.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "ゲームデータがありません"},
        {gameData("<?xml version='1.0'?><Game/>"), "ゲーム設定データが取得できません"},
        {gameData("<?xml version='1.0'?><Game><Setting><Version>102</Version></Setting></Game>"),
         "対応していないバージョンのデータです"},
        {gameData("<?xml version='1.0'?><Game><Scene><Version>100</Version><Command Type='85'/></Scene>" + SETTING +
                  "</Game>"),
         "無効なゲームコマンド(117)"},
        {gameData("<?xml version='1.0'?><Game><Scene><Version>100</Version><Command Type='12'/></Scene>" + SETTING +
                  "</Game>"),
         "無効なゲームコマンド(12)"},
    };
    for (const auto& [payload, error] : cases) {
        const auto r = read(payload);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, error);
    }
    EXPECT_FALSE(read(codec::base64Encode(codec::Bytes{'<', '?'})).ok);  // under five bytes
    EXPECT_FALSE(read("bm90IHpsaWI=").ok);                               // neither XML nor zlib
    // No failed load may reach the callback, or the game's own command would be added to a list
    // that was refused.
    EXPECT_EQ(ownCalls, 0);
}

TEST_F(GameTextTest, CommandCountIsBounded) {
    // The limit itself is still allowed and one more is refused. It applies to the scene's
    // commands; the callback's command comes on top, so a full list has a length of n + 1.
    for (const std::size_t n : {CommandList::kMaxCommands, CommandList::kMaxCommands + 1}) {
        std::string commands;
        for (std::size_t i = 0; i < n; ++i) commands += "<Command Type='4'/>";
        const auto r = read(gameData(
            "<?xml version='1.0'?><Game><Scene><Version>100</Version>" + commands + "</Scene>" + SETTING + "</Game>",
            true));
        if (n == CommandList::kMaxCommands) {
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(list->length(), static_cast<int>(n) + 1);
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, "ゲームコマンドが多すぎます");
        }
    }
}

TEST_F(GameTextTest, SceneCommandsComeBeforeTheOwnCommands) {
    // Version 102 is accepted for a scene although the settings refuse it: the two have separate
    // ranges.
    const auto r = read(gameData("<?xml version='1.0'?><Game><Scene><Version>102</Version><Command Type='4'/></Scene>" +
                                 SETTING + "</Game>"));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(list->length(), 2);
    EXPECT_EQ(list->getItem(0)->commandType(), 4);
}

TEST_F(GameTextTest, EnglishTitleAndRoomSize) {
    // With the language "en" the title_en line wins over title even when it is empty, so there is
    // no fallback to the Japanese title.
    auto r = read(gameData("<?xml version='1.0'?><Game>" + SETTING + "</Game>"), "title_en=\n", "en");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(list->gameSetting.title, "");  // present but empty: no title menu

    r = GameText::loadGameFromWeb("[Game]\nwidth=0\nheight=478\n", *list, *tambrisk::game::GameScreen::roomViewer, "",
                                  own);
    EXPECT_FALSE(r.ok);
    // The one call comes from the first read; the refused text added none.
    EXPECT_EQ(ownCalls, 1);
}

}  // namespace

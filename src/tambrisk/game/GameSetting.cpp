/*
 * Fills the game's settings from the program's own settings and from a Setting element, and packs
 * level and random seeds into one text and back. Server values are static and shared by all
 * instances, so loadServerSettings() has to run before listupItemUrls() builds an address from
 * serverURL. Loading an element starts with clear(), and the elements present then overwrite those
 * defaults.
 */
#include "tambrisk/game/GameSetting.h"

#include <cmath>
#include <stdexcept>

#include "platform/system/Settings.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"

namespace tambrisk::game {

namespace codec = platform::codec;

std::string GameSetting::serverURL;
std::string GameSetting::dataServerURL;
double GameSetting::HISCOREID = 0;

namespace {

std::int32_t leadingInt(const std::string& text) { return codec::toInt32(codec::parseLeadingInteger(text)); }

std::string decimal(double v) { return codec::numberToString(v); }

}  // namespace

void GameSetting::loadServerSettings() {
    const auto& settings = platform::system::Settings::current();
    serverURL = settings.get("server_url");
    HISCOREID = codec::parseWholeNumber(settings.get("hiscore_id"));
    // A hiscore_id that is not a number parses to NaN, which compares unequal even to itself; 0
    // replaces it.
    if (std::isnan(HISCOREID)) HISCOREID = 0;
}

// Title, level, randSeed and webParams are not touched here, so they survive a loadFromXml().
void GameSetting::clear() {
    BGM = 0;
    jingleMiss = 0;
    captionMiss = "GAME OVER";
    titleBGColor = 0;
    titleFontColor = 0xFFFFFF;
    titleBGImage = 0;
    titleBGZoom = 1;
    titleBGTiled = true;
    sourceItem = 0;
    gameCateg = 0;
    titleFile.clear();
    titleFileEn.clear();
    gameFile.clear();
    gameFileEn.clear();
    edition = 0;
}

void GameSetting::loadFromXml(const codec::XmlElement& setting) {
    clear();
    const auto version = setting.child("Version");
    const double v = version ? codec::parseLeadingInteger(version.text()) : 0;
    // The range test is negated so that NaN fails it too; a missing Version counts as 0 and is
    // refused as well.
    if (!(v >= 100 && v <= 101)) throw std::runtime_error("対応していないバージョンのデータです");

    // Applies an element only when it exists: without CaptionMiss the caption stays "GAME OVER",
    // while one that is present replaces it whatever its text.
    auto read = [&](const char* name, auto&& apply) {
        const auto e = setting.child(name);
        if (e) apply(e.text());
    };
    read("BGM", [&](const std::string& t) { BGM = leadingInt(t); });
    read("JingleMiss", [&](const std::string& t) { jingleMiss = leadingInt(t); });
    read("CaptionMiss", [&](const std::string& t) { captionMiss = t; });
    read("TitleBGColor", [&](const std::string& t) { titleBGColor = codec::toUint32(codec::parseLeadingInteger(t)); });
    read("TitleFontColor",
         [&](const std::string& t) { titleFontColor = codec::toUint32(codec::parseLeadingInteger(t)); });
    read("TitleBGImage", [&](const std::string& t) { titleBGImage = codec::parseLeadingInteger(t); });
    read("TitleBGZoom", [&](const std::string& t) { titleBGZoom = codec::parseLeadingInteger(t); });
    // NaN > 0 is false, so a text without a number turns tiling off, whereas a missing element
    // leaves it on.
    read("TitleBGTiled", [&](const std::string& t) { titleBGTiled = codec::parseLeadingInteger(t) > 0; });
    read("Item", [&](const std::string& t) { sourceItem = codec::parseLeadingNumber(t); });
    read("Categ", [&](const std::string& t) { gameCateg = leadingInt(t); });
    read("GameType", [&](const std::string& t) { gameType = t; });
    read("TitleFile", [&](const std::string& t) { titleFile = t; });
    read("TitleFileEn", [&](const std::string& t) { titleFileEn = t; });
    read("GameFile", [&](const std::string& t) { gameFile = t; });
    read("GameFileEn", [&](const std::string& t) { gameFileEn = t; });
    read("Edition", [&](const std::string& t) { edition = leadingInt(t); });
}

void GameSetting::listupItemUrls(general::KeyArray& urls) const {
    // A title picture number that is not a number counts as none.
    if (!(titleBGImage > 0)) return;
    const std::string id = decimal(titleBGImage);
    // Picture 12 with serverURL "S/" is stored under the key "12" as "S/as_getitem.php?item=12".
    urls.setValue(id, codec::formatText(ITEM_URL_FORMAT, {serverURL, id}));
}

// Level 3 with seeds 1, 2, 3, 4 gives "3@1@2@3@4"; seeds after the fourth are left out.
std::string GameSetting::getSeedStr() const {
    if (randSeed.size() < 4) return "";
    std::string text = std::to_string(level);
    for (std::size_t i = 0; i < 4; ++i) text += "@" + std::to_string(randSeed[i]);
    return text;
}

// Reverses getSeedStr(). The old seeds go first, so a text with fewer than five parts, such as "",
// leaves no seeds and the level as it was; parts after the fifth are ignored.
void GameSetting::setSeedStr(const std::string& text) {
    randSeed.clear();
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find('@', start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    if (parts.size() < 5) return;
    const double lv = codec::parseLeadingInteger(parts[0]);
    if (std::isnan(lv)) {
        level = 0;
        return;
    }
    level = codec::toInt32(lv);
    for (std::size_t i = 1; i <= 4; ++i) {
        const double seed = codec::parseLeadingInteger(parts[i]);
        if (std::isnan(seed)) {
            // One unreadable seed discards those already taken, so this method leaves either four
            // seeds or none.
            randSeed.clear();
            return;
        }
        randSeed.push_back(codec::toUint32(seed));
    }
}

}  // namespace tambrisk::game

/*
 * Turns the game text into room size, titles and author, and then its embedded game data into
 * settings and commands. The text is read as sections of keys; the gamedata value is Base64 that
 * holds either plain XML or a zlib stream of it. The outer step reports a missing room size or a
 * failure in the game data as text in the result, whereas the inner step throws.
 */
#include "tambrisk/game/GameText.h"

#include <stdexcept>

#include "platform/codec/Codec.h"
#include "platform/codec/Xml.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/room/RoomViewer.h"

namespace tambrisk::game {

namespace codec = platform::codec;

GameText::Result GameText::loadGameFromWeb(const std::string& text, CommandList& commands, room::RoomViewer& room,
                                           const std::string& lang, const OwnCommands& ownCommands) {
    Result result;
    result.ini.loadFrom(text);
    const auto& ini = result.ini;
    room.setRoomWidth(ini.readInteger("game", "width", 0));
    room.setRoomHeight(ini.readInteger("game", "height", 0));
    // A missing key reads as 0, so this also catches a text without a width or height.
    if (room.roomWidth() <= 0 || room.roomHeight() <= 0) {
        result.error = "the game text gives no room size";
        return result;
    }
    auto& setting = commands.gameSetting;
    // A game without an English title falls through to the common one, even for an English player.
    if (lang == "en" && ini.valueExists("game", "title_en")) {
        setting.title = ini.readString("game", "title_en", "");
    } else {
        setting.title = ini.readString("game", "title", "");
    }
    setting.authorScreenName = ini.readString("game", "screen_name", "");
    setting.authorName = ini.readString("game", "name", "");
    try {
        loadGameData(ini.readString("game", "gamedata", ""), commands, ownCommands);
    } catch (const std::exception& e) {
        result.error = e.what();
        return result;
    }
    result.ok = true;
    return result;
}

void GameText::loadGameData(const std::string& data, CommandList& commands, const OwnCommands& ownCommands) {
    if (data.empty()) throw std::runtime_error("ゲームデータがありません");
    auto bytes = codec::base64Decode(data);
    if (!bytes) throw codec::CodecError("invalid Base64 data");
    // The comparison below reads five bytes, so shorter data must be refused before it.
    if (bytes->size() < 5) throw codec::CodecError("game data too short");
    static constexpr char XML_START[] = "<?xml";
    // Data that does not open with the XML declaration is taken to be compressed and inflated in
    // place.
    if (!std::equal(XML_START, XML_START + 5, bytes->begin())) *bytes = codec::zlibInflate(*bytes);
    // From here on every document keeps the white space around its text.
    codec::Xml::setKeepWhiteSpace(true);
    const std::string xml(bytes->begin(), bytes->end());
    const auto document = codec::Xml::parse(xml);
    const auto root = document.root();
    // The Scene may be absent but the Setting may not. As the Scene is read first, a missing
    // Setting throws with the list already filled.
    if (const auto scene = root.child("Scene")) commands.loadFromXml(scene);
    const auto setting = root.child("Setting");
    if (!setting) throw std::runtime_error("ゲーム設定データが取得できません");
    commands.gameSetting.loadFromXml(setting);
    if (ownCommands) ownCommands(commands);
}

}  // namespace tambrisk::game

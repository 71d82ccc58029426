// The game data of a game text: a whole game text ("[Game]" ... "gamedata=") or the XML document
// its game data holds, which is given to the reader as a plain (not deflated) game data. Game data
// is Base64 of the document, plain or deflated: both forms of one document read alike.
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "FuzzTarget.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "tambrisk/game/ComGameClear.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameText.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"
#include "tambrisk/general/IniArray.h"

namespace {

using platform::codec::Bytes;
using platform::codec::numberToString;

// What reading a game data gives: its error, or the number of commands and the settings.
std::string outcome(const std::string& gameData) {
    auto commands = std::make_shared<tambrisk::game::CommandList>();
    std::string out;
    try {
        tambrisk::game::GameText::loadGameData(gameData, *commands, {});
        const auto& s = commands->gameSetting;
        out = std::to_string(commands->length()) + " commands; " + s.gameType + ", BGM " + std::to_string(s.BGM) +
              ", jingle " + std::to_string(s.jingleMiss) + ", " + s.captionMiss + ", colours " +
              std::to_string(s.titleBGColor) + " " + std::to_string(s.titleFontColor) + ", picture " +
              numberToString(s.titleBGImage) + " " + numberToString(s.titleBGZoom) + " " +
              std::to_string(s.titleBGTiled) + ", category " + std::to_string(s.gameCateg) + ", level " +
              std::to_string(s.level) + ", seed " + s.getSeedStr();
    } catch (const std::exception& e) {
        out = std::string("error: ") + e.what();
    }
    commands->clear();
    return out;
}

bool isDocument(const Bytes& b) { return b.size() >= 5 && std::equal(b.begin(), b.begin() + 5, "<?xml"); }

// The same document in the other form, when the game data holds one.
std::optional<std::string> otherForm(const std::string& gameData) {
    const auto bytes = platform::codec::base64Decode(gameData);
    if (!bytes || bytes->size() < 5) return std::nullopt;
    if (isDocument(*bytes)) return platform::codec::base64Encode(platform::codec::zlibDeflate(*bytes));
    try {
        const Bytes plain = platform::codec::zlibInflate(*bytes);
        if (isDocument(plain)) return platform::codec::base64Encode(plain);
    } catch (const std::exception&) {
        // not deflated data: no other form
    }
    return std::nullopt;
}

}  // namespace

DOLVEK_FUZZ_TARGET(game_data) {
    static const bool registered = [] {
        tambrisk::game::ComGameClear::registerType();
        tambrisk::game::puzzle::ComDolvekPuzzle::registerCommand();
        return true;
    }();
    (void)registered;
    const std::string_view input = dolvek::fuzz::text(data, size);
    std::string gameData;
    if (!input.empty() && input[0] == '[') {
        tambrisk::general::IniArray ini;
        ini.loadFrom(input);
        gameData = ini.readString("game", "gamedata", "");
    } else {
        gameData = platform::codec::base64Encode(Bytes(input.begin(), input.end()));
    }
    const std::string read = outcome(gameData);
    if (const auto other = otherForm(gameData)) {
        const std::string readOther = outcome(*other);
        dolvek::fuzz::check(readOther == read, "plain and deflated read alike: " + read + " / " + readOther);
    }
    return 0;
}

// The game data of a game text: a whole game text ("[Game]" ... "gamedata=") or the XML document
// its game data holds, which is given to the reader as a plain (not deflated) game data.
#include <exception>
#include <memory>
#include <string>

#include "FuzzTarget.h"
#include "platform/codec/Codec.h"
#include "tambrisk/game/ComGameClear.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameText.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"
#include "tambrisk/general/IniArray.h"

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
        gameData = platform::codec::base64Encode(platform::codec::Bytes(input.begin(), input.end()));
    }
    auto commands = std::make_shared<tambrisk::game::CommandList>();
    try {
        tambrisk::game::GameText::loadGameData(gameData, *commands, {});
    } catch (const std::exception&) {
        // the game-data error
    }
    commands->clear();
    return 0;
}

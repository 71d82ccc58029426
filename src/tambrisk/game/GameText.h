#pragma once

#include <functional>
#include <string>

#include "tambrisk/general/IniArray.h"

namespace tambrisk::room {
class RoomViewer;
}

namespace tambrisk::game {

class CommandList;

// The reading of the game text and the game data that the application object runs at start:
// the room size, titles and publisher into the room view and the settings, then the game data
// into the settings and the command list.
class GameText {
public:
    GameText() = delete;

    // Creates and configures the application's own commands once the settings are read.
    using OwnCommands = std::function<void(CommandList& commands)>;

    struct Result {
        bool ok = false;
        std::string error;      // why the start-up ends, when not ok
        general::IniArray ini;  // the parsed game text (its [Item] section comes next)
    };

    // Parses the game text, sets the room size, title and publisher, and reads the game data.
    // Any failure gives not ok with its text; the room size and settings read so far stay.
    static Result loadGameFromWeb(const std::string& text, CommandList& commands, room::RoomViewer& room,
                                  const std::string& lang, const OwnCommands& ownCommands);

    // Decodes the game data, reads its Scene into the list and its Setting into the settings, then
    // lets ownCommands add the application's commands. Throws the failure's text.
    static void loadGameData(const std::string& data, CommandList& commands, const OwnCommands& ownCommands);
};

}  // namespace tambrisk::game

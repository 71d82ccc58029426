// Writes the game text: make_game_text <assets folder>  ->  <assets>/game.ini
#include <cstdio>
#include <exception>
#include <filesystem>

#include "GameText.h"
#include "platform/system/Files.h"

// Takes exactly one argument, the target folder, and writes gameText's result there under the name
// in kGameTextFile, returning 2 for wrong usage and 1 after a caught exception.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    try {
        platform::system::Files::writeText(std::filesystem::path(argv[1]) / tools::kGameTextFile, tools::gameText());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_game_text: %s\n", e.what());
        return 1;
    }
    return 0;
}

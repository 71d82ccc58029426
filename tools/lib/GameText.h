#pragma once

// The game text shipped with the application (assets/game.ini): the [Game] section with the
// room size, the titles, the publishing account and the game data, and the [Item] section that
// the room view reads.

#include <string>

namespace tools {

inline constexpr const char* kGameTextFile = "game.ini";
inline constexpr const char* kGameTitle = "クォリマックス";
inline constexpr const char* kGameTitleEn = "QUORRIMAX";
inline constexpr const char* kPublisherScreenName = "tambrisk_jimu";
inline constexpr const char* kPublisherName = "タンブリスク事務局";

// The game data before its Base64: an uncompressed XML document holding only the settings.
std::string gameDataXml();

// The whole game text, lines ending in a line feed.
std::string gameText();

}  // namespace tools

#pragma once

// Where the program keeps things:
// - the user directory: `--user-dir`, else $XDG_DATA_HOME/dolvek, else ~/.local/share/dolvek
//   (the store, its key file, tmp/);
// - the configuration directory: $XDG_CONFIG_HOME/dolvek, else ~/.config/dolvek (settings.ini);
// - the application data directory ("inside the application"): `--data-dir`, else assets/ next to
//   the executable, else ../share/dolvek relative to the executable's folder.
// A relative XDG value is ignored, as the XDG base-directory rules demand.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::system {

class Paths {
public:
    // value/dolvek for an absolute value, else home/fallback/dolvek; empty when neither applies.
    static std::filesystem::path resolveXdg(const char* value, const char* home, std::string_view fallback);

    static std::filesystem::path userDir();
    // Overrides the user directory (--user-dir); an empty path goes back to the XDG rule.
    static void setUserDir(const std::filesystem::path& dir);
    static std::filesystem::path configDir();

    static std::filesystem::path dataDir();
    // Overrides the data directory (--data-dir); an empty path goes back to the search.
    static void setDataDir(const std::filesystem::path& dir);
    // The data directory found for an executable: <exe dir>/assets, else <exe dir>/../share/dolvek;
    // empty when neither is a folder.
    static std::filesystem::path findDataDir(const std::filesystem::path& exe);
    // The folders that dataDir() looks at, in order: the --data-dir folder alone when one is
    // given, else the two places beside the executable. For a start-up that finds none.
    static std::vector<std::filesystem::path> dataDirsSearched();

    // A file named relative to the user directory ("gmcm.html", "tmp/texture.png"). Nothing for an
    // empty or absolute name or one with a ".." part, so no name can point outside it.
    static std::optional<std::filesystem::path> userFile(std::string_view name);
    // The folder "tmp" of the user directory.
    static std::filesystem::path tmpDir() { return userDir() / "tmp"; }
};

}  // namespace platform::system

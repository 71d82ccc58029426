#pragma once

// The build's chosen values (service addresses, ids, shared digest texts, salts, ad keys), read
// from settings files rather than compiled in: first settings.ini in the application data
// directory, then $XDG_CONFIG_HOME/dolvek/settings.ini, whose keys override the first.
//
// Format: one "key = value" per line; key and value are trimmed of blanks; keys are
// case-sensitive; lines starting with "#" and lines without "=" are ignored. A key given with an
// empty value is present and empty (an empty server_url switches the online part off).

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Mutex.h"

namespace platform::system {

class Settings {
public:
    // The program's settings, loaded from the two files on first use.
    static Settings& current();

    // The value of a key, or def when no file gives the key.
    [[nodiscard]] std::string get(const std::string& key, const std::string& def = "") const;
    [[nodiscard]] bool has(const std::string& key) const;
    void set(const std::string& key, const std::string& value);

    // Adds the keys of a settings text, replacing keys already held.
    void loadText(std::string_view text);
    // The same for a file; false when it cannot be read (nothing changes then).
    bool loadFile(const std::filesystem::path& file);
    // Forgets every key and reads the data directory's file, then the user's configuration file.
    void reload();
    // The same with explicit folders (tests); an empty folder is skipped.
    void reload(const std::filesystem::path& dataDir, const std::filesystem::path& configDir);

    // The file that last gave the key; empty when none did.
    [[nodiscard]] std::filesystem::path source(const std::string& key) const;
    // A file of the last reload that is there but could not be read (no regular file, too
    // large, not allowed); empty when every file there was read.
    [[nodiscard]] std::filesystem::path unreadable() const;

private:
    void loadText(std::string_view text, const std::filesystem::path& source);

    mutable core::Mutex _mutex;
    std::map<std::string, std::string, std::less<>> _values GUARDED_BY(_mutex);
    std::map<std::string, std::filesystem::path, std::less<>> _sources GUARDED_BY(_mutex);
    std::filesystem::path _unreadable GUARDED_BY(_mutex);
};

}  // namespace platform::system

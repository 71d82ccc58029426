/*
 * Fills one key map from up to two settings.ini files and answers lookups from it. A reload clears
 * the map, then passes each file through loadFile to the line parser in loadText, where a later
 * assignment replaces an earlier one, so reading the data directory first lets the user's file
 * win. One mutex guards the values, their sources and the unreadable path, and each method that
 * touches them takes it itself.
 */
#include "platform/system/Settings.h"

#include "platform/system/Files.h"
#include "platform/system/Paths.h"

namespace platform::system {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxSettingsFile = 1u << 20;

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

Settings& Settings::current() {
    static Settings settings;
    static std::once_flag loaded;
    // The first caller loads the files before anyone gets the reference; should reload throw, the
    // flag stays unset and the next call tries again.
    std::call_once(loaded, [] { settings.reload(); });
    return settings;
}

std::string Settings::get(const std::string& key, const std::string& def) const {
    const core::MutexLock lock(_mutex);
    const auto it = _values.find(key);
    return it == _values.end() ? def : it->second;
}

bool Settings::has(const std::string& key) const {
    const core::MutexLock lock(_mutex);
    return _values.count(key) != 0;
}

void Settings::set(const std::string& key, const std::string& value) {
    const core::MutexLock lock(_mutex);
    _values[key] = value;
}

void Settings::loadText(std::string_view text) { loadText(text, {}); }

void Settings::loadText(std::string_view text, const fs::path& source) {
    const core::MutexLock lock(_mutex);
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        // Without a final newline nl is npos, and substr then takes the whole rest as the last
        // line.
        std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (line.empty() || line.front() == '#') continue;
        // The first '=' alone splits the line, so "a = b = c" gives key "a" and value "b = c".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, eq));
        if (key.empty()) continue;
        _values[std::string(key)] = std::string(trim(line.substr(eq + 1)));
        _sources[std::string(key)] = source;
    }
}

bool Settings::loadFile(const fs::path& file) {
    const auto text = Files::readText(file, kMaxSettingsFile);
    if (!text) return false;
    loadText(*text, file);
    return true;
}

void Settings::reload() {
    fs::path config;
    try {
        config = Paths::configDir();
    } catch (const std::exception&) {
        // No home directory: only the shipped settings apply.
    }
    reload(Paths::dataDir(), config);
}

void Settings::reload(const fs::path& dataDir, const fs::path& configDir) {
    {
        // The lock covers just this block, because loadText takes the same mutex for each file
        // below.
        const core::MutexLock lock(_mutex);
        _values.clear();
        _sources.clear();
        _unreadable.clear();
    }
    for (const fs::path& dir : {dataDir, configDir}) {
        if (dir.empty()) continue;
        const fs::path file = dir / "settings.ini";
        std::error_code ec;
        // symlink_status does not follow links, so a dangling settings.ini counts as present and
        // is reported, while an absent file is normal and passes in silence.
        if (!loadFile(file) && fs::symlink_status(file, ec).type() != fs::file_type::not_found) {
            const core::MutexLock lock(_mutex);
            if (_unreadable.empty()) _unreadable = file;
        }
    }
}

fs::path Settings::source(const std::string& key) const {
    const core::MutexLock lock(_mutex);
    const auto it = _sources.find(key);
    return it == _sources.end() ? fs::path() : it->second;
}

fs::path Settings::unreadable() const {
    const core::MutexLock lock(_mutex);
    return _unreadable;
}

}  // namespace platform::system

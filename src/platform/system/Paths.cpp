/*
 * Works out where the user, configuration and data files live. A user or data folder set by the
 * program wins; otherwise the environment and home directory decide, or for data the place of the
 * executable. The set folders are shared between threads under gMutex, and an empty path means
 * that none is set.
 */
#include "platform/system/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Mutex.h"

namespace platform::system {

namespace fs = std::filesystem;

namespace {

core::Mutex gMutex;
fs::path gUserDir GUARDED_BY(gMutex);
fs::path gDataDir GUARDED_BY(gMutex);

// Drops "." parts and a trailing separator, so "/x/" and "/x" name the same folder.
fs::path tidy(const fs::path& p) {
    fs::path n = p.lexically_normal();
    // The root "/" has no file name either, but its relative path is empty, so it stays as it is.
    if (n.has_relative_path() && !n.has_filename()) n = n.parent_path();
    return n;
}

std::string homeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    // pw_dir points into buf; the returned string copies the text before buf goes.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir) {
        return result->pw_dir;
    }
    return {};
}

fs::path xdgDir(const char* variable, std::string_view fallback) {
    const std::string home = homeDir();
    fs::path p = Paths::resolveXdg(std::getenv(variable), home.empty() ? nullptr : home.c_str(), fallback);
    if (p.empty()) throw std::runtime_error("no home directory for the user files");
    return p;
}

bool isDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

fs::path Paths::resolveXdg(const char* value, const char* home, std::string_view fallback) {
    if (value && *value) {
        const fs::path v(value);
        // A relative value is ignored in favour of the home directory: "data" with home "/home/u"
        // and fallback ".local/share" gives "/home/u/.local/share/dolvek".
        if (v.is_absolute()) return tidy(v) / "dolvek";
    }
    if (home && *home && fs::path(home).is_absolute()) return tidy(fs::path(home) / fallback) / "dolvek";
    return {};
}

fs::path Paths::userDir() {
    {
        // The inner block drops the lock before the environment and password lookups.
        const core::MutexLock lock(gMutex);
        if (!gUserDir.empty()) return gUserDir;
    }
    return xdgDir("XDG_DATA_HOME", ".local/share");
}

void Paths::setUserDir(const fs::path& dir) {
    const core::MutexLock lock(gMutex);
    // Made absolute now, so a later change of the working directory does not move the folder.
    gUserDir = dir.empty() ? fs::path() : tidy(fs::absolute(dir));
}

fs::path Paths::configDir() { return xdgDir("XDG_CONFIG_HOME", ".config"); }

fs::path Paths::dataDir() {
    {
        const core::MutexLock lock(gMutex);
        if (!gDataDir.empty()) return gDataDir;
    }
    std::error_code ec;
    // On Linux this link names the running program; when it cannot be read, the result is an empty
    // path.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : findDataDir(exe);
}

void Paths::setDataDir(const fs::path& dir) {
    const core::MutexLock lock(gMutex);
    gDataDir = dir.empty() ? fs::path() : tidy(fs::absolute(dir));
}

namespace {
std::vector<fs::path> dataDirsBeside(const fs::path& exe) {
    const fs::path folder = exe.parent_path();
    // For /opt/game/bin/dolvek these are /opt/game/bin/assets and /opt/game/share/dolvek, and
    // findDataDir takes the first that exists.
    return {tidy(folder / "assets"), tidy(folder / ".." / "share" / "dolvek")};
}
}  // namespace

fs::path Paths::findDataDir(const fs::path& exe) {
    for (const fs::path& p : dataDirsBeside(exe))
        if (isDir(p)) return p;
    return {};
}

std::vector<fs::path> Paths::dataDirsSearched() {
    {
        const core::MutexLock lock(gMutex);
        if (!gDataDir.empty()) return {gDataDir};
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Candidates are listed whether they exist or not.
    return ec ? std::vector<fs::path>{} : dataDirsBeside(exe);
}

std::optional<fs::path> Paths::userFile(std::string_view name) {
    // A zero byte would cut the path short in system calls.
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    const fs::path rel(name);
    if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
    // Whole parts are compared, so "a/../b" is refused while "a..b" is allowed.
    for (const fs::path& part : rel) {
        if (part == "..") return std::nullopt;
    }
    return userDir() / rel;
}

}  // namespace platform::system

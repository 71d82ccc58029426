#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace dolvek::e2e {

struct RunResult {
    int status = -1;
    std::string out;  // stdout and stderr together
};

// One word for the shell, whatever the path holds: in single quotes, each quote inside closed,
// escaped and opened again.
inline std::string quoted(const std::filesystem::path& path) {
    std::string out = "'";
    for (const char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the real program with the arguments (a shell command line: paths in it go through quoted)
// and collects what it printed.
inline RunResult runDolvek(const std::string& args) {
    const std::string cmd = quoted(DOLVEK_EXE) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace dolvek::e2e

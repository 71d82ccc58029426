#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// Starts the real program in the background, what it prints going to outFile; its process id, or
// -1. The shell execs the program, so the id is the program's own.
inline pid_t startDolvek(const std::string& args, const std::string& outFile) {
    const std::string cmd = "exec " + quoted(DOLVEK_EXE) + " " + args + " > " + quoted(std::filesystem::path(outFile)) +
                            " 2>&1";
    const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), ::environ) != 0) return -1;
    return pid;
}

// Waits for a program started by startDolvek and collects what it printed.
inline RunResult finishDolvek(pid_t pid, const std::string& outFile) {
    RunResult r;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outFile);
    std::ostringstream text;
    text << in.rdbuf();
    r.out = text.str();
    return r;
}

}  // namespace dolvek::e2e

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dolvek {

// What the command line asks for. Options follow GNU conventions; every name=value argument is a
// launch parameter of the game (sesid, lang, game, ...), handed to Main in the order given.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> userDir;
    // Scripted runs and the window: frames to run (none: until the program ends), the virtual
    // length of a headless frame, the device's screen size, the random seed, the input script and
    // where its screenshots go.
    std::optional<long> frames;
    double frameMs = 16;
    int width = 480;
    int height = 720;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> script;
    std::optional<std::string> screenshotDir;
    // The window's renderer: "auto", "software" or "accelerated".
    std::string renderer = "auto";
    // After the run, print the text of these stored records (test tooling).
    std::vector<std::string> dumpRecords;
    std::vector<std::pair<std::string, std::string>> launchParams;

    // The error text for a bad command line, empty when it parsed.
    std::string error;

    static CommandLine parse(const std::vector<std::string>& args);
    static std::string usage();
};

}  // namespace dolvek

/*
 * Turns the argument list into a CommandLine in two passes: parse first matches names and keeps
 * the values as text, then convert checks and converts the numeric ones. Errors are not thrown but
 * put into the error field; the first one stops the reading and the later checks leave it alone. A
 * caller therefore has to look at error before it uses the other fields, which may be half filled
 * by then.
 */
#include "CommandLine.h"

namespace dolvek {

namespace {
// Accepts both "--name=value" and "--name value". True means that the argument was this option,
// even when its value is missing and only error was set, so the chain in parse stops there. A
// repeated option overwrites the slot, so the last one wins.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::optional<std::string>& slot, std::string& error) {
    const std::string& a = args[i];
    // The "=" is part of the prefix, so an option cannot match a longer name that starts the same
    // way. "--size=" matches and gives an empty value.
    if (a.rfind(name + "=", 0) == 0) {
        slot = a.substr(name.size() + 1);
        return true;
    }
    if (a == name) {
        if (i + 1 >= args.size()) {
            error = "option '" + name + "' requires an argument";
            return true;
        }
        // Steps the caller's index past the value. The next word is taken whatever it looks like:
        // "--script -h" names a script "-h".
        slot = args[++i];
        return true;
    }
    return false;
}
// The limit of 18 digits keeps each accepted text within 64 bits, so the std::stoll and
// std::stoull calls below cannot throw. Signs, spaces and the empty text are refused.
bool allDigits(const std::string& s) {
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Checks and converts the numeric options once the names have been read.
void convert(CommandLine& cl, const std::optional<std::string>& frames, const std::optional<std::string>& frameMs,
             const std::optional<std::string>& size, const std::optional<std::string>& seed) {
    if (frames) {
        // The digit test has to come first, since std::stoll throws on other text. The upper bound
        // also fits a 32-bit long; 0 is accepted.
        if (!allDigits(*frames) || std::stoll(*frames) > 100000000) {
            cl.error = "invalid frame count '" + *frames + "'";
            return;
        }
        cl.frames = static_cast<long>(std::stoll(*frames));
    }
    if (frameMs) {
        std::size_t used = 0;
        double v = 0;
        try {
            v = std::stod(*frameMs, &used);
        } catch (...) {
            used = 0;
        }
        // All of the text must be used: "16ms" stops after 2 of 4 characters and fails. An empty
        // text passes that test with 0 == 0 but is caught by v still being 0. Writing !(v > 0)
        // also refuses NaN.
        if (used != frameMs->size() || !(v > 0) || v > 10000) {
            cl.error = "invalid frame length '" + *frameMs + "' (milliseconds, above 0)";
            return;
        }
        cl.frameMs = v;
    }
    if (size) {
        // Without an "x" both halves stay empty and fail the digit test. The split is at the first
        // one, so "1x2x3" leaves "2x3" as the height, which fails too.
        const auto x = size->find('x');
        const std::string w = x == std::string::npos ? "" : size->substr(0, x);
        const std::string h = x == std::string::npos ? "" : size->substr(x + 1);
        if (!allDigits(w) || !allDigits(h) || std::stoll(w) < 1 || std::stoll(h) < 1 || std::stoll(w) > 8192 ||
            std::stoll(h) > 8192) {
            cl.error = "invalid size '" + *size + "' (WIDTHxHEIGHT in pixels)";
            return;
        }
        cl.width = static_cast<int>(std::stoll(w));
        cl.height = static_cast<int>(std::stoll(h));
    }
    if (seed) {
        if (!allDigits(*seed)) {
            cl.error = "invalid seed '" + *seed + "'";
            return;
        }
        cl.seed = std::stoull(*seed);
    }
}
}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine cl;
    std::optional<std::string> frames, frameMs, size, seed, renderer;
    // Help and version do not end the loop, so a bad option after them is still reported.
    for (std::size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            cl.help = true;
        } else if (a == "-v" || a == "--version") {
            cl.version = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (takeValue(args, i, "--data-dir", cl.dataDir, cl.error) ||
                   takeValue(args, i, "--user-dir", cl.userDir, cl.error) ||
                   takeValue(args, i, "--frames", frames, cl.error) ||
                   takeValue(args, i, "--frame-ms", frameMs, cl.error) ||
                   takeValue(args, i, "--size", size, cl.error) || takeValue(args, i, "--seed", seed, cl.error) ||
                   takeValue(args, i, "--script", cl.script, cl.error) ||
                   takeValue(args, i, "--screenshot-dir", cl.screenshotDir, cl.error) ||
                   takeValue(args, i, "--renderer", renderer, cl.error)) {
        } else if (std::optional<std::string> rec; takeValue(args, i, "--dump-record", rec, cl.error)) {
            // This option may be repeated, so each value goes through a fresh slot into the list.
            // The slot stays empty when the argument is missing.
            if (rec) cl.dumpRecords.push_back(*rec);
        } else if (!a.empty() && a[0] == '-') {
            cl.error = "unrecognized option '" + a + "'";
        } else if (auto eq = a.find('='); eq != std::string::npos && eq > 0) {
            cl.launchParams.emplace_back(a.substr(0, eq), a.substr(eq + 1));
        } else {
            cl.error = "unexpected argument '" + a + "' (launch parameters are name=value)";
        }
    }
    // An empty file or folder name would fall back to a default, the player's real records among them.
    const std::pair<const char*, const std::optional<std::string>*> paths[] = {{"--data-dir", &cl.dataDir},
                                                                               {"--user-dir", &cl.userDir},
                                                                               {"--script", &cl.script},
                                                                               {"--screenshot-dir", &cl.screenshotDir}};
    for (const auto& [name, value] : paths)
        if (cl.error.empty() && *value && (*value)->empty())
            cl.error = std::string("option '") + name + "' needs a file or folder name, not an empty one";
    if (cl.error.empty()) convert(cl, frames, frameMs, size, seed);
    if (cl.error.empty() && renderer) {
        if (*renderer != "auto" && *renderer != "software" && *renderer != "accelerated")
            cl.error = "invalid renderer '" + *renderer + "' (auto, software or accelerated)";
        else
            cl.renderer = *renderer;
    }
    return cl;
}

// The defaults quoted in this text repeat the initial values in CommandLine.h, so the two have to
// be changed together.
std::string CommandLine::usage() {
    return "Usage: dolvek [OPTION]... [NAME=VALUE]...\n"
           "A digging puzzle game.\n"
           "\n"
           "  -h, --help          show this help and exit\n"
           "  -v, --version       show the version and exit\n"
           "      --headless      run without a window\n"
           "      --data-dir DIR  read the game data from DIR\n"
           "      --user-dir DIR  keep saved records in DIR\n"
           "      --size WxH      screen size in pixels (default 480x720)\n"
           "      --renderer R    auto (default), software or accelerated drawing of the window\n"
           "\n"
           "Scripted runs (test tooling):\n"
           "      --frames N          run N frames, then print the state line and exit\n"
           "      --frame-ms MS       virtual length of a headless frame (default 16)\n"
           "      --seed S            seed the random source\n"
           "      --script FILE       input script: 'at F tap|press|move|release X Y',\n"
           "                          'at F key back|space|escape', 'at F shot NAME',\n"
           "                          'at F deactivate|hide|show|focus-out|focus-in';\n"
           "                          '#' starts a comment\n"
           "      --screenshot-dir DIR  where 'shot NAME' writes NAME.png\n"
           "      --dump-record NAME  after the run, print the stored record NAME\n"
           "\n"
           "NAME=VALUE arguments are launch parameters (sesid, lang, game).\n";
}

}  // namespace dolvek

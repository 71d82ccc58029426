#include "CommandLine.h"

namespace dolvek {

namespace {
bool takeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::optional<std::string>& slot, std::string& error) {
    const std::string& a = args[i];
    if (a.rfind(name + "=", 0) == 0) {
        slot = a.substr(name.size() + 1);
        return true;
    }
    if (a == name) {
        if (i + 1 >= args.size()) {
            error = "option '" + name + "' requires an argument";
            return true;
        }
        slot = args[++i];
        return true;
    }
    return false;
}
}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            cl.help = true;
        } else if (a == "-v" || a == "--version") {
            cl.version = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (takeValue(args, i, "--data-dir", cl.dataDir, cl.error) ||
                   takeValue(args, i, "--user-dir", cl.userDir, cl.error)) {
        } else if (!a.empty() && a[0] == '-') {
            cl.error = "unrecognized option '" + a + "'";
        } else if (auto eq = a.find('='); eq != std::string::npos && eq > 0) {
            cl.launchParams.emplace_back(a.substr(0, eq), a.substr(eq + 1));
        } else {
            cl.error = "unexpected argument '" + a + "' (launch parameters are name=value)";
        }
    }
    return cl;
}

std::string CommandLine::usage() {
    return "Usage: dolvek [OPTION]... [NAME=VALUE]...\n"
           "A digging puzzle game.\n"
           "\n"
           "  -h, --help          show this help and exit\n"
           "  -v, --version       show the version and exit\n"
           "      --headless      run without a window\n"
           "      --data-dir DIR  read the game data from DIR\n"
           "      --user-dir DIR  keep saved records in DIR\n"
           "\n"
           "NAME=VALUE arguments are launch parameters (sesid, lang, game).\n";
}

}  // namespace dolvek

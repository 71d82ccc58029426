/*
 * Answers the command line and ends: status 2 for a malformed one, which is tested first, 0 for
 * help or version, and 1 with a message for anything else.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const dolvek::CommandLine cl = dolvek::CommandLine::parse(args);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "dolvek: %s\nTry 'dolvek --help' for more information.\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(dolvek::CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("dolvek %s\n", DOLVEK_VERSION);
        return 0;
    }
    std::fputs("dolvek: the application is not built yet\n", stderr);
    return 1;
}

// The command line: arguments separated by NUL bytes.
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FuzzTarget.h"

// Splits the fuzz input at its NUL bytes and parses the pieces as arguments.
DOLVEK_FUZZ_TARGET(command_line) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            // A trailing NUL leaves an empty last argument.
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    (void)dolvek::CommandLine::parse(args);
    return 0;
}

// Every fuzz target's seeds and kept findings, replayed through its entry point in the test suite.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = DOLVEK_SOURCE_DIR;

// A path that does not exist adds nothing, so a target may lack a folder of its own.
void addInputs(const fs::path& path, std::vector<fs::path>& out) {
    if (fs::is_regular_file(path)) {
        out.push_back(path);
    } else if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file()) out.push_back(entry.path());
    }
}

// The inputs of a target: its shipped seeds, its own seeds and its kept findings.
std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> inputs;
    std::ifstream list(kRoot / "tests/fuzz/seeds.txt");
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        std::string name, path;
        // A line with fewer than two words is skipped, and words after the second are ignored, so
        // a listed path cannot contain spaces.
        if (words >> name >> path && name == target) addInputs(kRoot / path, inputs);
    }
    addInputs(kRoot / "tests/fuzz/seeds" / target, inputs);
    addInputs(kRoot / "tests/fuzz/regressions" / target, inputs);
    return inputs;
}

class FuzzReplay : public testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, SeedsAndFindingsRunThrough) {
    // at throws for an unknown name, where operator[] would insert a null entry and the call would
    // crash.
    const auto entry = dolvek::fuzz::targets().at(GetParam());
    const auto inputs = inputsOf(GetParam());
    // With no inputs the loop below would pass without having replayed a single one.
    ASSERT_FALSE(inputs.empty()) << "a target without seeds";
    for (const auto& path : inputs) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        // istreambuf_iterator hands over every byte, while istream_iterator would skip whitespace.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The list is shared by the whole process, so what an earlier input or target left must go
        // first.
        dolvek::fuzz::failures().clear();
        entry(bytes.data(), bytes.size());
        // Comparing with an empty vector makes a failure print the messages themselves, and the
        // loop still goes on to the next input.
        EXPECT_EQ(dolvek::fuzz::failures(), std::vector<std::string>{});
    }
    dolvek::fuzz::failures().clear();
    // Every entry must also take a null pointer with size 0, as bitmaps does by returning when
    // size is below 6.
    entry(nullptr, 0);
    EXPECT_EQ(dolvek::fuzz::failures(), std::vector<std::string>{});
}

std::vector<std::string> targetNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : dolvek::fuzz::targets()) names.push_back(name);
    return names;
}

// GoogleTest evaluates the generator in InitGoogleTest, after static initialisation, so targets
// registered from other source files are already in the map. The names are C++ identifiers and
// unique map keys, as test names must be.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(targetNames()),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });

// Every folder of seeds or findings names a target that exists, so none is silently skipped.
TEST(FuzzReplaySetup, EveryFolderNamesATarget) {
    // A target with both seeds and findings appears in both folders, and the set checks it once.
    std::set<std::string> named;
    for (const char* dir : {"tests/fuzz/seeds", "tests/fuzz/regressions"})
        for (const auto& entry : fs::directory_iterator(kRoot / dir))
            if (entry.is_directory()) named.insert(entry.path().filename().string());
    // count leaves the map alone, while operator[] would add the very name being looked for.
    for (const auto& name : named) EXPECT_TRUE(dolvek::fuzz::targets().count(name)) << name;
}

}  // namespace

/*
 * Each test starts the real program as a headless child process and judges it only from outside,
 * by its exit status, its combined output and the files it writes. The fixture gives every test a
 * fresh temporary directory with a ready script in it. Tests add their own scripts or data there
 * and pass the paths through quoted, since the directory's name holds a space.
 */
#include <gtest/gtest.h>

#include "RunDolvek.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using Result = dolvek::e2e::RunResult;
using dolvek::e2e::quoted;
using dolvek::e2e::runDolvek;

Result run(const std::string& args) { return runDolvek(args); }

// A file that cannot be opened gives an empty string, so two missing files would compare equal.
// Check that one of them exists before comparing.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

struct ScriptedRun : testing::Test {
    // The process id keeps test processes running side by side apart. The space splits any path
    // that reaches the shell unquoted into two arguments.
    fs::path dir = fs::temp_directory_path() / ("dolvek test-e2e-" + std::to_string(::getpid()));
    void SetUp() override {
        // A killed run may have left files under a reused process id, and an old first.png would
        // satisfy the existence checks.
        fs::remove_all(dir);
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "b");
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the program reads it.
        std::ofstream(dir / "s.txt") << "# three frames\n"
                                        "at 0 shot first\n"
                                        "at 1 tap 240 360\n"
                                        "at 2 key back\n"
                                        "at 2 shot last\n";
    }
    void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(ScriptedRun, WritesItsShotsAndStateLineTheSameEachTime) {
    const std::string base = "--headless --frames 3 --user-dir " + quoted(dir / "user") + " --script " +
                             quoted(dir / "s.txt") + " --screenshot-dir ";
    const Result a = run(base + quoted(dir / "a"));
    ASSERT_EQ(a.status, 0) << a.out;
    // rfind with position 0 tries only the start of the text, so this is a prefix test.
    EXPECT_EQ(a.out.rfind("frames=3 step=", 0), 0u) << a.out;
    ASSERT_TRUE(fs::exists(dir / "a" / "first.png"));
    ASSERT_TRUE(fs::exists(dir / "a" / "last.png"));
    // A PNG file begins with the byte 0x89 and the letters follow at offsets 1 to 3.
    EXPECT_EQ(slurp(dir / "a" / "first.png").substr(1, 3), "PNG");
    // The user directory is the one the first run used, so whatever that run left there must not
    // change the pictures.
    const Result b = run(base + quoted(dir / "b"));
    ASSERT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(slurp(dir / "a" / "first.png"), slurp(dir / "b" / "first.png"));
    EXPECT_EQ(slurp(dir / "a" / "last.png"), slurp(dir / "b" / "last.png"));
}

TEST_F(ScriptedRun, BadInputEndsWithStatusTwo) {
    std::ofstream(dir / "bad.txt") << "at 0 tap 1 2\nat 1 wiggle\n";
    const Result bad = run("--headless --frames 3 --script " + quoted(dir / "bad.txt"));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("line 2: unknown command 'wiggle'"), std::string::npos) << bad.out;
    // The fixture's script takes shots, but this command line names no --screenshot-dir.
    const Result noDir = run("--headless --frames 3 --script " + quoted(dir / "s.txt"));
    EXPECT_EQ(noDir.status, 2);
    EXPECT_EQ(run("--headless --frames=-3").status, 2);
    EXPECT_EQ(run("--no-such-option").status, 2);
    // No fall-back to the player's real records; no reading without end.
    EXPECT_EQ(run("--headless --frames 3 --user-dir ''").status, 2);
    // /dev/zero never reaches an end of file, so only the reader's own size limit can finish this
    // run.
    const Result endless = run("--headless --frames 3 --script /dev/zero");
    EXPECT_EQ(endless.status, 2);
    EXPECT_NE(endless.out.find("script /dev/zero: larger than 16 MiB"), std::string::npos) << endless.out;
    EXPECT_EQ(run("--headless --frames 3 --script " + quoted(dir)).status, 2);
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--screenshot-dir"), std::string::npos);
}

TEST_F(ScriptedRun, DeactivateEndsTheRunEarly) {
    std::ofstream(dir / "d.txt") << "at 1 deactivate\n";
    const Result r = run("--headless --frames 10 --user-dir " + quoted(dir / "user") + " --script " +
                         quoted(dir / "d.txt") + " --dump-record setting");
    EXPECT_EQ(r.status, 0);
    // Frames count from 0: deactivating at frame 1 leaves frames 0 and 1 run, hence 2 of the 10
    // asked for.
    EXPECT_EQ(r.out.rfind("frames=2 ", 0), 0u) << r.out;
    // Deactivation saved the player's settings before the process ended.
    EXPECT_NE(r.out.find("record setting: <?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><BGM>true</BGM>"),
              std::string::npos)
        << r.out;
}

// A game text whose game data holds 10,000 commands is refused at start-up instead of stalling it.
TEST_F(ScriptedRun, GameDataWithTooManyCommandsIsRefused) {
    fs::copy(fs::path(DOLVEK_SOURCE_DIR) / "assets", dir / "data", fs::copy_options::recursive);
    // The copied assets already hold a game.ini, and without overwrite_existing copy_file would
    // throw.
    fs::copy_file(fs::path(DOLVEK_SOURCE_DIR) / "tests/data/bad-input/game.ini-10000-commands", dir / "data/game.ini",
                  fs::copy_options::overwrite_existing);
    const Result r = run("--headless --frames 5 --data-dir " + quoted(dir / "data") + " --user-dir " +
                         quoted(dir / "user"));
    // Refused data ends with 1, unlike the 2 that bad options and scripts give.
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("game.ini: ゲームコマンドが多すぎます"), std::string::npos) << r.out;
}

// A Back key that no screen takes does what the phone's Back does: save, then end.
TEST_F(ScriptedRun, UntakenBackKeySavesAndEnds) {
    std::ofstream(dir / "back.txt") << "at 100 key back\n";
    std::ofstream(dir / "options.txt") << "at 100 tap 240 300\nat 130 key back\n";
    const std::string user = " --user-dir " + quoted(dir / "user");
    const Result title = run("--headless --frames 300" + user + " --script " + quoted(dir / "back.txt"));
    // Back at frame 100 ends the run after frames 0 to 100, which makes 101.
    EXPECT_EQ(title.out.rfind("frames=101 ", 0), 0u) << title.out;
    const Result options = run("--headless --frames 300" + user + " --script " + quoted(dir / "options.txt"));
    // Here the tap at frame 100 comes first, so the key at 130 is taken and the run reaches its
    // full 300 frames.
    EXPECT_EQ(options.out.rfind("frames=300 ", 0), 0u) << "the options panel takes the key" << options.out;
}

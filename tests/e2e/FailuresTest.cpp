#include <gtest/gtest.h>

#include "RunDolvek.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using dolvek::e2e::quoted;
using dolvek::e2e::runDolvek;
using dolvek::e2e::RunResult;

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// How often text occurs in out.
int count(const std::string& out, const std::string& text) {
    int n = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
}

// The value of key in the last state line.
std::string state(const std::string& out, const std::string& key) {
    const auto line = out.rfind("frames=");
    if (line == std::string::npos) return "";
    const auto at = out.find(" " + key + "=", line);
    if (at == std::string::npos) return "";
    const auto from = at + key.size() + 2;
    return out.substr(from, out.find_first_of(" \n", from) - from);
}

struct Failures : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("dolvek test-fail-" + std::to_string(::getpid()));
    fs::path data = dir / "data";

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(DOLVEK_SOURCE_DIR) / "assets", data, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    RunResult start(const std::string& more = "", int frames = 300, const std::string& env = "") {
        const std::string args = "--headless --frames " + std::to_string(frames) + " --data-dir " + quoted(data) +
                                 " --user-dir " + quoted(dir / "user") + " " + more;
        return env.empty() ? runDolvek(args) : run(env + " " + quoted(DOLVEK_EXE) + " " + args);
    }
    // A command line run by the shell, with what it printed.
    static RunResult run(const std::string& cmd) {
        RunResult r;
        FILE* p = popen((cmd + " 2>&1").c_str(), "r");
        if (!p) return r;
        char buf[512];
        while (fgets(buf, sizeof buf, p)) r.out += buf;
        const int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
};

struct Damage {
    const char* what;
    std::function<void(const fs::path& data)> damage;
    const char* names;  // the file or folder the line names, inside the data folder
    const char* reason;
};

}  // namespace

// Each start-up that cannot go on says once what failed and ends at once with status 1.
TEST_F(Failures, AStartThatCannotGoOnSaysWhyAndEndsWithStatusOne) {
    const Damage cases[] = {
        {"no game text", [](const fs::path& d) { fs::remove(d / "game.ini"); }, "game.ini", "cannot be read"},
        {"damaged game text", [](const fs::path& d) { std::ofstream(d / "game.ini") << "[Game]\nwidth=x\n"; },
         "game.ini", "no room size"},
        {"damaged game data",
         [](const fs::path& d) {
             std::string text = slurp(d / "game.ini");
             const auto at = text.find("gamedata=") + 9;
             text.replace(at, text.find('\n', at) - at, "QUJD");
             std::ofstream(d / "game.ini") << text;
         },
         "game.ini", "game data"},
        {"damaged item text", [](const fs::path& d) { std::ofstream(d / "items" / "16716.txt") << "broken\n"; },
         "items/16716.txt", "item section"},
        {"missing item text", [](const fs::path& d) { fs::remove(d / "items" / "20287.txt"); }, "items/20287.txt",
         "cannot load item"},
        {"damaged region list", [](const fs::path& d) { std::ofstream(d / "texture.xml") << "<data><version>1.0"; },
         "texture.xml", "not an XML document"},
        {"damaged atlas picture", [](const fs::path& d) { std::ofstream(d / "texture.png") << "\x89PNG broken"; },
         "texture.png", "not a PNG picture"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::copy(fs::path(DOLVEK_SOURCE_DIR) / "assets", data, fs::copy_options::recursive);
        c.damage(data);
        const RunResult r = start();
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(count(r.out, "dolvek: "), 1) << r.out;
        EXPECT_NE(r.out.find("dolvek: " + (data / c.names).string() + ": "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        EXPECT_LT(std::stol(r.out.substr(r.out.find("frames=") + 7)), 30) << "at once, not after 300 frames" << r.out;
    }
}

TEST_F(Failures, NoDataFolderNamesTheFoldersSearched) {
    const RunResult given = runDolvek("--headless --frames 300 --data-dir " + quoted(dir / "nowhere") + " --user-dir " +
                                      quoted(dir / "user"));
    EXPECT_EQ(given.status, 1) << given.out;
    EXPECT_NE(given.out.find("dolvek: no data folder (looked in " + (dir / "nowhere").string() + ")\n"),
              std::string::npos)
        << given.out;

    // Without --data-dir the program looks beside itself: a copy of it in a bare folder.
    fs::create_directories(dir / "bin");
    std::error_code ec;
    fs::create_hard_link(DOLVEK_EXE, dir / "bin" / "dolvek", ec);
    if (ec) fs::copy_file(DOLVEK_EXE, dir / "bin" / "dolvek");
    const RunResult beside = run(quoted(dir / "bin" / "dolvek") + " --headless --frames 300 --user-dir " +
                                 quoted(dir / "user"));
    const std::string& out = beside.out;
    EXPECT_EQ(beside.status, 1) << out;
    EXPECT_NE(out.find("dolvek: no data folder (looked in " + (dir / "bin" / "assets").string() + ", " +
                       (dir / "share" / "dolvek").string() + ")\n"),
              std::string::npos)
        << out;
}

// A folder for the records that cannot be made (its path runs through a regular file, which
// root cannot write through either) ends the start-up, naming the folder.
TEST_F(Failures, AStoreThatIsNotSupportedEndsTheStart) {
    std::ofstream(dir / "plain") << "x";
    const RunResult r = runDolvek("--headless --frames 300 --data-dir " + quoted(data) + " --user-dir " +
                                  quoted(dir / "plain" / "user"));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(count(r.out, "dolvek: "), 1) << r.out;
    EXPECT_NE(r.out.find("dolvek: " + (dir / "plain" / "user").string() + ": the player's records cannot be kept"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("frames=0\n"), std::string::npos) << "before the first frame" << r.out;
}

// A game whose start fails inside the running command (a region list without the pickaxe
// picture of the status bar): the error is said once, the game-over buttons appear, and Menu
// leads back to the title; nothing of it is saved.
TEST_F(Failures, AnErrorInTheRunningCommandLeavesAWayBackToTheTitle) {
    {
        std::string list = slurp(data / "texture.xml");
        const auto at = list.find("<region name='Pickaxe'");
        ASSERT_NE(at, std::string::npos);
        list.erase(at, list.find('\n', at) + 1 - at);
        std::ofstream(data / "texture.xml") << list;
    }
    // Start at (160, 120) of the view, which sits at (0, 50) scaled 1.5; Menu at (160, 198).
    std::ofstream(dir / "s.txt") << "at 120 tap 240 230\nat 250 tap 240 347\nat 400 deactivate\n";
    const std::string script = " --script " + quoted(dir / "s.txt") + " --dump-record save";
    const RunResult stopped = start(script, 240);
    EXPECT_EQ(stopped.status, 0) << stopped.out;
    EXPECT_EQ(count(stopped.out, "no texture Pickaxe"), 1) << "said once, without DOLVEK_DEBUG" << stopped.out;
    EXPECT_EQ(state(stopped.out, "step"), "STEP_MAIN") << stopped.out;
    EXPECT_EQ(state(stopped.out, "comIndex"), "-1") << stopped.out;
    const RunResult debug = start(script, 240, "DOLVEK_DEBUG=1");
    EXPECT_EQ(count(debug.out, "dolvek: error in the running command: no texture Pickaxe\n"), 1) << debug.out;

    const RunResult back = start(script);
    EXPECT_EQ(back.status, 0) << back.out;
    EXPECT_EQ(state(back.out, "step"), "STEP_NONE") << "the title waits for a click" << back.out;
    EXPECT_EQ(state(back.out, "comIndex"), "0") << back.out;
    EXPECT_NE(back.out.find("record save: (none)"), std::string::npos) << back.out;
}

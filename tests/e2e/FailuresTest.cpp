#include <gtest/gtest.h>

#include "RunDolvek.h"

#include <sys/stat.h>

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

// Replaces the first text in a file of the data folder.
void edit(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = slurp(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A pipe in the place of a file: opening it to read would wait for a writer for ever.
void pipeFor(const fs::path& file) {
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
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

    // A start that hangs fails, by the guard's status, instead of stopping the suite.
    RunResult start(const std::string& more = "", int frames = 300, const std::string& env = "") {
        const std::string args = "--headless --frames " + std::to_string(frames) + " --data-dir " + quoted(data) +
                                 " --user-dir " + quoted(dir / "user") + " " + more;
        return run(env + " timeout 120 " + quoted(DOLVEK_EXE) + " " + args);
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
        {"region partly off the sheet",
         [](const fs::path& d) {
             edit(d / "texture.xml", "name='BG2_0' x='604' y='0'", "name='BG2_0' x='604' y='1000'");
         },
         "texture.xml", "region BG2_0 (x 604, y 1000, width 164, height 148) lies outside the 1024 x 1024 sheet"},
        {"region before the sheet",
         [](const fs::path& d) { edit(d / "texture.xml", "name='TexHelp' x='0'", "name='TexHelp' x='-1'"); },
         "texture.xml", "region TexHelp (x -1, y 0, width 302, height 422) lies outside"},
        {"region of no picture",
         [](const fs::path& d) {
             edit(d / "texture.xml", "y='0' width='132' height='132'", "y='0' width='2' height='132'");
         },
         "texture.xml", "region BG1_0 (x 768, y 0, width 2, height 132) holds no picture"},
        {"no settings", [](const fs::path& d) { fs::remove(d / "settings.ini"); }, "settings.ini", "no check_salt"},
        {"cut settings", [](const fs::path& d) { edit(d / "settings.ini", "tHktpPJzqtHJiUftJhAcATOSh", "tHktpPJzq"); },
         "settings.ini", "check_salt is not 25 ASCII characters"},
        {"settings a pipe", [](const fs::path& d) { pipeFor(d / "settings.ini"); }, "settings.ini", "cannot be read"},
        {"game text a pipe", [](const fs::path& d) { pipeFor(d / "game.ini"); }, "game.ini", "cannot be read"},
        {"item text not Base64", [](const fs::path& d) { edit(d / "items" / "16716.txt", "data=VGFt", "data=!!!!"); },
         "items/16716.txt", "data is not Base64"},
        {"no after-game picture", [](const fs::path& d) { fs::remove(d / "pictures" / "gameover.png"); },
         "pictures/gameover.png", "cannot be read"},
        {"damaged after-game picture",
         [](const fs::path& d) { std::ofstream(d / "pictures" / "gameover.png") << "\x89PNG broken"; },
         "pictures/gameover.png", "is not a PNG picture"},
        {"no music", [](const fs::path& d) { fs::remove(d / "sound" / "bgm17.mp3"); }, "sound/bgm17.mp3",
         "cannot be read"},
        {"damaged music", [](const fs::path& d) { std::ofstream(d / "sound" / "bgm17.mp3") << "not a sound"; },
         "sound/bgm17.mp3", "is not an MP3 sound"},
        {"no effect sound", [](const fs::path& d) { fs::remove(d / "sound" / "dolvek_break.mp3"); },
         "sound/dolvek_break.mp3", "cannot be read"},
        {"damaged effect sound", [](const fs::path& d) { std::ofstream(d / "sound" / "dolvek_break.mp3") << "noise"; },
         "sound/dolvek_break.mp3", "is not an MP3 sound"},
        {"effect sound of 40 s",
         [](const fs::path& d) {
             const std::string one = slurp(d / "sound" / "click.mp3");
             std::ofstream out(d / "sound" / "dolvek_break.mp3", std::ios::binary);
             for (int i = 0; i < 40 * 44100 / 1152; ++i) out << one;
         },
         "sound/dolvek_break.mp3", "lasts longer than 30 s"},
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

// The player's own files: a settings override that cannot give the salt of the records' check
// codes ends the start before a record is read (under another salt coins and characters would
// read as 0 and be written back so); a key file that is a pipe is a damaged key, kept aside.
TEST_F(Failures, TheUsersOwnFilesAreReadOnlyWhenTheyAreWhole) {
    const fs::path config = dir / "config" / "dolvek";
    const struct {
        const char* what;
        std::function<void()> damage;
        int status;
        std::string says;
    } cases[] = {
        {"override without a salt", [&] { std::ofstream(config / "settings.ini") << "check_salt =\n"; }, 1,
         "dolvek: " + (config / "settings.ini").string() + ": check_salt is empty\n"},
        {"override a pipe", [&] { pipeFor(config / "settings.ini"); }, 1,
         "dolvek: " + (config / "settings.ini").string() + ": cannot be read\n"},
        {"key a pipe", [&] { pipeFor(dir / "user" / "store.key"); }, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "config");
        fs::remove_all(dir / "user");
        fs::create_directories(config);
        ASSERT_EQ(start("", 5).status, 0);
        c.damage();
        const RunResult r = start("--dump-record score", 300, "XDG_CONFIG_HOME=" + quoted(dir / "config"));
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_EQ(count(r.out, "dolvek: "), c.status) << r.out;
        if (c.status != 0) {
            EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("frames=0"), std::string::npos) << "before the first frame" << r.out;
        }
    }
    EXPECT_EQ(fs::status(dir / "user" / "store.key.broken").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status(dir / "user" / "store.key").type(), fs::file_type::regular);
}

// Under a file-size limit a write fails as on a full disk, and is said so; the limit's signal
// does not end the program.
TEST_F(Failures, AFileSizeLimitIsAWriteThatFails) {
    const RunResult r = run("ulimit -f 0; " + quoted(DOLVEK_EXE) + " --headless --frames 300 --data-dir " +
                            quoted(data) + " --user-dir " + quoted(dir / "user"));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("dolvek: " + (dir / "user").string() + ": the player's records cannot be kept there"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("File too large"), std::string::npos) << r.out;
}

// A user folder where tmp cannot be made (a file in its place): the page of the band after a game
// is not written, and the rest of the sequence (caption, jingle, credits, result lines) runs as
// it does with the folder whole, frame for frame.
TEST_F(Failures, AnAfterGamePageThatCannotBeWrittenLeavesTheSequenceToRun) {
    fs::create_directories(dir / "config" / "dolvek");
    std::ofstream(dir / "config" / "dolvek" / "settings.ini") << "server_url =\n";
    {
        // Start, then taps over the panel rows under the mole until the view leaves it behind.
        std::ofstream s(dir / "dig.txt");
        s << "at 120 tap 240 230\n";
        int frame = 260;
        for (int pass = 0; pass < 6; ++pass)
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 10; ++col, frame += 6)
                    s << "at " << frame << " tap " << (col * 32 + 16) * 3 / 2 << " " << 50 + (144 + row * 32) * 3 / 2
                      << "\n";
        for (int shot = 2900; shot <= 4600; shot += 340) s << "at " << shot << " shot after" << shot << "\n";
    }
    fs::create_directories(dir / "blocked");
    std::ofstream(dir / "blocked" / "tmp") << "not a folder";
    std::string lines[2];
    for (const char* user : {"whole", "blocked"}) {
        fs::create_directories(dir / (std::string("shots-") + user));
        const RunResult r = run("XDG_CONFIG_HOME=" + quoted(dir / "config") + " timeout 300 " + quoted(DOLVEK_EXE) +
                                " --headless --frames 4700 --seed 7 --data-dir " + quoted(data) + " --user-dir " +
                                quoted(dir / user) + " --script " + quoted(dir / "dig.txt") + " --screenshot-dir " +
                                quoted(dir / (std::string("shots-") + user)));
        ASSERT_EQ(r.status, 0) << user << r.out;
        EXPECT_EQ(count(r.out, "dolvek: "), 0) << user << r.out;
        lines[user == std::string("blocked")] = r.out.substr(r.out.rfind("frames="));
    }
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_NE(lines[0].find("lastResult=1"), std::string::npos) << "the game ended" << lines[0];
    for (int shot = 2900; shot <= 4600; shot += 340) {
        const std::string name = "after" + std::to_string(shot) + ".png";
        EXPECT_EQ(slurp(dir / "shots-blocked" / name), slurp(dir / "shots-whole" / name)) << name;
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

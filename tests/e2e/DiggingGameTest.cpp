#include <gtest/gtest.h>

#include "RunDolvek.h"
#include "platform/core/Image.h"

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using dolvek::e2e::quoted;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::map<std::string, std::string> state;  // the last state line's pairs

    [[nodiscard]] long number(const std::string& key) const {
        auto it = state.find(key);
        return it == state.end() ? -1 : std::stol(it->second);
    }
};

Outcome run(const std::string& args) {
    const auto ran = dolvek::e2e::runDolvek(args);
    Outcome r;
    r.status = ran.status;
    r.out = ran.out;
    const auto at = r.out.rfind("frames=");
    if (at != std::string::npos) {
        std::istringstream line(r.out.substr(at, r.out.find('\n', at) - at));
        std::string pair;
        while (line >> pair) {
            const auto eq = pair.find('=');
            if (eq != std::string::npos) r.state[pair.substr(0, eq)] = pair.substr(eq + 1);
        }
    }
    return r;
}

// Window pixels of a point of the 320 x 430 view, which sits at (0, 50) scaled 1.5.
std::string px(double x, double y) {
    return std::to_string(static_cast<int>(x * 1.5)) + " " + std::to_string(static_cast<int>(50 + y * 1.5));
}

struct DiggingGame : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("dolvek test-dig-" + std::to_string(::getpid()));

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "shots");
        // Start (the title menu's first button), then taps over the four panel rows under the
        // mole, again and again, while the field falls and the camera follows the mole down.
        std::ofstream s(dir / "dig.txt");
        s << "at 100 shot title\n";
        s << "at 120 tap " << px(160, 120) << "\n";
        s << "at 190 shot start\n";
        int frame = 260;
        for (int pass = 0; pass < 6; ++pass)
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 10; ++col, frame += 6)
                    s << "at " << frame << " tap " << px(col * 32 + 16, 144 + row * 32) << "\n";
        s << "at " << frame << " shot dug\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The dig script's input before a frame, without its shots, then more lines.
    fs::path scriptBefore(int frame, const std::string& more, const std::string& name) {
        std::string script;
        std::ifstream in(dir / "dig.txt");
        std::string line;
        while (std::getline(in, line))
            if (std::stoi(line.substr(3)) < frame && line.find(" shot ") == std::string::npos) script += line + "\n";
        std::ofstream(dir / name) << script << more;
        return dir / name;
    }
    Outcome playScript(const fs::path& script, int frames, const std::string& user, const std::string& extra = "") {
        return run("--headless --frames " + std::to_string(frames) + " --seed 7 --script " + quoted(script) +
                   " --user-dir " + quoted(dir / user) + extra);
    }
    // A game dug for a while and left for the background, so that its user folder holds a save.
    Outcome leaveAGame(const std::string& user) {
        return playScript(scriptBefore(900, "at 900 deactivate\n", "leave.txt"), 1000, user);
    }
    Outcome runWith(const std::string& user, int frames, const std::string& script, const std::string& more = "") {
        std::ofstream(dir / "run.txt") << script;
        return run("--headless --frames " + std::to_string(frames) + " --seed 7 --user-dir " + quoted(dir / user) +
                   " --script " + quoted(dir / "run.txt") + " " + more);
    }

    Outcome play(int frames, const std::string& user) {
        return run("--headless --frames " + std::to_string(frames) + " --seed 7 --script " + quoted(dir / "dig.txt") +
                   " --user-dir " + quoted(dir / user) + " --screenshot-dir " + quoted(dir / "shots"));
    }
};

}  // namespace

TEST_F(DiggingGame, StartTapPanelsAndLoseTheMole) {
    // Before the first tap on the field: the game runs from a fresh field.
    const Outcome started = play(250, "u1");
    ASSERT_EQ(started.status, 0) << started.out;
    EXPECT_EQ(started.state.at("step"), "STEP_MAIN") << started.out;
    EXPECT_EQ(started.number("gameScore"), 0);
    EXPECT_EQ(started.number("depth"), 0);
    EXPECT_EQ(started.number("pickaxes"), 0);
    EXPECT_EQ(started.state.at("mole").substr(started.state.at("mole").find(',')), ",34");
    EXPECT_TRUE(fs::exists(dir / "shots" / "title.png"));

    // Halfway: breaks scored and the mole dug down; the game still runs.
    const Outcome digging = play(1200, "u2");
    ASSERT_EQ(digging.status, 0) << digging.out;
    EXPECT_GT(digging.number("gameScore"), 0) << digging.out;
    EXPECT_GT(digging.number("depth"), 0) << digging.out;
    EXPECT_EQ(digging.number("lastResult"), 0) << digging.out;

    // Left alone afterwards, the view leaves the mole behind: the game hands its score over and
    // the flow moves on to the command after the game.
    const Outcome ended = play(4000, "u3");
    ASSERT_EQ(ended.status, 0) << ended.out;
    EXPECT_EQ(ended.number("lastResult"), 1) << ended.out;
    EXPECT_EQ(ended.number("comIndex"), 1) << ended.out;
    EXPECT_GE(ended.number("gameScore"), digging.number("gameScore"));
    EXPECT_EQ(ended.number("score"), ended.number("gameScore"));
    EXPECT_GE(ended.number("depth"), digging.number("depth"));

    // The finished game's score record outlives the process: the next start finds it.
    const Outcome next = run("--headless --frames 5 --user-dir " + quoted(dir / "u3") + " --dump-record score");
    ASSERT_EQ(next.status, 0) << next.out;
    EXPECT_NE(next.out.find("record score: <?xml"), std::string::npos) << next.out;
}

TEST_F(DiggingGame, AGameLeftForTheBackgroundResumesPaused) {
    std::string script;
    {
        std::ifstream in(dir / "dig.txt");
        std::string line;
        while (std::getline(in, line))
            if (std::stoi(line.substr(3)) < 900 && line.find(" shot ") == std::string::npos) script += line + "\n";
    }
    std::ofstream(dir / "leave.txt") << script << "at 900 deactivate\n";
    const auto user = quoted(dir / "u");
    const Outcome left = run("--headless --frames 1000 --seed 7 --script " + quoted(dir / "leave.txt") +
                             " --user-dir " + user);
    ASSERT_EQ(left.status, 0) << left.out;
    ASSERT_GT(left.number("gameScore"), 0) << left.out;

    // The next start skips the title: the saved game is built again and waits behind the pause
    // screen, so nothing moves.
    const Outcome resumed = run("--headless --frames 20 --seed 7 --user-dir " + user);
    ASSERT_EQ(resumed.status, 0) << resumed.out;
    EXPECT_EQ(resumed.state.at("step"), "STEP_MAIN") << resumed.out;
    EXPECT_EQ(resumed.number("gameScore"), left.number("gameScore"));
    EXPECT_EQ(resumed.number("depth"), left.number("depth"));
    EXPECT_EQ(resumed.state.at("mole"), left.state.at("mole"));
    EXPECT_EQ(resumed.state.at("paused"), "1") << resumed.out;
}

TEST_F(DiggingGame, AResumedGameShowsItsBoardUnderThePauseScreen) {
    const auto user = quoted(dir / "u");
    const Outcome left = playScript(scriptBefore(900, "at 900 deactivate\n", "leave.txt"), 1000, "u");
    ASSERT_EQ(left.status, 0) << left.out;
    std::ofstream(dir / "look.txt") << "at 10 shot resumed\n";
    const Outcome resumed = run("--headless --frames 20 --seed 7 --user-dir " + user + " --script " +
                                quoted(dir / "look.txt") + " --screenshot-dir " + quoted(dir / "shots"));
    ASSERT_EQ(resumed.status, 0) << resumed.out;
    EXPECT_EQ(resumed.state.at("paused"), "1") << resumed.out;
    platform::core::Image shot;
    ASSERT_TRUE(platform::core::readPng((dir / "shots" / "resumed.png").string(), shot));
    // The field between the status bar and the Resume button, dimmed but not black.
    int lit = 0, all = 0;
    for (int y = 50 + 30 * 3 / 2; y < 50 + 170 * 3 / 2; y += 3)
        for (int x = 0; x < shot.width; x += 3, ++all) {
            const std::uint32_t p = shot.at(x, y);
            if (((p >> 16) & 0xFF) > 12 || ((p >> 8) & 0xFF) > 12 || (p & 0xFF) > 12) ++lit;
        }
    EXPECT_GT(lit, all / 2) << lit << " of " << all;
}

TEST_F(DiggingGame, EscapeInARunningGamePausesAndASecondEscapeResumes) {
    const Outcome paused = playScript(scriptBefore(600, "at 600 key escape\n", "esc1.txt"), 700, "u1");
    ASSERT_EQ(paused.status, 0) << paused.out;
    EXPECT_EQ(paused.out.rfind("frames=700 ", 0), 0u) << paused.out;  // still running
    EXPECT_EQ(paused.state.at("paused"), "1") << paused.out;
    EXPECT_EQ(paused.state.at("step"), "STEP_MAIN") << paused.out;
    // Later frames of a paused game change nothing.
    const Outcome longer = playScript(scriptBefore(600, "at 600 key escape\n", "esc1.txt"), 900, "u2");
    EXPECT_EQ(longer.state.at("gameScore"), paused.state.at("gameScore"));
    EXPECT_EQ(longer.state.at("mole"), paused.state.at("mole"));

    const Outcome resumed = playScript(scriptBefore(600, "at 600 key escape\nat 650 key escape\n", "esc2.txt"), 700,
                                       "u3");
    ASSERT_EQ(resumed.status, 0) << resumed.out;
    EXPECT_EQ(resumed.out.rfind("frames=700 ", 0), 0u) << resumed.out;
    EXPECT_EQ(resumed.state.at("paused"), "0") << resumed.out;
}

TEST_F(DiggingGame, LeavingTheWindowPausesTheGameAndNothingRunsOnUntilResumed) {
    struct Case {
        const char* leave;
        const char* back;
    };
    for (const auto& c : {Case{"hide", "show"}, Case{"focus-out", "focus-in"}}) {
        SCOPED_TRACE(c.leave);
        const std::string leave = std::string("at 900 ") + c.leave + "\n";
        const Outcome left = playScript(scriptBefore(900, leave, "l1.txt"), 901, "a");
        ASSERT_EQ(left.status, 0) << left.out;
        EXPECT_EQ(left.state.at("paused"), "1") << left.out;
        ASSERT_GT(left.number("gameScore"), 0) << left.out;
        // 3000 frames away, and back: the game waits behind its pause screen.
        const Outcome later = playScript(scriptBefore(900, leave + "at 3890 " + c.back + "\n", "l2.txt"), 3901, "b");
        ASSERT_EQ(later.status, 0) << later.out;
        EXPECT_EQ(later.out.rfind("frames=3901 ", 0), 0u) << later.out;
        EXPECT_EQ(later.state.at("paused"), "1") << later.out;
        EXPECT_EQ(later.number("gameScore"), left.number("gameScore"));
        EXPECT_EQ(later.number("depth"), left.number("depth"));
        EXPECT_EQ(later.state.at("mole"), left.state.at("mole"));
        EXPECT_EQ(later.number("lastResult"), 0);
    }
    // At the title there is no game to pause: it goes on.
    std::ofstream(dir / "title.txt") << "at 100 hide\nat 101 focus-out\n";
    const Outcome title = playScript(dir / "title.txt", 110, "c");
    ASSERT_EQ(title.status, 0) << title.out;
    EXPECT_EQ(title.state.at("paused"), "0") << title.out;
    EXPECT_EQ(title.out.rfind("frames=110 ", 0), 0u) << title.out;
}

// Once a resumed game is left, here by the pause screen's Menu, its save is gone: neither a
// later close on the game-clear screen nor the next start brings it back.
TEST_F(DiggingGame, AResumedGameLeftByThePauseMenuIsNotOfferedAgain) {
    const Outcome left = leaveAGame("u");
    ASSERT_GT(left.number("gameScore"), 0) << left.out;
    // The resumed game waits behind the pause screen; its Menu button lies at (160, 298).
    const Outcome menu = runWith("u", 200, "at 30 tap " + px(160, 298) + "\n", "--dump-record save");
    ASSERT_EQ(menu.status, 0) << menu.out;
    EXPECT_EQ(menu.state.at("step"), "STEP_NONE") << "the title waits for a click" << menu.out;
    EXPECT_NE(menu.out.find("record save: (none)"), std::string::npos) << menu.out;
    const Outcome next = run("--headless --frames 20 --seed 7 --user-dir " + quoted(dir / "u"));
    EXPECT_NE(next.state.at("step"), "STEP_MAIN") << "the title, not the abandoned game" << next.out;
    EXPECT_EQ(next.number("gameScore"), 0) << next.out;
}

// Closing in the first frames, or on the title before any game started, keeps the stored game.
TEST_F(DiggingGame, AnEarlyCloseLeavesTheSavedGameAsItWas) {
    const Outcome left = leaveAGame("u");
    ASSERT_GT(left.number("gameScore"), 0) << left.out;
    for (const int frame : {0, 1, 5}) {
        SCOPED_TRACE("deactivated at frame " + std::to_string(frame));
        const Outcome early = runWith("u", 50, "at " + std::to_string(frame) + " deactivate\n", "--dump-record save");
        ASSERT_EQ(early.status, 0) << early.out;
        EXPECT_NE(early.out.find("record save: <?xml"), std::string::npos) << early.out;
    }
    const Outcome resumed = run("--headless --frames 20 --seed 7 --user-dir " + quoted(dir / "u"));
    EXPECT_EQ(resumed.state.at("step"), "STEP_MAIN") << resumed.out;
    EXPECT_EQ(resumed.number("gameScore"), left.number("gameScore"));
}

// One user folder, one running game: a second start ends at once and touches no record, the first
// plays its game to the end as if alone, and once the first is killed a new start goes ahead.
TEST_F(DiggingGame, ASecondStartOnAUserFolderInUseEndsAndTheFirstPlaysOn) {
    const fs::path user = dir / "u";
    const fs::path lock = user / "running.lock";
    // Whether the process holds the folder's lock, as the system's lock table says.
    auto holds = [&](pid_t pid) {
        struct stat st {};
        if (::stat(lock.c_str(), &st) != 0) return false;
        std::ifstream table("/proc/locks");
        const std::string inode = ":" + std::to_string(st.st_ino) + " ";
        std::string line;
        while (std::getline(table, line))
            if (line.find("FLOCK") != std::string::npos &&
                line.find(" " + std::to_string(pid) + " ") != std::string::npos &&
                line.find(inode) != std::string::npos)
                return true;
        return false;
    };
    auto startHolding = [&](const std::string& args, const std::string& out) {
        const pid_t pid = dolvek::e2e::startDolvek(args + " --user-dir " + quoted(user), (dir / out).string());
        for (int i = 0; i < 3000 && pid > 0 && !holds(pid); ++i) ::usleep(20000);
        if (pid > 0 && !holds(pid)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        return pid;
    };
    const std::string game = "--headless --frames 4000 --seed 7 --dump-record score --script " +
                             quoted(scriptBefore(1 << 30, "", "noshots.txt"));
    // The same game on a folder of its own, at the same time, for the records it should leave.
    const pid_t alone = dolvek::e2e::startDolvek(game + " --user-dir " + quoted(dir / "alone"),
                                                 (dir / "alone.txt").string());
    const pid_t first = startHolding(game, "first.txt");
    ASSERT_GT(first, 0);
    const Outcome second = run("--headless --frames 5 --user-dir " + quoted(user) + " --dump-record score");
    EXPECT_EQ(second.status, 1) << second.out;
    EXPECT_NE(second.out.find("already running"), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("record score"), std::string::npos) << second.out;

    const auto played = dolvek::e2e::finishDolvek(first, (dir / "first.txt").string());
    const auto single = dolvek::e2e::finishDolvek(alone, (dir / "alone.txt").string());
    ASSERT_EQ(played.status, 0) << played.out;
    const auto record = [](const std::string& out) {
        const auto at = out.find("record score: ");
        return at == std::string::npos ? std::string() : out.substr(at);
    };
    EXPECT_EQ(record(played.out), record(single.out));
    EXPECT_NE(record(played.out).find("<coin"), std::string::npos) << played.out;

    // Killed, the holder leaves no lock behind.
    const pid_t killed = startHolding("--headless --seed 7", "killed.txt");
    ASSERT_GT(killed, 0);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    const Outcome third = run("--headless --frames 5 --user-dir " + quoted(user) + " --dump-record score");
    EXPECT_EQ(third.status, 0) << third.out;
    EXPECT_EQ(record(third.out), record(played.out));
}

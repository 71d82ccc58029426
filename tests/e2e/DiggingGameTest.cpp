#include <gtest/gtest.h>

#include "RunDolvek.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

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
    fs::path dir = fs::temp_directory_path() / ("dolvek-dig-" + std::to_string(::getpid()));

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

    Outcome play(int frames, const std::string& user) {
        return run("--headless --frames " + std::to_string(frames) + " --seed 7 --script " + (dir / "dig.txt").string() +
                   " --user-dir " + (dir / user).string() + " --screenshot-dir " + (dir / "shots").string());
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
    const Outcome next = run("--headless --frames 5 --user-dir " + (dir / "u3").string() + " --dump-record score");
    ASSERT_EQ(next.status, 0) << next.out;
    EXPECT_NE(next.out.find("record score: <?xml"), std::string::npos) << next.out;
}

TEST_F(DiggingGame, AGameLeftForTheBackgroundResumesPaused) {
    std::string script;
    {
        std::ifstream in(dir / "dig.txt");
        std::string line;
        while (std::getline(in, line))
            if (std::stoi(line.substr(3)) < 900 && line.find(" shot ") == std::string::npos)
                script += line + "\n";
    }
    std::ofstream(dir / "leave.txt") << script << "at 900 deactivate\n";
    const auto user = (dir / "u").string();
    const Outcome left = run("--headless --frames 1000 --seed 7 --script " + (dir / "leave.txt").string() +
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
}

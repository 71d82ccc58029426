#include <gtest/gtest.h>

#include "../platform/net/LoopbackServer.h"
#include "RunDolvek.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using dolvek::e2e::quoted;

namespace {

// Window pixels of a point of the 320 x 430 view, which sits at (0, 50) scaled 1.5.
std::string px(double x, double y) {
    return std::to_string(static_cast<int>(x * 1.5)) + " " + std::to_string(static_cast<int>(50 + y * 1.5));
}

// A game that scores and then loses the mole (the game ends between frames 2700 and 2850), with
// a ranking service on the loopback that finds every score worth a place, so the name dialog
// opens after the game and waits.
struct AfterGameDialog : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("dolvek test-name-" + std::to_string(::getpid()));
    LoopbackServer server;
    std::mutex lock;
    std::vector<std::string> asked;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "config" / "dolvek");
        auto record = [this](const std::string& target) {
            std::lock_guard<std::mutex> g(lock);
            asked.push_back(target);
        };
        server.route("/game_getscore.php", [record](int fd, const std::string& target, LoopbackServer&) {
            record(target);
            LoopbackServer::send(fd, LoopbackServer::reply(200, "<data><capa>20</capa></data>"));
        });
        server.route("/game_clr.php", [record](int fd, const std::string& target, LoopbackServer&) {
            record(target);
            LoopbackServer::send(fd,
                                 LoopbackServer::reply(200, "<data><game>1</game><rank_total>3</rank_total></data>"));
        });
        std::ofstream(dir / "config" / "dolvek" / "settings.ini") << "server_url = " << server.url("/") << "\n";
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir);
    }

    dolvek::e2e::RunResult play(const std::string& more, int frames, const std::string& user) {
        std::ofstream s(dir / (user + ".txt"));
        s << "at 120 tap " << px(160, 120) << "\n";
        int frame = 260;
        for (int pass = 0; pass < 6; ++pass)
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 10; ++col, frame += 6)
                    s << "at " << frame << " tap " << px(col * 32 + 16, 144 + row * 32) << "\n";
        s << more;
        s.close();
        return dolvek::e2e::runDolvek("--headless --frames " + std::to_string(frames) + " --seed 7 --script " +
                                      quoted(dir / (user + ".txt")) + " --user-dir " + quoted(dir / user));
    }
    int count(const std::string& page) {
        std::lock_guard<std::mutex> g(lock);
        int n = 0;
        for (const auto& a : asked) n += a.rfind(page, 0) == 0 ? 1 : 0;
        return n;
    }
    bool anyWith(const std::string& part) {
        std::lock_guard<std::mutex> g(lock);
        for (const auto& a : asked)
            if (a.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(AfterGameDialog, EscapeInTheNameDialogCancelsItAndTheSequenceGoesOn) {
    // Left alone, the dialog waits: the rank was asked for, no score is sent.
    const auto waiting = play("", 3300, "wait");
    ASSERT_EQ(waiting.status, 0) << waiting.out;
    ASSERT_EQ(count("/game_getscore.php"), 1) << waiting.out;
    EXPECT_EQ(count("/game_clr.php"), 0) << waiting.out;

    // Escape, long after the dialog opened: the dialog is cancelled (no name goes with the score),
    // the score is sent and the program goes on instead of ending.
    asked.clear();
    const auto cancelled = play("at 3200 key escape\n", 3300, "esc");
    ASSERT_EQ(cancelled.status, 0) << cancelled.out;
    EXPECT_EQ(cancelled.out.rfind("frames=3300 ", 0), 0u) << cancelled.out;
    EXPECT_EQ(count("/game_getscore.php"), 1);
    EXPECT_EQ(count("/game_clr.php"), 1) << cancelled.out;
    EXPECT_FALSE(anyWith("name=")) << cancelled.out;
    EXPECT_NE(cancelled.out.find("comIndex=1 "), std::string::npos) << cancelled.out;
}

TEST_F(AfterGameDialog, TapsGoingOnAsTheDialogOpensDoNotPressItsOk) {
    // The player taps on at the end of the game; the dialog opens under the pointer (about frame
    // 2785), its OK where the taps land. Escape later cancels it: no name goes with the score.
    std::string more;
    for (int frame = 2770; frame <= 2812; frame += 3)
        more += "at " + std::to_string(frame) + " tap " + px(174, 148) + "\n";
    more += "at 2900 key escape\n";
    const auto run = play(more, 2950, "taps");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(count("/game_getscore.php"), 1) << run.out;
    EXPECT_EQ(count("/game_clr.php"), 1) << run.out;
    EXPECT_FALSE(anyWith("name=")) << run.out;
}

#include <gtest/gtest.h>

#include "RunDolvek.h"
#include "../platform/net/LoopbackServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Image.h"

namespace fs = std::filesystem;
using dolvek::e2e::quoted;

namespace {

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    void add(int x, int y) {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
        ++count;
    }
};

// The pixels of a region that pass a test.
Box find(const platform::core::Image& img, int x0, int y0, int x1, int y1,
         const std::function<bool(int r, int g, int b)>& test) {
    Box box;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const std::uint32_t p = img.at(x, y);
            if (test(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)))
                box.add(x, y);
        }
    return box;
}

bool notBlack(int r, int g, int b) { return r + g + b > 30; }
// The orange of the "GAME OVER" caption, brighter than anything under the darkened view.
bool captionInk(int r, int g, int b) { return r > 190 && g > 60 && b < 130 && r - b > 100; }
// The red glow around the ranking result text.
bool glowRed(int r, int g, int b) { return r > 170 && g < 90 && b < 90; }

// Start, then taps over the four panel rows under the mole until the view leaves it behind, at a
// screen of 480 x 720 (the view at (0, 50) scaled 1.5).
std::string px(double x, double y) {
    return std::to_string(static_cast<int>(x * 1.5)) + " " + std::to_string(static_cast<int>(50 + y * 1.5));
}
std::string digScript(const std::string& shots) {
    std::string s = "at 120 tap " + px(160, 120) + "\n";
    int frame = 260;
    for (int pass = 0; pass < 6; ++pass)
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 10; ++col, frame += 6)
                s += "at " + std::to_string(frame) + " tap " + px(col * 32 + 16, 144 + row * 32) + "\n";
    return s + shots;
}

struct DesktopShape : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("dolvek test-shape-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "shots");
        fs::create_directories(dir / "config" / "dolvek");
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir);
    }
    void settings(const std::string& text) { std::ofstream(dir / "config" / "dolvek" / "settings.ini") << text; }
    // A ranking service on the loopback, in the settings: the player's best lies far above any
    // score (no name is asked for), and a sent score gets clearReply.
    void rankingService(LoopbackServer& server, const std::string& clearReply) {
        server.route("/rank/game_getscore.php", [](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200,
                                                           "<score><my_total>99999</my_total><my_weekly>99999"
                                                           "</my_weekly><my_daily>99999</my_daily></score>"));
        });
        server.route("/rank/game_clr.php", [clearReply](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200, clearReply));
        });
        settings("server_url = " + server.url("/rank/") + "\n");
    }
    dolvek::e2e::RunResult run(const std::string& script, int frames, const std::string& more = "") {
        std::ofstream(dir / "run.txt") << script;
        return dolvek::e2e::runDolvek("--headless --seed 7 --frames " + std::to_string(frames) + " --script " +
                                      quoted(dir / "run.txt") + " --user-dir " + quoted(dir / "user") +
                                      " --screenshot-dir " + quoted(dir / "shots") + " " + more);
    }
    platform::core::Image shot(const std::string& name) {
        platform::core::Image img;
        EXPECT_TRUE(platform::core::readPng((dir / "shots" / (name + ".png")).string(), img)) << name;
        return img;
    }
};

}  // namespace

// A landscape window keeps the game's shape: the title in a centred 320 x 480 column, black beside
// it, and a tap on Start there (the view at (320, 50), scale 1) starts the game.
TEST_F(DesktopShape, LandscapeWindowShowsTheTitleInACentredColumnThatTakesTaps) {
    const auto r = run("at 100 shot title\nat 120 tap 480 170\n", 250, "--size 960x480");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" step=STEP_MAIN "), std::string::npos) << r.out;
    const auto img = shot("title");
    ASSERT_EQ(img.width, 960);
    ASSERT_EQ(img.height, 480);
    EXPECT_EQ(find(img, 0, 0, 320, 480, notBlack).count, 0) << "left of the column";
    EXPECT_EQ(find(img, 640, 0, 960, 480, notBlack).count, 0) << "right of the column";
    const Box inside = find(img, 320, 50, 640, 480, notBlack);
    EXPECT_GT(inside.count, 320 * 430 / 2);
    EXPECT_LE(inside.left, 322);
    EXPECT_GE(inside.right, 637);
}

// The icon-ad band's page cannot be shown in the window: the band draws nothing, and the part of
// "GAME OVER" that lies in its rectangle (y 435 to 570 at this size) stays in sight.
TEST_F(DesktopShape, IconAdBandLeavesTheGameOverCaptionVisible) {
    settings("server_url =\n");
    const auto r = run(digScript("at 2850 shot a\nat 2950 shot b\nat 3050 shot c\n"), 3060);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(r.out.find(" comIndex=1 "), std::string::npos) << "the game ended with a score" << r.out;
    int withCaption = 0;
    for (const char* name : {"a", "b", "c"}) {
        const auto img = shot(name);
        // The caption's upper part, above the band: it shows that the caption is up.
        if (find(img, 40, 400, 440, 434, captionInk).count < 200) continue;
        ++withCaption;
        EXPECT_GT(find(img, 40, 436, 440, 456, captionInk).count, 200) << name << ": the band hides the caption";
        EXPECT_GT(find(img, 0, 436, 480, 570, notBlack).count, 480 * 134 / 2) << name;
    }
    EXPECT_GE(withCaption, 1) << "no shot shows the caption";
}

// The ranking's English result lines in bold are wider than the 320-unit view: they are scaled
// down to fit and centred, so their glow lies inside the window with room at both sides.
TEST_F(DesktopShape, LongEnglishResultLinesLieInsideTheView) {
    LoopbackServer server;
    rankingService(server,
                   "<result><game/><rank_daily>1</rank_daily><rank_weekly>12</rank_weekly><rank_total>22"
                   "</rank_total></result>");
    const auto r = run(digScript("at 2900 shot a\nat 3000 shot b\nat 3100 shot c\n"), 3110, "lang=en");
    ASSERT_EQ(r.status, 0) << r.out;
    int withText = 0;
    for (const char* name : {"a", "b", "c"}) {
        const auto img = shot(name);
        const Box glow = find(img, 0, 470, 480, 720, glowRed);
        if (glow.count < 100) continue;
        ++withText;
        EXPECT_GE(glow.left, 2) << name << ": cut at the left edge";
        EXPECT_LE(glow.right, 477) << name << ": cut at the right edge";
        EXPECT_NEAR(glow.left, 479 - glow.right, 6) << name << ": centred";
    }
    EXPECT_GE(withText, 1) << "no shot shows the result lines" << r.out;
}

namespace {

// The mean of red, green and blue over a region.
double brightness(const platform::core::Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const std::uint32_t p = img.at(x, y);
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        }
    return n ? sum / (3.0 * n) : 0;
}

}  // namespace

// A page sent to the browser leaves its notice over the whole web view, as the page would lie:
// the buttons under it are dimmed, the Back bar below it is not, and Escape closes it. From the
// title's More Games (the Start button under it) and from the after-game Ranking (Replay under it).
TEST_F(DesktopShape, BrowserNoticeDimsWhatItCoversAndEscapeClosesIt) {
    LoopbackServer server;
    rankingService(server, "<result><game/><rank_total>2</rank_total></result>");
    struct Case {
        const char* name;
        std::string script;
        int frames;
        int x0, y0, x1, y1;  // the covered button
    };
    const Case cases[] = {
        {"title", "at 400 shot before\nat 420 tap 410 475\nat 440 shot notice\nat 460 key escape\nat 470 shot after\n",
         480, 170, 210, 310, 245},
        {"after the game",
         digScript("at 3300 shot before\nat 3320 tap " + px(160, 150) +
                   "\nat 3340 shot notice\nat 3360 key escape\n"
                   "at 3370 shot after\n"),
         3380, 170, 180, 310, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.script, c.frames, "lang=en");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.rfind("frames=" + std::to_string(c.frames) + " ", 0), 0u) << r.out;
        const double before = brightness(shot("before"), c.x0, c.y0, c.x1, c.y1);
        const auto notice = shot("notice");
        EXPECT_LT(brightness(notice, c.x0, c.y0, c.x1, c.y1), 0.6 * before) << "the button under the notice";
        EXPECT_GT(brightness(notice, 0, 664, 480, 670), 200) << "the Back bar's white band";
        EXPECT_NEAR(brightness(shot("after"), c.x0, c.y0, c.x1, c.y1), before, 0.1 * before) << "closed by Escape";
    }
}

// Escape on the after-game screen: nothing during the caption, Menu once the buttons are shown
// (the title comes back), and only there it saves and ends the program.
TEST_F(DesktopShape, EscapeAfterAGameIsMenuAndOnlyTheTitleLeaves) {
    settings("server_url =\n");
    const auto r = run(digScript("at 2900 key escape\nat 3300 key escape\nat 3550 key escape\n"), 3700);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.rfind("frames=3551 ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" step=STEP_NONE comIndex=0 "), std::string::npos) << "at the title" << r.out;
}

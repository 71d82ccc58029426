/*
 * Checks the SDL window backend from its table-like helpers up to whole frames. The helpers for
 * key codes, rasterizer names and message text are plain functions of their input, so they run
 * without a window. The other tests open one, feed it either synthetic events through SDL's
 * process-wide queue or scene changes through a Runtime, and then look at the events that come out
 * or the pixels that screenshot() gives back. Events must be queued before the poll or run that is
 * to see them, and a frame must have run before its pixels are read.
 */
#include "platform/app/SdlWindowBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Runtime.h"
#include "platform/scene/Quad.h"
#include "platform/scene/SceneEvent.h"

using namespace platform;
using namespace platform::app;

namespace {

// A window of SDL's dummy video driver (no screen, software drawing) that keeps each frame it
// presents, run by a runtime of its own; no window when SDL cannot open one, and the test says why.
struct KeptWindow {
    // Borrowed: the runtime owns the backend once the constructor is done, so this pointer is good
    // for as long as runtime lives. It stays null when opening failed, which each test checks
    // before going on.
    SdlWindowBackend* window = nullptr;
    std::unique_ptr<Runtime> runtime;

    KeptWindow(int width, int height) {
        std::string error;
        auto opened = SdlWindowBackend::open(width, height, error);
        // A fatal ASSERT cannot be used in a constructor, because it returns a value-less
        // expression there; the failure is recorded here and the early return leaves both members
        // null.
        EXPECT_NE(opened, nullptr) << error;
        if (!opened) return;
        opened->setKeepFrames(true);
        // The raw pointer has to be taken before the move below, which leaves opened empty.
        window = opened.get();
        runtime = std::make_unique<Runtime>(std::move(opened));
    }
};

}  // namespace

TEST(SdlWindowBackend, KeysOfThePlatform) {
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_ESCAPE), platform::system::KEY_BACK);
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_AC_BACK), platform::system::KEY_BACK);
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_SPACE), platform::system::KEY_SPACE);
    // SDL names letter keys by their lower-case character (97 here), while the platform's code is
    // the capital (65).
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_a), static_cast<std::uint32_t>('A'));
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_RETURN), 13u);
    // A key without a platform code gives 0.
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_F13), 0u);
}

TEST(SdlWindowBackend, SoftwareRasterizersByTheirOpenGlNames) {
    // The Radeon line names LLVM although it is a hardware driver, so a search for "LLVM" alone
    // would misjudge it. An empty name counts as hardware.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (SWRAST)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& [name, software] : cases)
        EXPECT_EQ(SdlWindowBackend::isSoftwareRasterizer(name), software) << name;
}

// The message box does not wrap: its text comes in lines of a readable width, broken at spaces
// or, in Japanese, where the language allows (never before "。"); a long file name where it must.
TEST(SdlWindowBackend, MessageTextComesInReadableLines) {
    // The second text starts with a run of 93 letters without a space, more than the 72 a line may
    // hold, so it has to be broken inside the run.
    const std::string cases[] = {
        "/home/player/.local/share/dolvek/texture.xml: the region BG2_0 (0, 1000, 320, 430) lies outside "
        "its 1024 x 1024 sheet",
        "/usr/share/dolvek/a-very-long-folder-name-without-any-space-in-it-at-all-0123456789/game.ini: cannot be read",
        "game.ini: "
        "ゲームコマンドが多すぎます。データが壊れているか、このプログラムでは読めない形式です。もう一度入れ直してくださ"
        "い。",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::string wrapped = SdlWindowBackend::messageLines(text);
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Each pass takes the text up to the next newline; what follows the last newline is added
        // after the loop.
        for (std::size_t nl; (nl = wrapped.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(wrapped.substr(start, nl - start));
        lines.push_back(wrapped.substr(start));
        EXPECT_GT(lines.size(), 1u);
        std::string joined;
        for (const auto& l : lines) {
            // Counts characters rather than bytes: UTF-8 continuation bytes have the form 10xxxxxx
            // and are skipped, so "。" with its three bytes counts as one.
            const auto letters = std::count_if(l.begin(), l.end(), [](char c) { return (c & 0xC0) != 0x80; });
            EXPECT_LE(letters, 72) << l;
            // rfind with position 0 can match at the very start and nowhere else, so this is a
            // test for a prefix.
            EXPECT_NE(l.rfind("。", 0), 0u) << l;
            joined += l;
        }
        std::string squeezed = text;
        // A line break may take the place of a space, so both sides are compared without spaces;
        // every other character must survive in order.
        std::erase(squeezed, ' ');
        std::erase(joined, ' ');
        EXPECT_EQ(joined, squeezed) << "nothing lost, nothing added";
    }
}

TEST(SdlWindowBackend, WindowShowsTheStageAndTurnsInputIntoEvents) {
    KeptWindow kept(120, 90);
    ASSERT_NE(kept.window, nullptr);
    SdlWindowBackend* w = kept.window;
    Runtime& runtime = *kept.runtime;
    runtime.stage().setColor(0x00FF00);
    // The viewport starts at row 10, which leaves a strip above the stage. The pixel (5, 5) read
    // below lies in that strip and must be black, (60, 50) lies on the green stage.
    runtime.stage().setViewPortAndSize({0, 10, 120, 80}, 320, 430);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    // SDL copies the event into its queue, so it waits there until run() polls, after the listener
    // below is in place.
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<std::uint32_t> keys;
    runtime.stage().on<scene::KeyboardEvent>(scene::SceneEvent::KEY_DOWN,
                                             [&](scene::KeyboardEvent& e) { keys.push_back(e.keyCode()); });
    EXPECT_EQ(runtime.run(5), 1);  // closing the window deactivates
    EXPECT_EQ(keys, std::vector<std::uint32_t>{platform::system::KEY_BACK});
    const core::Image shot = w->screenshot();
    ASSERT_EQ(shot.width, w->windowWidth());
    EXPECT_EQ(shot.at(5, 5) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shot.at(60, 50) & 0xFFFFFF, 0x00FF00u);
    // The listener refers to keys, which is destroyed before kept, so it is removed while both
    // still exist.
    runtime.stage().removeEventListeners();
}

// A new overlay texture (the first, or one for a new window size) that first gets a picture
// with nothing painted is filled by the next picture that paints something, whatever its number.
TEST(SdlWindowBackend, OverlayShowsAfterAFrameThatPaintedNothing) {
    KeptWindow kept(120, 90);
    ASSERT_NE(kept.window, nullptr);
    SdlWindowBackend* w = kept.window;
    Runtime& runtime = *kept.runtime;
    runtime.stage().setColor(0x00FF00);
    const int width = w->windowWidth(), height = w->windowHeight();
    runtime.stage().setViewPortAndSize({0, 0, static_cast<double>(width), static_cast<double>(height)}, 320, 430);
    core::Image clear(width, height), red(width, height);
    std::fill(red.pixels.begin(), red.pixels.end(), 0xFFFF0000u);
    std::uint64_t version = 0;
    bool painted = false;
    // The number rises with each call, so the empty picture and the painted one never share a
    // version. The last member is the painted rectangle: nothing at first, then the bottom 30
    // rows.
    runtime.setOverlay([&](int, int) {
        ++version;
        return painted ? OverlayFrame{&red, version, {0, height - 30, width, 30}}
                       : OverlayFrame{&clear, version, {0, 0, 0, 0}};
    });
    runtime.runFrame();
    EXPECT_EQ(w->screenshot().at(width / 2, height - 15) & 0xFFFFFF, 0x00FF00u);
    painted = true;
    runtime.runFrame();
    EXPECT_EQ(w->screenshot().at(width / 2, height - 15) & 0xFFFFFF, 0xFF0000u) << "the painted band";
    // The red image is red all over, so green here shows that drawing keeps to the painted
    // rectangle.
    EXPECT_EQ(w->screenshot().at(width / 2, height / 2) & 0xFFFFFF, 0x00FF00u);
    // The callback refers to locals that are destroyed before the runtime, so it is taken off
    // first.
    runtime.setOverlay(nullptr);
}

TEST(SdlWindowBackend, WindowStatesEditingKeysAndClipboard) {
    std::string error;
    auto w = SdlWindowBackend::open(120, 90, error);
    ASSERT_NE(w, nullptr) << error;
    std::vector<platform::system::InputEvent> drain;
    w->pollEvents(drain);  // the window's own start-up events
    auto windowEvent = [](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&e);
    };
    auto keyEvent = [](SDL_Keycode sym, Uint16 mod, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    };
    // Minimized and hidden are both expected as "not shown", each with an event of its own.
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_HIDDEN);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    keyEvent(SDLK_v, KMOD_LCTRL, 0);
    keyEvent(SDLK_LEFT, KMOD_NONE, 1);    // a held editing key repeats
    keyEvent(SDLK_ESCAPE, KMOD_NONE, 1);  // a held Escape does not
    keyEvent(SDLK_HOME, KMOD_NONE, 0);
    std::vector<platform::system::InputEvent> got;
    w->pollEvents(got);
    // Nine events went in and eight come out, in the same order, since the repeated Escape is
    // dropped. This must be fatal because the lines below index up to 7.
    ASSERT_EQ(got.size(), 8u);
    EXPECT_FALSE(std::get<platform::system::WindowShown>(got[0]).shown);
    EXPECT_FALSE(std::get<platform::system::WindowShown>(got[1]).shown);
    EXPECT_TRUE(std::get<platform::system::WindowShown>(got[2]).shown);
    EXPECT_FALSE(std::get<platform::system::WindowFocus>(got[3]).focused);
    EXPECT_TRUE(std::get<platform::system::WindowFocus>(got[4]).focused);
    EXPECT_EQ(std::get<platform::system::KeyDown>(got[5]).keyCode, static_cast<std::uint32_t>('V'));
    EXPECT_TRUE(std::get<platform::system::KeyDown>(got[5]).ctrl);
    EXPECT_EQ(std::get<platform::system::KeyDown>(got[6]).keyCode, platform::system::KEY_LEFT);
    EXPECT_FALSE(std::get<platform::system::KeyDown>(got[6]).ctrl);
    EXPECT_EQ(std::get<platform::system::KeyDown>(got[7]).keyCode, platform::system::KEY_HOME);
    w->setClipboardText("もぐら");
    EXPECT_EQ(w->clipboardText(), "もぐら");
}

TEST(SdlWindowBackend, AFrameThatRedrawsOnlyChangedRowsShowsWhatAWholeFrameShows) {
    // The stage scaled up: the window keeps the rows of the last frame that did not change.
    const auto shotOf = [](const std::vector<double>& xs) {
        KeptWindow kept(200, 260);
        if (!kept.window) return core::Image();
        SdlWindowBackend* w = kept.window;
        Runtime& runtime = *kept.runtime;
        runtime.stage().setColor(0x204060);
        // The scale is 1.9 across and about 1.92 down, not a whole number, so window rows do not
        // match stage rows one to one.
        runtime.stage().setViewPortAndSize({3, 5, 190, 250}, 100, 130);
        auto back = std::make_shared<scene::Quad>(100, 130, 0xFF0000);
        back->setVertexColor(3, 0x00FF00);
        runtime.stage().addChild(back);
        auto q = std::make_shared<scene::Quad>(9, 7, 0xFFFF00);
        // Moving this quad in x touches stage rows 40 to 46 alone, roughly window rows 82 to 95 (5
        // + 40 * 1.92 to 5 + 47 * 1.92); the rest can be kept.
        q->setY(40);
        runtime.stage().addChild(q);
        for (double x : xs) {
            q->setX(x);
            runtime.runFrame();
        }
        core::Image shot = w->screenshot();
        runtime.stage().removeChildren();
        return shot;
    };
    // The repeated 10 gives a frame without change, and the moves to 30 and 50 must also clear the
    // quad's old places. Both runs end at x = 50.
    const core::Image stepped = shotOf({10, 10, 30, 50});
    const core::Image whole = shotOf({50});
    // Two windows that failed to open would give two equal empty images, so equality alone would
    // prove nothing.
    ASSERT_FALSE(whole.empty());
    EXPECT_TRUE(stepped.pixels == whole.pixels);
}

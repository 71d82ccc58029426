/*
 * Runs the frame loop of Runtime on a virtual clock and checks the order of its steps, the way of
 * input to the stage, what the window shows, and when a frame presents or sleeps. Most tests use a
 * fixture with a HeadlessBackend, feed events through the input source, run frames and then read a
 * screenshot, a counter or a list filled by callbacks. The sleeping test uses a window of its own
 * that only counts calls. Timers and the frame hub are shared by the whole process, so what a test
 * registers there must be removed again.
 */
#include "platform/app/Runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app/HeadlessBackend.h"
#include "platform/app/StateRegistry.h"
#include "platform/core/Clock.h"
#include "platform/core/FrameHub.h"
#include "platform/core/Timer.h"
#include "platform/scene/Quad.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/TouchEvent.h"

using namespace platform;
using namespace platform::app;

namespace {

// A 480 x 720 headless window with a runtime stepping 20 ms a frame. The runtime owns the backend,
// and the plain pointer beside it serves for resizing and screenshots.
struct Headless : testing::Test {
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<Runtime> runtime;
    Headless() {
        auto b = std::make_unique<HeadlessBackend>(480, 720);
        backend = b.get();
        runtime = std::make_unique<Runtime>(std::move(b), 20);
    }
    // The timer service outlives the fixture, and a timer left in it could still call a listener
    // whose captured locals are gone.
    ~Headless() override { core::TimerService::main().clear(); }
    // Feeds the events into the given frame.
    void feed(std::vector<platform::system::InputEvent> events) {
        // The frame number is ignored: the events go to the next frame that runs, and the flag
        // inside the lambda keeps later frames empty. Setting a new source replaces the old one,
        // so a test can feed several times.
        runtime->setInputSource([events, done = false](long, std::vector<platform::system::InputEvent>& out) mutable {
            if (!done) out.insert(out.end(), events.begin(), events.end());
            done = true;
        });
    }
};

}  // namespace

TEST_F(Headless, FrameStepsRunInOrderOnVirtualTime) {
    std::vector<std::string> order;
    // With 20 ms frames a 30 ms timer is not due at 20 but is at 40, so it fires once, in the
    // second frame, ahead of that frame's other steps.
    auto timer = core::Timer::create(30, 1);
    timer->addEventListener(core::Timer::TIMER, [&](core::Event&) { order.push_back("timer"); });
    timer->start();
    const auto hub = core::FrameHub::main().subscribe(
        [&](double ms) { order.push_back("hub " + std::to_string(int(ms))); });
    runtime->router().addPreHandler([&](const platform::system::InputEvent&) {
        // Returning false lets the event go on; the handler only notes when input is handled.
        order.push_back("input");
        return false;
    });
    runtime->setFrameCallback([&](double ms) { order.push_back("app " + std::to_string(int(ms))); });
    auto q = std::make_shared<scene::Quad>(1, 1);
    q->addEventListener(scene::SceneEvent::ENTER_FRAME, [&](core::Event&) { order.push_back("enterFrame"); });
    runtime->stage().addChild(q);
    feed({platform::system::KeyDown{platform::system::KEY_SPACE}});
    EXPECT_EQ(runtime->run(2), 2);
    EXPECT_DOUBLE_EQ(core::Clock::current().nowMs(), 40);
    // The first five entries up to "timer" span two frames: the first ends with "enterFrame", and
    // the second begins with "timer". The key is fed once, so the second frame has no "input".
    EXPECT_EQ(order, (std::vector<std::string>{"hub 20", "input", "app 20", "enterFrame", "timer", "hub 20", "app 20",
                                               "enterFrame"}));
    // The subscription captures the local list by reference and sits in the shared hub, so it must
    // go before the test returns.
    core::FrameHub::main().unsubscribe(hub);
    q->dispose();
}

TEST_F(Headless, PointerGoesThroughTheViewportUnlessAPreHandlerTakesIt) {
    // The 320 x 430 stage on a 480 x 645 rectangle 50 pixels down.
    runtime->stage().setViewPortAndSize({0, 50, 480, 645}, 320, 430);
    auto q = std::make_shared<scene::Quad>(10, 10);
    q->setX(100);
    q->setY(100);
    runtime->stage().addChild(q);
    std::vector<scene::Point> seen;
    q->on<scene::TouchEvent>(scene::SceneEvent::TOUCH, [&](scene::TouchEvent& e) {
        // Only the start of a touch is recorded, so a press with its release adds one entry.
        if (const auto* t = e.getTouch(q.get(), scene::TouchPhase::BEGAN)) seen.push_back({t->globalX, t->globalY});
    });
    // The viewport scales by 480 / 320 = 1.5. Pixel x 157.5 becomes 157.5 / 1.5 = 105, and y 207.5
    // becomes (207.5 - 50) / 1.5 = 105, inside the quad at 100..110.
    feed({platform::system::PointerDown{157.5, 50 + 157.5}, platform::system::PointerUp{157.5, 207.5}});
    runtime->runFrame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0].x, 105);
    EXPECT_DOUBLE_EQ(seen[0].y, 105);

    bool native = true;
    const auto token = runtime->router().addPreHandler([&](const platform::system::InputEvent& e) {
        // Returning true consumes the event. Only the press is taken; the release still passes to
        // the stage and must not count as a new touch.
        return native && std::holds_alternative<platform::system::PointerDown>(e);
    });
    feed({platform::system::PointerDown{157.5, 207.5}, platform::system::PointerUp{157.5, 207.5}});
    runtime->runFrame();
    EXPECT_EQ(seen.size(), 1u);  // the native layer took it
    EXPECT_TRUE(runtime->router().removePreHandler(token));
    // The same press reaches the quad again once the handler is removed, which shows that the
    // handler alone held it back.
    feed({platform::system::PointerDown{157.5, 207.5}, platform::system::PointerUp{157.5, 207.5}});
    runtime->runFrame();
    EXPECT_EQ(seen.size(), 2u);
    q->dispose();
}

TEST_F(Headless, WindowShowsTheStageInItsViewportWithTheOverlayOnTop) {
    runtime->stage().setViewPortAndSize({0, 50, 480, 645}, 320, 430);
    runtime->stage().setColor(0x204060);
    auto q = std::make_shared<scene::Quad>(10, 10, 0xFF0000);
    q->setX(310);
    q->setY(0);
    runtime->stage().addChild(q);
    // The overlay has the window's size and is transparent except for one green row, so everything
    // else must show through. Row 700 lies below the view, which ends at 50 + 645 = 695.
    core::Image overlay(480, 720, 0);
    for (int x = 0; x < 480; ++x) overlay.at(x, 700) = 0xFF00FF00;
    runtime->setOverlay([&](int w, int h) {
        EXPECT_EQ(w, 480);
        EXPECT_EQ(h, 720);
        return OverlayFrame{&overlay, 1, {}};
    });
    runtime->runFrame();
    const core::Image shot = backend->screenshot();
    ASSERT_EQ(shot.width, 480);
    ASSERT_EQ(shot.height, 720);
    EXPECT_EQ(shot.at(10, 10) & 0xFFFFFF, 0x000000u);   // the advertising band above the view
    EXPECT_EQ(shot.at(10, 100) & 0xFFFFFF, 0x204060u);  // the stage's colour
    EXPECT_EQ(shot.at(470, 60) & 0xFFFFFF, 0xFF0000u);  // the quad at 310..320 units: 465..480 pixels
    EXPECT_EQ(shot.at(460, 60) & 0xFFFFFF, 0x204060u);
    EXPECT_EQ(shot.at(10, 698) & 0xFFFFFF, 0x000000u);  // below the view
    EXPECT_EQ(shot.at(10, 700) & 0xFFFFFF, 0x00FF00u);  // the overlay
    q->dispose();
}

TEST_F(Headless, DeactivateEndsTheLoopAfterItsFrame) {
    int lifecycle = 0, frames = 0;
    runtime->setLifecycleHandler([&](const platform::system::InputEvent& e) {
        lifecycle += std::holds_alternative<platform::system::Deactivate>(e);
    });
    runtime->setFrameCallback([&](double) { ++frames; });
    // Frame numbers start at 0, so the event comes in the third frame. That frame still runs its
    // callback, and run returns 3 although 10 were allowed.
    runtime->setInputSource([](long frame, std::vector<platform::system::InputEvent>& out) {
        if (frame == 2) out.emplace_back(platform::system::Deactivate{});
    });
    EXPECT_EQ(runtime->run(10), 3);
    EXPECT_EQ(lifecycle, 1);
    EXPECT_EQ(frames, 3);
}

TEST_F(Headless, ResizeIsReportedToTheStage) {
    int width = 0;
    runtime->stage().on<scene::ResizeEvent>(scene::SceneEvent::RESIZE,
                                            [&](scene::ResizeEvent& e) { width = e.width(); });
    backend->resize(640, 960);
    runtime->runFrame();
    EXPECT_EQ(width, 640);
    EXPECT_EQ(backend->screenshot().width, 640);
    // The listener writes to a local of this test, while the stage lives on until the fixture is
    // destroyed.
    runtime->stage().removeEventListeners();
}

TEST(StateRegistry, PairsInOrderWithBlanksReplaced) {
    StateRegistry r;
    r.add("score", [] { return std::string("120"); });
    r.add("screen", [] { return std::string("title menu"); });
    r.add("score", [] { return std::string("130"); });
    // A name added twice appears once, with the later value. Each pair is led by a blank, so
    // blanks inside a value become underscores to keep the pairs separable.
    EXPECT_EQ(r.pairs(), " score=130 screen=title_menu");
    r.remove("score");
    EXPECT_EQ(r.pairs(), " screen=title_menu");
}

TEST_F(Headless, ViewportReachingPastTheWindowIsCut) {
    // A 480 x 800 screen's viewport (0, 50, 480, 717) on a shorter window: the view is cut at the
    // window's bottom, not squeezed into it.
    runtime->stage().setViewPortAndSize({0, 50, 480, 717}, 320, 430);
    runtime->stage().setColor(0x102030);
    auto q = std::make_shared<scene::Quad>(320, 10, 0xFFFFFF);
    q->setY(420);  // the last 10 units: pixels 750..767, all below the window
    runtime->stage().addChild(q);
    runtime->runFrame();
    const core::Image shot = backend->screenshot();
    EXPECT_EQ(shot.at(10, 49) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shot.at(10, 51) & 0xFFFFFF, 0x102030u);
    // The view is 717 pixels high for 430 units. Squeezed into the 670 pixels left in the window,
    // the quad at 420 would start near row 704 and this pixel would be white; cut, it starts at
    // about row 750.
    EXPECT_EQ(shot.at(10, 719) & 0xFFFFFF, 0x102030u);
    q->dispose();
}

TEST_F(Headless, AFrameThatChangesNothingPresentsNothing) {
    auto q = std::make_shared<scene::Quad>(10, 10, 0xFF0000);
    runtime->stage().addChild(q);
    core::Image overlay(480, 720, 0);
    // The overlay's pixels stay the same throughout: the version number alone tells the runtime
    // that there is a new picture.
    std::uint64_t overlayVersion = 1;
    runtime->setOverlay([&](int, int) { return OverlayFrame{&overlay, overlayVersion, {}}; });
    struct Step {
        const char* what;
        std::function<void()> apply;
        bool presents;
    };
    // The steps share one runtime and run in order. Setting x to the value it already has is no
    // change, while a resize counts as one even to the same size.
    const std::vector<Step> steps = {
        {"the first frame", [] {}, true},
        {"nothing", [] {}, false},
        {"the same value again", [&] { q->setX(0); }, false},
        {"a move", [&] { q->setX(20); }, true},
        {"nothing after it", [] {}, false},
        {"a new overlay picture", [&] { ++overlayVersion; }, true},
        {"a resized window", [&] { backend->resize(480, 720); }, true},
        {"a new child", [&] { runtime->stage().addChild(std::make_shared<scene::Quad>(5, 5)); }, true},
        {"nothing at the end", [] {}, false},
    };
    for (const Step& s : steps) {
        s.apply();
        // The count is taken after the change and before the frame, so it shows what this one
        // frame presents.
        const long before = runtime->presentedFrames();
        runtime->runFrame();
        EXPECT_EQ(runtime->presentedFrames() - before, s.presents ? 1 : 0) << s.what;
    }
    // What a skipped frame leaves in the window is the last picture, which shows the move.
    EXPECT_EQ(backend->screenshot().at(35, 5) & 0xFFFFFF, 0xFF0000u);
    // The child added in the steps has no other handle here, so the stage is emptied as a whole.
    runtime->stage().removeChildren();
}

namespace {
// A window that records how the loop waits.
class QuietWindow final : public Backend {
public:
    // Reporting a real window lets the runtime pace or sleep between frames, which is what the
    // test observes.
    [[nodiscard]] bool isHeadless() const override { return false; }
    [[nodiscard]] int windowWidth() const override { return 32; }
    [[nodiscard]] int windowHeight() const override { return 32; }
    void pollEvents(std::vector<platform::system::InputEvent>& out) override {
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    }
    // Presenting answers the request for a redraw, so one exposure costs one picture and the next
    // still frame may sleep.
    void present(scene::GpuLayer&, const OverlayProvider&) override { redraw = false; }
    [[nodiscard]] core::Image screenshot() override { return {}; }
    void pace() override { ++paced; }
    [[nodiscard]] bool needsRedraw() const override { return redraw; }
    // Returns at once and only notes the time asked for, so the test never really waits.
    void waitForInput(double ms) override { waits.push_back(ms); }
    std::vector<platform::system::InputEvent> pending;
    // Starts out true, as a new window has not been drawn yet.
    bool redraw = true;
    int paced = 0;
    std::vector<double> waits;
};
}  // namespace

TEST(Runtime, AnIdleOrHiddenWindowSleepsUntilTheNextTimerAndAChangeWakesIt) {
    // Time stands still: the sleep is exactly what is left until the timer's tick.
    core::ScopedManualClock clock(0);
    auto owned = std::make_unique<QuietWindow>();
    QuietWindow& window = *owned;
    Runtime runtime(std::move(owned));
    bool paused = false;
    // Being idle is not enough to sleep: the frame must also have nothing to draw.
    runtime.setIdleCheck([&] { return paused; });
    auto timer = core::Timer::create(100, 0);
    timer->start();
    auto q = std::make_shared<scene::Quad>(4, 4);
    runtime.stage().addChild(q);
    struct Step {
        const char* what;
        std::function<void()> apply;
        bool sleeps;
    };
    // The steps carry on from each other. While the window is shown, a frame sleeps only if the
    // game is paused and nothing changed; a move or an exposure makes it pace instead. A hidden
    // window sleeps whether or not the game is paused or something moves, from the very frame that
    // brings the event.
    const std::vector<Step> steps = {
        {"playing, nothing new", [] {}, false},
        {"paused", [&] { paused = true; }, true},
        {"paused, something moves", [&] { q->setX(q->x() + 1); }, false},
        {"paused, still again", [] {}, true},
        {"paused, the window exposed", [&] { window.redraw = true; }, false},
        {"resumed", [&] { paused = false; }, false},
        {"hidden while playing", [&] { window.pending.emplace_back(platform::system::WindowShown{false}); }, true},
        {"hidden, something moves", [&] { q->setX(q->x() + 1); }, true},
        {"shown again", [&] { window.pending.emplace_back(platform::system::WindowShown{true}); }, false},
    };
    for (const Step& s : steps) {
        s.apply();
        window.waits.clear();
        const int paced = window.paced;
        runtime.runFrame();
        // Each frame must end in exactly one wait, either the sleep or the normal pace. Both would
        // slow the loop, and neither would let it spin.
        ASSERT_EQ(window.waits.size() + static_cast<std::size_t>(window.paced - paced), 1u) << s.what;
        EXPECT_EQ(window.waits.size(), s.sleeps ? 1u : 0u) << s.what;
        // The sleep ends when the timer's next tick is due.
        for (double ms : window.waits) EXPECT_DOUBLE_EQ(ms, 100) << s.what;
    }
    // This test does not use the fixture, so it clears the shared timer service itself.
    timer->stop();
    core::TimerService::main().clear();
    runtime.stage().removeChildren();
}

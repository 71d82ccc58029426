#include "platform/app/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/HeadlessBackend.h"
#include "platform/app/StateRegistry.h"
#include "platform/core/FrameHub.h"
#include "platform/core/Timer.h"
#include "platform/scene/Quad.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/TouchEvent.h"

using namespace platform;
using namespace platform::app;

namespace {

struct Headless : testing::Test {
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<Runtime> runtime;
    Headless() {
        auto b = std::make_unique<HeadlessBackend>(480, 720);
        backend = b.get();
        runtime = std::make_unique<Runtime>(std::move(b), 20);
    }
    ~Headless() override { core::TimerService::main().clear(); }
    // Feeds the events into the given frame.
    void feed(std::vector<InputEvent> events) {
        runtime->setInputSource([events, done = false](long, std::vector<InputEvent>& out) mutable {
            if (!done) out.insert(out.end(), events.begin(), events.end());
            done = true;
        });
    }
};

}  // namespace

TEST_F(Headless, FrameStepsRunInOrderOnVirtualTime) {
    std::vector<std::string> order;
    auto timer = core::Timer::create(30, 1);
    timer->addEventListener(core::Timer::TIMER, [&](core::Event&) { order.push_back("timer"); });
    timer->start();
    const auto hub = core::FrameHub::main().subscribe([&](double ms) { order.push_back("hub " + std::to_string(int(ms))); });
    runtime->router().addPreHandler([&](const InputEvent&) {
        order.push_back("input");
        return false;
    });
    runtime->setFrameCallback([&](double ms) { order.push_back("app " + std::to_string(int(ms))); });
    auto q = std::make_shared<scene::Quad>(1, 1);
    q->addEventListener(scene::SceneEvent::ENTER_FRAME, [&](core::Event&) { order.push_back("enterFrame"); });
    runtime->stage().addChild(q);
    feed({KeyDown{KEY_SPACE}});
    EXPECT_EQ(runtime->run(2), 2);
    EXPECT_DOUBLE_EQ(core::Clock::current().nowMs(), 40);
    EXPECT_EQ(order, (std::vector<std::string>{"hub 20", "input", "app 20", "enterFrame", "timer", "hub 20", "app 20",
                                               "enterFrame"}));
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
        if (const auto* t = e.getTouch(q.get(), scene::TouchPhase::BEGAN)) seen.push_back({t->globalX, t->globalY});
    });
    feed({PointerDown{157.5, 50 + 157.5}, PointerUp{157.5, 207.5}});
    runtime->runFrame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0].x, 105);
    EXPECT_DOUBLE_EQ(seen[0].y, 105);

    bool native = true;
    const auto token = runtime->router().addPreHandler([&](const InputEvent& e) {
        return native && std::holds_alternative<PointerDown>(e);
    });
    feed({PointerDown{157.5, 207.5}, PointerUp{157.5, 207.5}});
    runtime->runFrame();
    EXPECT_EQ(seen.size(), 1u);  // the native layer took it
    EXPECT_TRUE(runtime->router().removePreHandler(token));
    feed({PointerDown{157.5, 207.5}, PointerUp{157.5, 207.5}});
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
    EXPECT_EQ(shot.at(10, 10) & 0xFFFFFF, 0x000000u);    // the advertising band above the view
    EXPECT_EQ(shot.at(10, 100) & 0xFFFFFF, 0x204060u);   // the stage's colour
    EXPECT_EQ(shot.at(470, 60) & 0xFFFFFF, 0xFF0000u);   // the quad at 310..320 units: 465..480 pixels
    EXPECT_EQ(shot.at(460, 60) & 0xFFFFFF, 0x204060u);
    EXPECT_EQ(shot.at(10, 698) & 0xFFFFFF, 0x000000u);   // below the view
    EXPECT_EQ(shot.at(10, 700) & 0xFFFFFF, 0x00FF00u);   // the overlay
    q->dispose();
}

TEST_F(Headless, DeactivateEndsTheLoopAfterItsFrame) {
    int lifecycle = 0, frames = 0;
    runtime->setLifecycleHandler([&](const InputEvent& e) { lifecycle += std::holds_alternative<Deactivate>(e); });
    runtime->setFrameCallback([&](double) { ++frames; });
    runtime->setInputSource([](long frame, std::vector<InputEvent>& out) {
        if (frame == 2) out.emplace_back(Deactivate{});
    });
    EXPECT_EQ(runtime->run(10), 3);
    EXPECT_EQ(lifecycle, 1);
    EXPECT_EQ(frames, 3);
}

TEST_F(Headless, ResizeIsReportedToTheStage) {
    int width = 0;
    runtime->stage().on<scene::ResizeEvent>(scene::SceneEvent::RESIZE, [&](scene::ResizeEvent& e) { width = e.width(); });
    backend->resize(640, 960);
    runtime->runFrame();
    EXPECT_EQ(width, 640);
    EXPECT_EQ(backend->screenshot().width, 640);
    runtime->stage().removeEventListeners();
}

TEST(StateRegistry, PairsInOrderWithBlanksReplaced) {
    StateRegistry r;
    r.add("score", [] { return std::string("120"); });
    r.add("screen", [] { return std::string("title menu"); });
    r.add("score", [] { return std::string("130"); });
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
    EXPECT_EQ(shot.at(10, 719) & 0xFFFFFF, 0x102030u);
    q->dispose();
}

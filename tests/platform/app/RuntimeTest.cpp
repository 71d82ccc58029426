#include "platform/app/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/HeadlessBackend.h"
#include "platform/app/SurfaceUtil.h"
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
        return OverlayFrame{&overlay, 1};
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

#include "platform/app/SdlWindowBackend.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/TextField.h"

TEST(AcceleratedRenderer, DrawsIntoTheViewportAtItsResolution) {
    // Any SDL renderer will do: here the software one on a surface stands in for the window's.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    double rasterScale = 0;
    scene::TextField::setRasterizer([&](const scene::TextFormat&, const std::string&, int w, int h, double scale) {
        rasterScale = scale;
        return core::Image(static_cast<int>(w * scale), static_cast<int>(h * scale), 0xFFFFFFFF);
    });
    {
        scene::AcceleratedRenderer renderer(sdl);
        auto stage = std::make_shared<scene::Stage>(20, 10, 0x0000FF);
        stage->setViewPort({10, 20, 80, 40});  // 4 pixels per unit
        auto q = std::make_shared<scene::Quad>(5, 5, 0xFF0000);
        q->setX(15);
        stage->addChild(q);
        auto t = std::make_shared<scene::TextField>(2, 2, "x");
        t->setY(8);
        stage->addChild(t);
        renderer.render(*stage);
        const core::Image out = SurfaceUtil::toImage(target);
        EXPECT_EQ(out.at(5, 25) & 0xFFFFFF, 0x000000u);   // outside the viewport: untouched
        EXPECT_EQ(out.at(12, 22) & 0xFFFFFF, 0x0000FFu);  // the stage
        EXPECT_EQ(out.at(71, 22) & 0xFFFFFF, 0xFF0000u);  // the quad at 15 units: 10 + 60 pixels
        EXPECT_EQ(out.at(69, 22) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(out.at(89, 39) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(out.at(89, 41) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(out.at(11, 59) & 0xFFFFFF, 0xFFFFFFu);  // the text's box, rasterised at 4x
        EXPECT_DOUBLE_EQ(rasterScale, 4);
        EXPECT_EQ(renderer.stats().uploads, 1);
        renderer.deviceReset();  // a lost context: everything goes up again
        renderer.render(*stage);
        EXPECT_EQ(renderer.stats().uploads, 1);
        stage->dispose();
    }
    scene::TextField::setRasterizer(nullptr);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

TEST(SdlWindowBackend, KeysOfThePlatform) {
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_ESCAPE), KEY_BACK);
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_AC_BACK), KEY_BACK);
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_SPACE), KEY_SPACE);
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_a), static_cast<std::uint32_t>('A'));
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_RETURN), 13u);
    EXPECT_EQ(SdlWindowBackend::keyCode(SDLK_F13), 0u);
}

TEST(SdlWindowBackend, WindowShowsTheStageAndTurnsInputIntoEvents) {
    // The tests run with SDL's dummy video driver: a window without a screen, software drawing.
    std::string error;
    auto window = SdlWindowBackend::open(120, 90, error);
    ASSERT_NE(window, nullptr) << error;
    window->setKeepFrames(true);
    SdlWindowBackend* w = window.get();
    Runtime runtime(std::move(window));
    runtime.stage().setColor(0x00FF00);
    runtime.stage().setViewPortAndSize({0, 10, 120, 80}, 320, 430);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<std::uint32_t> keys;
    runtime.stage().on<scene::KeyboardEvent>(scene::SceneEvent::KEY_DOWN,
                                             [&](scene::KeyboardEvent& e) { keys.push_back(e.keyCode()); });
    EXPECT_EQ(runtime.run(5), 1);  // closing the window deactivates
    EXPECT_EQ(keys, std::vector<std::uint32_t>{KEY_BACK});
    const core::Image shot = w->screenshot();
    ASSERT_EQ(shot.width, w->windowWidth());
    EXPECT_EQ(shot.at(5, 5) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shot.at(60, 50) & 0xFFFFFF, 0x00FF00u);
    runtime.stage().removeEventListeners();
}

#include "platform/app/NativeStageBinding.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/Sprite.h"

TEST_F(Headless, NativeStageHearsInputFirstAndIsDrawnOnTop) {
    runtime->stage().setViewPortAndSize({0, 0, 480, 720}, 480, 720);
    auto gpu = std::make_shared<scene::Quad>(480, 720, 0x0000FF);
    runtime->stage().addChild(gpu);
    int gpuTouches = 0, nativeDowns = 0;
    gpu->addEventListener(scene::SceneEvent::TOUCH, [&](core::Event&) { ++gpuTouches; });
    {
        NativeStageBinding native(*runtime);
        EXPECT_EQ(NativeStageBinding::current(), &native);
        EXPECT_EQ(native.stage()->stageWidth(), 480);
        auto panel = std::make_shared<canvas::Sprite>();
        panel->graphics().beginFill(0xFF0000);
        panel->graphics().drawRect(0, 0, 100, 50);
        native.stage()->addChild(panel);
        panel->addEventListener(canvas::MouseEvent::MOUSE_DOWN, [&](core::Event&) { ++nativeDowns; });

        feed({PointerDown{20, 20}, PointerUp{20, 20}, PointerDown{300, 300}, PointerUp{300, 300}});
        runtime->runFrame();
        EXPECT_EQ(nativeDowns, 1);
        EXPECT_EQ(gpuTouches, 2);  // began and ended of the press beside the panel
        const core::Image shot = backend->screenshot();
        EXPECT_EQ(shot.at(20, 20) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(shot.at(300, 300) & 0xFFFFFF, 0x0000FFu);
    }
    EXPECT_EQ(NativeStageBinding::current(), nullptr);
    EXPECT_EQ(runtime->router().preHandlerCount(), 0u);
    scene::TextField::setRasterizer(nullptr);
    gpu->dispose();
}

TEST(NativeStageBinding, GpuTextIsDrawnWithTheCanvasLayout) {
    NativeStageBinding::installTextRasterizer();
    const core::Image img =
        scene::TextField::rasterizer()(scene::TextFormat{"Verdana", 20, 0xFFFFFF}, "Please Wait...", 200, 24, 1);
    scene::TextField::setRasterizer(nullptr);
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 24);
    int inked = 0;
    for (std::uint32_t p : img.pixels) inked += (p >> 24) > 128;
    EXPECT_GT(inked, 50);
}

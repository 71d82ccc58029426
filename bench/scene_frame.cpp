// Frame cost of a scene like the game's on the software renderer, and a check that a steady
// frame allocates nothing.
#include <benchmark/benchmark.h>

#include <functional>

#include "platform/app/HeadlessBackend.h"
#include "platform/app/SdlWindowBackend.h"
#include "platform/scene/Button.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/Image.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Stage.h"
#include "platform/scene/TextField.h"
#include "platform/scene/TextureAtlas.h"

#include "CountingAllocator.h"

using namespace platform::scene;

namespace {

struct GameLikeScene {
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Sprite> field = std::make_shared<Sprite>();
    std::shared_ptr<TextureAtlas> atlas;
    std::vector<std::shared_ptr<Image>> onStage;
    int ticks = 0;

    explicit GameLikeScene(std::shared_ptr<Stage> on = std::make_shared<Stage>(320, 430)) : stage(std::move(on)) {
        // A 256 x 256 sheet of eight 32 x 32 panel colours, as the atlas gives them.
        platform::core::Image sheet(256, 256, 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 256; ++x)
                sheet.at(x, y) = 0xFF000000u | (0x203040u * static_cast<unsigned>(x / 32 + 1));
        for (int y = 32; y < 64; ++y)
            for (int x = 0; x < 80; ++x) sheet.at(x, y) = 0xFF808080u;
        atlas = std::make_shared<TextureAtlas>(Texture::fromImage(sheet));
        for (int i = 0; i < 8; ++i) atlas->addRegion("Panel" + std::to_string(i), {i * 32.0, 0, 32, 32});
        atlas->addRegion("__TambriskButton1", {0, 32, 80, 20});

        stage->addChild(field);
        // 300 panels on the stage (a 10 x 30 grid reaching below it) and 600 beyond its right edge.
        for (int i = 0; i < 900; ++i) {
            auto img = std::make_shared<Image>(atlas->getTexture("Panel" + std::to_string(i % 8)));
            const int col = i % 10, row = i / 10;
            img->setX(i < 300 ? col * 32 : 400 + col * 32);
            img->setY(i < 300 ? row * 14 : (row - 30) * 32);
            field->addChild(img);
            if (i < 300) onStage.push_back(img);
        }
        for (int i = 0; i < 30; ++i) {
            auto t = std::make_shared<TextField>(100, 16, "Score " + std::to_string(i), "Verdana", 12, 0xFFFFFF);
            t->setX((i % 3) * 105);
            t->setY((i / 3) * 40);
            stage->addChild(t);
        }
        for (int i = 0; i < 10; ++i) {
            auto b = std::make_shared<Button>(atlas->getTexture("__TambriskButton1"), "Start");
            b->setX(120);
            b->setY(20 + i * 40);
            stage->addChild(b);
        }
        // Players that step on the per-frame event, as the mole and the item pictures do.
        for (int i = 0; i < 20; ++i)
            onStage[static_cast<std::size_t>(i)]->addEventListener(SceneEvent::ENTER_FRAME,
                                                                   [this](platform::core::Event&) { ++ticks; });
    }
    ~GameLikeScene() {
        stage->dispose();
        stage->removeChildren();
    }
    void frame(Renderer& r, int n) {
        field->setX(-(n % 32));  // the field scrolls
        stage->advanceTime(16);
        r.render(*stage);
    }
};

// Text drawn as a filled box: the cost of the text's texture, not of a font engine.
void installBoxText() {
    TextField::setRasterizer([](const TextFormat& f, const std::string&, int w, int h, double scale) {
        return platform::core::Image(static_cast<int>(w * scale), static_cast<int>(h * scale), 0x80000000u | f.color);
    });
}

void BM_SceneFrameSoftware(benchmark::State& state) {
    installBoxText();
    GameLikeScene scene;
    SoftwareRenderer renderer(320, 430);
    for (int i = 0; i < 5; ++i) scene.frame(renderer, i);  // uploads and rasterising happen here
    int n = 0;
    const long before = bench::allocations();
    for (auto _ : state) scene.frame(renderer, ++n);
    const long allocated = bench::allocations() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.counters["quads"] = renderer.stats().quads;
    state.counters["culled"] = renderer.stats().culled;
    state.counters["batches"] = renderer.stats().batches;
    if (allocated != 0) state.SkipWithError("a steady frame allocated");
    TextField::setRasterizer(nullptr);
}
BENCHMARK(BM_SceneFrameSoftware)->Unit(benchmark::kMillisecond);

// A whole presented frame of the same scene on a backend: the stage on a 480 x 645 viewport of a
// 480 x 720 window.
void presentFrames(benchmark::State& state, platform::app::Backend& backend,
                   const std::function<void()>& afterPresent = {}) {
    installBoxText();
    platform::scene::GpuLayer layer;
    {
        GameLikeScene scene(layer.stage());
        layer.stage()->setViewPortAndSize({0, 50, 480, 645}, 320, 430);
        int n = 0;
        for (auto _ : state) {
            scene.field->setX(-(++n % 32));
            layer.stage()->advanceTime(16);
            backend.present(layer, nullptr);
            if (afterPresent) afterPresent();
        }
    }
    TextField::setRasterizer(nullptr);
}

// Composed at 320 x 430 by the software renderer, then scaled once onto the window.
void BM_SceneFrameHeadlessWindow(benchmark::State& state) {
    platform::app::HeadlessBackend backend(480, 720);
    presentFrames(state, backend);
}
BENCHMARK(BM_SceneFrameHeadlessWindow)->Unit(benchmark::kMillisecond);

// The accelerated renderer at the viewport's resolution, where one exists (without a GPU, SDL's
// offscreen driver gives Mesa's software OpenGL).
void BM_SceneFrameAccelerated(benchmark::State& state) {
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    auto window = platform::app::SdlWindowBackend::open(480, 720, error);
    if (!window || !window->accelerated()) {
        error.insert(0, "no accelerated renderer: ");
        state.SkipWithError(error.c_str());
        return;
    }
    // Reading a pixel back waits for the GPU, so the figure is the frame's whole cost and the
    // driver's queue cannot run ahead without bound.
    SDL_Renderer* r = window->sdlRenderer();
    presentFrames(state, *window, [r] {
        std::uint32_t px = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    });
}
BENCHMARK(BM_SceneFrameAccelerated)->Unit(benchmark::kMillisecond);

}  // namespace

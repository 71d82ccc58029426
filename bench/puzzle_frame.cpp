// Frame cost of the running application on the headless software renderer, one frame being the
// flow's update (with the game's step) plus the drawing, at three screen sizes: 320 x 480 (the game
// view drawn at 320 x 430), 480 x 720 and 1080 x 1920 (a tall screen with the bottom banner).
// Three cases: the title left alone; a game whose taps keep breaking groups, so the frames carry hit
// marks, smoke, falling panels and the mole's digging; and dense play, a long game played deep by a
// fixed pattern of taps across the mole's row and the rows under it. Each reports the median and
// the 99th percentile of the frame times and the allocations per frame, and fails when a steady
// frame allocates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Main.h"
#include "platform/app/HeadlessBackend.h"
#include "platform/app/NativeStageBinding.h"
#include "platform/app/Paths.h"
#include "platform/app/Runtime.h"
#include "platform/app/StateRegistry.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Random.h"
#include "platform/core/Timer.h"
#include "platform/store/EncryptedStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/web/RecordingWebBackend.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"

#include "CountingAllocator.h"

namespace fs = std::filesystem;

namespace {

// Taps in the game view's units, put onto the window through the view port.
void tapView(platform::app::Runtime& runtime, double x, double y, std::vector<platform::app::InputEvent>& out) {
    const auto& vp = runtime.layer().stage()->viewPort();
    const double s = vp.width / 320.0;
    out.emplace_back(platform::app::PointerDown{vp.x + x * s, vp.y + y * s});
    out.emplace_back(platform::app::PointerUp{vp.x + x * s, vp.y + y * s});
}

// A tap every six frames on the four panel rows under the surface, column by column.
struct Tapper {
    long next = 0;
    int index = 0;
    void events(platform::app::Runtime& runtime, long frame, std::vector<platform::app::InputEvent>& out) {
        if (frame < next) return;
        next = frame + 6;
        const int col = index % 10;
        const int row = (index / 10) % 4;
        ++index;
        tapView(runtime, col * 32 + 16, 144 + row * 32, out);
    }
};

// Dense play: the four columns nearest the mole, from the row above it down, a tap every four
// frames. With seed 5 the way stays open and the mole falls past 60 m before it is left behind.
struct DenseTapper {
    long next = 260;
    int index = 0;
    void events(platform::app::Runtime& runtime, long frame, std::vector<platform::app::InputEvent>& out) {
        if (frame < next) return;
        next = frame + 4;
        const int col = (index / 5) % 4, row = index % 5;
        ++index;
        tapView(runtime, col * 32 + 16, 80 + row * 32, out);
    }
};

enum class Case { TITLE, DIGGING, DENSE };

void runCase(benchmark::State& state, Case which) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const fs::path dir = fs::temp_directory_path() / ("dolvek-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    platform::app::Paths::setUserDir(dir);
    platform::app::Paths::setDataDir(fs::path(DOLVEK_SOURCE_DIR) / "assets");
    platform::web::WebBackend::install(std::make_shared<platform::web::RecordingWebBackend>());
    platform::audio::AudioMixer::install(platform::audio::AudioMixer::createSilent());
    tambrisk::game::GameScreen::shutdown();
    platform::core::Random::seed(which == Case::DENSE ? 5 : 7);
    {
        platform::app::Runtime runtime(std::make_unique<platform::app::HeadlessBackend>(width, height));
        platform::app::NativeStageBinding binding(runtime);
        auto store = std::make_shared<platform::store::EncryptedStore>(dir / "store");
        auto app = std::make_unique<dolvek::Main>(runtime, binding.stage(), dolvek::Main::LaunchParams{}, store);

        Tapper tapper;
        DenseTapper dense;
        runtime.setInputSource([&](long frame, std::vector<platform::app::InputEvent>& events) {
            if (which == Case::DIGGING) {
                if (frame == 60) tapView(runtime, 160, 120, events);
                else if (frame > 140) tapper.events(runtime, frame, events);
            } else if (which == Case::DENSE) {
                if (frame == 120) tapView(runtime, 160, 120, events);
                else dense.events(runtime, frame, events);
            }
        });
        // The title (and for a game: Start, the fade-in and the digging) before the measured frames.
        const int warm = which == Case::DENSE ? 3000 : 400;
        for (int i = 0; i < warm; ++i) runtime.runFrame();

        std::vector<double> times;
        times.reserve(1u << 20);
        const long before = bench::allocations();
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            runtime.runFrame();
            const auto t1 = std::chrono::steady_clock::now();
            if (times.size() < times.capacity())
                times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        const long allocated = bench::allocations() - before;
        std::sort(times.begin(), times.end());
        auto pct = [&](double p) {
            return times.empty() ? 0.0 : times[std::min(times.size() - 1, static_cast<std::size_t>(p * times.size()))];
        };
        const double perFrame =
            static_cast<double>(allocated) / static_cast<double>(std::max<long>(1, state.iterations()));
        state.counters["median_ms"] = pct(0.5);
        state.counters["p99_ms"] = pct(0.99);
        state.counters["allocs_per_frame"] = perFrame;
        const auto& commands = tambrisk::game::GameScreen::commands;
        if (which != Case::TITLE) {
            // 0 while the game still ran at the last measured frame.
            state.counters["result"] = commands ? commands->lastResult : -1;
            const std::string line = platform::app::StateRegistry::main().pairs();
            const auto at = line.find(" depth=");
            state.counters["depth"] = at == std::string::npos ? -1 : std::atof(line.c_str() + at + 7);
        }
        if (allocated != 0) {
            const std::string why = "a steady frame allocated: " + std::to_string(perFrame) + " per frame (median " +
                                    std::to_string(pct(0.5)) + " ms, p99 " + std::to_string(pct(0.99)) + " ms" +
                                    (which == Case::TITLE ? std::string()
                                                          : ", depth " + std::to_string(state.counters["depth"].value) +
                                                                ", result " + std::to_string(state.counters["result"].value)) +
                                    ")";
            state.SkipWithError(why.c_str());
        }
        app.reset();
    }
    tambrisk::game::GameScreen::shutdown();
    platform::core::TimerService::main().clear();
    platform::tween::TweenManager::main().killAll();
    platform::app::Paths::setUserDir({});
    platform::core::Random::unseed();
    fs::remove_all(dir);
}

void BM_PuzzleTitle(benchmark::State& state) { runCase(state, Case::TITLE); }
void BM_PuzzleFrame(benchmark::State& state) { runCase(state, Case::DIGGING); }
void BM_PuzzleDense(benchmark::State& state) { runCase(state, Case::DENSE); }

void sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1200)->Args({320, 480})->Args({480, 720})->Args({1080, 1920});
}
BENCHMARK(BM_PuzzleTitle)->Apply(sizes);
BENCHMARK(BM_PuzzleFrame)->Apply(sizes);
BENCHMARK(BM_PuzzleDense)->Apply(sizes);

}  // namespace

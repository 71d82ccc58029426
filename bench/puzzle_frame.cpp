// Frame cost of a running digging game: the whole application on the headless software renderer
// (a 320 x 480 screen, so the game view is drawn at 320 x 430), one frame being the flow's update
// with the game's step plus the drawing. Taps keep breaking groups, so the frames carry hit marks,
// smoke, falling panels and the mole's digging. Reports the median and the 99th percentile of the
// frame times and the allocations per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "Main.h"
#include "platform/app/HeadlessBackend.h"
#include "platform/app/NativeStageBinding.h"
#include "platform/app/Paths.h"
#include "platform/app/Runtime.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Random.h"
#include "platform/core/Timer.h"
#include "platform/store/EncryptedStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/web/RecordingWebBackend.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/general/AdManager.h"

#include "CountingAllocator.h"

namespace fs = std::filesystem;

namespace {

// A tap every few frames on the four panel rows under the surface, column by column.
struct Tapper {
    long next = 0;
    int index = 0;
    void events(long frame, std::vector<platform::app::InputEvent>& out) {
        if (frame < next) return;
        next = frame + 6;
        const int col = index % 10;
        const int row = (index / 10) % 4;
        ++index;
        const double x = col * 32 + 16;
        const double y = 50 + 144 + row * 32;
        out.emplace_back(platform::app::PointerDown{x, y});
        out.emplace_back(platform::app::PointerUp{x, y});
    }
};

void BM_PuzzleFrame(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("dolvek-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    platform::app::Paths::setUserDir(dir);
    platform::app::Paths::setDataDir(fs::path(DOLVEK_SOURCE_DIR) / "assets");
    platform::web::WebBackend::install(std::make_shared<platform::web::RecordingWebBackend>());
    platform::audio::AudioMixer::install(platform::audio::AudioMixer::createSilent());
    tambrisk::general::AdManager::resetForTests();
    tambrisk::game::GameScreen::resetForTests();
    platform::core::Random::seed(7);
    {
        platform::app::Runtime runtime(std::make_unique<platform::app::HeadlessBackend>(320, 480));
        platform::app::NativeStageBinding binding(runtime);
        auto store = std::make_shared<platform::store::EncryptedStore>(dir / "store");
        auto app = std::make_unique<dolvek::Main>(runtime, binding.stage(), dolvek::Main::LaunchParams{}, store);

        Tapper tapper;
        bool started = false;
        runtime.setInputSource([&](long frame, std::vector<platform::app::InputEvent>& events) {
            if (frame == 60) {
                events.emplace_back(platform::app::PointerDown{160, 50 + 120});
                events.emplace_back(platform::app::PointerUp{160, 50 + 120});
                started = true;
            } else if (started && frame > 140) {
                tapper.events(frame, events);
            }
        });
        // The title, Start, the fade-in and a first dig before the measured frames.
        for (int i = 0; i < 400; ++i) runtime.runFrame();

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
        state.counters["median_ms"] = pct(0.5);
        state.counters["p99_ms"] = pct(0.99);
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocated) / static_cast<double>(std::max<long>(1, state.iterations()));
        // 0 while the game still ran at the last measured frame.
        const auto& commands = tambrisk::game::GameScreen::commands;
        state.counters["result"] = commands ? commands->lastResult : -1;
        app.reset();
    }
    tambrisk::game::GameScreen::resetForTests();
    tambrisk::general::AdManager::resetForTests();
    platform::core::TimerService::main().clear();
    platform::tween::TweenManager::main().killAll();
    platform::app::Paths::setUserDir({});
    platform::core::Random::unseed();
    fs::remove_all(dir);
}
BENCHMARK(BM_PuzzleFrame)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace

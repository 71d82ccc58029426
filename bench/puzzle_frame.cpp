// Frame cost of the running application (PuzzleRun.h: the title, digging and dense play) at three
// screen sizes: 320 x 480 (the game view drawn at 320 x 430), 480 x 720 and 1080 x 1920 (a tall
// screen with the bottom banner). Each reports the median and the 99th percentile of the frame
// times and the allocations per frame; the frame allocation test holds those at none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "PuzzleRun.h"

namespace {

void runCase(benchmark::State& state, bench::PuzzleCase which) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    bench::PuzzleRun run(which, width, height);
    std::vector<double> times;
    times.reserve(1u << 20);
    const long before = bench::allocations();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run.frame();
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
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) /
                                         static_cast<double>(std::max<long>(1, state.iterations()));
    if (which != bench::PuzzleCase::TITLE) {
        // 0 while the game still ran at the last measured frame.
        state.counters["result"] = run.result();
        state.counters["depth"] = run.depth();
    }
}

void BM_PuzzleTitle(benchmark::State& state) { runCase(state, bench::PuzzleCase::TITLE); }
void BM_PuzzleFrame(benchmark::State& state) { runCase(state, bench::PuzzleCase::DIGGING); }
void BM_PuzzleDense(benchmark::State& state) { runCase(state, bench::PuzzleCase::DENSE); }

void sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1200)->Args({320, 480})->Args({480, 720})->Args({1080, 1920});
}
BENCHMARK(BM_PuzzleTitle)->Apply(sizes);
BENCHMARK(BM_PuzzleFrame)->Apply(sizes);
BENCHMARK(BM_PuzzleDense)->Apply(sizes);

}  // namespace

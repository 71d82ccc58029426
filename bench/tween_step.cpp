// One frame of the tween manager with 1,000 running tweens, and the heap traffic of that frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

#include "CountingAllocator.h"

using namespace platform::tween;

namespace {

struct Sprite {
    double x = 0, y = 0, alpha = 1, scale = 1;
    std::uint32_t color = 0xFFFFFF;
    double getAlpha() const { return alpha; }
    void setAlpha(double v) { alpha = v; }
};

// The four properties cover three ways to bind a value: X and Y by member pointer, ALPHA by a
// getter and setter pair, and TINT by two lambdas over a packed colour.
const Property<Sprite> X(&Sprite::x);
const Property<Sprite> Y(&Sprite::y);
const Property<Sprite> ALPHA(&Sprite::getAlpha, &Sprite::setAlpha);
const Property<Sprite> TINT = Property<Sprite>::color([](const Sprite& s) { return s.color; },
                                                      [](Sprite& s, std::uint32_t c) { s.color = c; });

constexpr int COUNT = 1000;
constexpr double FRAME = 1.0 / 60;

// Endless tweens, so every step is a steady-state step.
void run(benchmark::State& state, TweenManager& tm, long built) {
    // 120 frames of 1/60 s make 2 s. The longest tween of the first benchmark takes 0.5 + 6 * 0.1
    // = 1.1 s and the longest of the second 1.05 s, so both are past their first pass.
    for (int i = 0; i < 120; ++i) tm.advance(FRAME);  // warm up: every loop has wrapped once
    const long before = bench::allocations();
    long steps = 0;
    for (auto _ : state) {
        tm.advance(FRAME);
        ++steps;
    }
    // Taken before the counters are filled, because inserting into that map allocates and would be
    // charged to the steps.
    const long allocs = bench::allocations() - before;
    state.counters["allocs_building"] = static_cast<double>(built);  // shows the counter counts
    state.counters["tweens"] = static_cast<double>(tm.runningCount());
    state.counters["allocs_per_step"] = steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0;
}

void BM_SingleProperty(benchmark::State& state) {
    // Read before the manager exists, so its own allocations count as building, together with
    // those of the sprites and tweens.
    const long start = bench::allocations();
    TweenManager tm;
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < COUNT; ++i) {
        sprites.push_back(std::make_shared<Sprite>());
        const auto e = static_cast<Ease>(i % EASE_COUNT);
        // Durations run from 0.5 s (i % 7 == 0) to 1.1 s (i % 7 == 6), so the tweens turn round in
        // different frames instead of all in one.
        tm.start(to(sprites.back(), X, 300, 0.5 + (i % 7) * 0.1, e).loopForever().yoyo());
    }
    run(state, tm, bench::allocations() - start);
}
BENCHMARK(BM_SingleProperty)->Unit(benchmark::kMicrosecond);

// The shapes the game builds: parallel moves with a fade sequence, colour blinks, drop sequences.
void BM_GameShapes(benchmark::State& state) {
    const long start = bench::allocations();
    TweenManager tm;
    std::vector<std::shared_ptr<Sprite>> sprites;
    long calls = 0;
    for (int i = 0; i < COUNT; ++i) {
        auto s = std::make_shared<Sprite>();
        sprites.push_back(s);
        // The remainder splits the 1,000 tweens into 334 parallel moves, 333 colour blinks and 333
        // drop sequences.
        switch (i % 3) {
            case 0:
                tm.start(parallel(by(s, X, 40, 0.75), by(s, Y, 500, 1.05, Ease::QuadIn),
                                  sequence(to(s, ALPHA, 0.8, 0.3), to(s, ALPHA, 0, 0.75)))
                             .loopForever());
                break;
            case 1: tm.start(sequence(to(s, TINT, 0xBAE5FE, 0.25), to(s, TINT, 0x037ABD, 0.25)).loopForever()); break;
            default:
                // One pass lasts 0.5 + 0.02 + 0.02 + 0.2 = 0.74 s. The call and the move of zero
                // length take no time, so they exercise steps that finish at once.
                tm.start(sequence(wait(0.5), call([&calls] { ++calls; }), wait(0.02), by(s, Y, -1, 0), wait(0.02),
                                  to(s, Y, 0, 0.2, Ease::ElasticOut))
                             .loopForever());
                break;
        }
    }
    run(state, tm, bench::allocations() - start);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_GameShapes)->Unit(benchmark::kMicrosecond);

}  // namespace

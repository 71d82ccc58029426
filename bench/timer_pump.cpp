// The timer service taking many due one-shot calls out in one pump, half of them not yet due.

#include <benchmark/benchmark.h>

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"

namespace {

void BM_PumpDueCalls(benchmark::State& state) {
    platform::core::ScopedManualClock clock;
    auto& service = platform::core::TimerService::main();
    const auto n = state.range(0);
    for (auto _ : state) {
        int ran = 0;
        for (std::int64_t i = 0; i < n; ++i) service.callLater(i % 2 ? 1e9 : 1, [&ran] { ++ran; });
        clock->advance(2);
        service.pump();
        benchmark::DoNotOptimize(ran);
        state.PauseTiming();
        service.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_PumpDueCalls)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/*
 * Holds the one process-wide clock in slot(), where install swaps it and getTimer reads it.
 * ScopedManualClock guards must end in reverse order of creation, since each puts back the clock
 * it found.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <cmath>

#include "platform/codec/Numbers.h"

namespace platform::core {

namespace {
std::shared_ptr<Clock>& slot() {
    // Built on first use, so it is ready even during static initialisation.
    static std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
    return clock;
}
std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// The reference is good only while that clock is still owned, so fetch it anew after an install.
Clock& Clock::current() { return *slot(); }

void Clock::install(std::shared_ptr<Clock> clock) { slot() = clock ? std::move(clock) : std::make_shared<RealClock>(); }

std::int32_t Clock::getTimer() {
    const double ms = std::floor(current().nowMs());
    // Clearing the top bit makes 2147483648 ms read as 0, never as a negative number.
    return static_cast<std::int32_t>(codec::toUint32(ms) & 0x7fffffff);
}

RealClock::RealClock() : _startNs(steadyNs()) {}

double RealClock::nowMs() const { return static_cast<double>(steadyNs() - _startNs) / 1.0e6; }

ScopedManualClock::ScopedManualClock(double startMs)
    : _clock(std::make_shared<ManualClock>(startMs)), _previous(std::shared_ptr<Clock>(slot())) {
    Clock::install(_clock);
}

ScopedManualClock::~ScopedManualClock() { Clock::install(_previous); }

}  // namespace platform::core

#pragma once

#include <cstdint>
#include <memory>

namespace platform::core {

// Milliseconds since start. The program uses real time; tests install a ManualClock and step it,
// so they see exactly what the game does after 0.3 s or 1500 ms.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual double nowMs() const = 0;

    // The clock every part of the program reads.
    static Clock& current();
    static void install(std::shared_ptr<Clock> clock);
    // Whole milliseconds of the clock, kept to 0..2^31-1 (it wraps after about 24.8 days).
    static std::int32_t getTimer();
};

class RealClock final : public Clock {
public:
    RealClock();
    [[nodiscard]] double nowMs() const override;

private:
    std::int64_t _startNs;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double startMs = 0) : _now(startMs) {}
    [[nodiscard]] double nowMs() const override { return _now; }
    void advance(double ms) { _now += ms; }
    void set(double ms) { _now = ms; }

private:
    double _now;
};

// Installs a manual clock for the life of a test and puts the previous clock back afterwards.
class ScopedManualClock {
public:
    explicit ScopedManualClock(double startMs = 0);
    ~ScopedManualClock();
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;
    ManualClock& operator*() { return *_clock; }
    ManualClock* operator->() { return _clock.get(); }

private:
    std::shared_ptr<ManualClock> _clock;
    std::shared_ptr<Clock> _previous;
};

}  // namespace platform::core

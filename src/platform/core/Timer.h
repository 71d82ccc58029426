#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EventDispatcher.h"

namespace platform::core {

// A timer: "timer" after each delay, "timerComplete" after the last of repeatCount
// ticks (0 repeats for ever). Driven by TimerService::pump on the main thread against the clock.
// A running timer is held by the service, so it runs on when its owner lets go of it; stop()
// lets it go.
class Timer : public EventDispatcher {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    static std::shared_ptr<Timer> create(double delayMs, int repeatCount = 0);

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    [[nodiscard]] bool running() const { return _running; }
    [[nodiscard]] int currentCount() const { return _currentCount; }
    [[nodiscard]] double delay() const { return _delay; }
    void setDelay(double ms);
    [[nodiscard]] int repeatCount() const { return _repeatCount; }
    void setRepeatCount(int n) { _repeatCount = n; }

    Timer(double delayMs, int repeatCount);

private:
    friend class TimerService;
    bool fire(double now);

    double _delay;
    int _repeatCount;
    int _currentCount = 0;
    bool _running = false;
    double _due = 0;
};

class TimerService {
public:
    static TimerService& main();

    // Fires every tick that is due by now. A tick is scheduled from the one before, not from the
    // pump, so timers keep their rate; a long stall fires at most kMaxTicksPerPump of one timer.
    void pump();

    // One-shot call after a delay (setTimeout); cancel() with the token stops it.
    ListenerToken callLater(double delayMs, std::function<void()> fn);
    bool cancel(ListenerToken token);

    [[nodiscard]] std::size_t runningCount() const { return _timers.size(); }
    // The clock's time of the next tick or call, infinity when none waits: a loop with nothing
    // else to do may sleep until then.
    [[nodiscard]] double nextDueMs() const;
    // Drops every timer and call: between tests.
    void clear();

    static constexpr int kMaxTicksPerPump = 100;

private:
    friend class Timer;
    void add(const std::shared_ptr<Timer>& timer);
    void remove(Timer* timer);

    struct Call {
        ListenerToken token;
        double due;
        std::function<void()> fn;
    };
    std::vector<std::shared_ptr<Timer>> _timers;
    std::vector<Call> _calls;
    std::vector<std::shared_ptr<Timer>> _scratch;  // pump's snapshot, kept to avoid allocating
    std::vector<Call> _dueCalls;
};

}  // namespace platform::core

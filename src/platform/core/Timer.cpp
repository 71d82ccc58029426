/*
 * Keeps repeating timers and one-shot calls in two lists and does their work from pump(), so
 * nothing fires between pumps. start() works out a due time and enters the timer in the list;
 * pump() reads the clock once, lets the timers catch up to that moment, drops the stopped ones and
 * then runs the calls that are due. Handlers may change both lists meanwhile, which is why pump()
 * works from a copy and moved-out entries.
 */
#include "platform/core/Timer.h"

#include <algorithm>
#include <limits>

#include "platform/core/Clock.h"
#include "platform/core/ErrorBarrier.h"

namespace platform::core {

Timer::Timer(double delayMs, int repeatCount) : _delay(delayMs), _repeatCount(repeatCount) {
    // A delay below 1 ms, or not a number, is 1 ms: a 0 delay would spin.
    if (!(_delay >= 1)) _delay = 1;
}

std::shared_ptr<Timer> Timer::create(double delayMs, int repeatCount) {
    return std::make_shared<Timer>(delayMs, repeatCount);
}

// The count outlives stop(): a timer of 5 repeats stopped after 2 ticks has 3 left when started
// again. Once the count is used up, start() does nothing until reset() or a larger repeatCount.
void Timer::start() {
    if (_running) return;
    if (_repeatCount > 0 && _currentCount >= _repeatCount) return;
    _running = true;
    _due = Clock::current().nowMs() + _delay;
    auto self = std::static_pointer_cast<Timer>(shared_from_this());
    TimerService::main().add(self);
}

void Timer::stop() {
    if (!_running) return;
    _running = false;
    TimerService::main().remove(this);
}

void Timer::reset() {
    stop();
    _currentCount = 0;
}

void Timer::setDelay(double ms) {
    _delay = ms >= 1 ? ms : 1;
    if (_running) _due = Clock::current().nowMs() + _delay;
}

// With a delay of 100 and a tick due at 1000, a pump at 1250 sends three ticks, for 1000, 1100 and
// 1200, and leaves the next due at 1300.
bool Timer::fire(double now) {
    int ticks = 0;
    while (_running && _due <= now && ticks < TimerService::kMaxTicksPerPump) {
        ++ticks;
        ++_currentCount;
        // Moved on before the event goes out, so a handler that calls setDelay() or restarts the
        // timer has the last word on the due time.
        _due += _delay;
        dispatchEventWith(TIMER);
        if (_running && _repeatCount > 0 && _currentCount >= _repeatCount) {
            // Stopped before the event, so a listener can reset() and start() the timer again;
            // start() ignores a running timer.
            stop();
            dispatchEventWith(TIMER_COMPLETE);
        }
    }
    if (_running && _due <= now) _due = now + _delay;  // skip a stall rather than replay it
    return ticks > 0;
}

TimerService& TimerService::main() {
    // Never destroyed: objects held in other statics stop their timers during exit.
    static TimerService* service = new TimerService;
    return *service;
}

void TimerService::add(const std::shared_ptr<Timer>& timer) {
    if (std::find(_timers.begin(), _timers.end(), timer) == _timers.end()) _timers.push_back(timer);
}

void TimerService::remove(Timer* timer) {
    // Only unhook here; the vector may be walked by pump() right now.
    for (auto& t : _timers)
        if (t.get() == timer) t.reset();
}

void TimerService::pump() {
    const double now = Clock::current().nowMs();
    // Walk a snapshot: handlers start and stop timers freely.
    std::vector<std::shared_ptr<Timer>> snapshot;
    // Taking the buffer leaves _scratch empty, so a handler that runs pump() itself does not
    // overwrite the list walked here.
    snapshot.swap(_scratch);
    snapshot.clear();
    for (auto& t : _timers)
        if (t) snapshot.push_back(t);
    for (auto& t : snapshot)
        if (t->_running) t->fire(now);
    snapshot.clear();
    _scratch.swap(snapshot);
    std::erase_if(_timers, [](const std::shared_ptr<Timer>& t) { return !t || !t->_running; });

    if (!_calls.empty()) {
        std::vector<Call> due;
        due.swap(_dueCalls);
        due.clear();
        // One pass: the calls not yet due close up behind, in their order.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _calls.size(); ++i) {
            if (_calls[i].due <= now) {
                due.push_back(std::move(_calls[i]));
            } else {
                if (kept != i) _calls[kept] = std::move(_calls[i]);
                ++kept;
            }
        }
        _calls.erase(_calls.begin() + static_cast<std::ptrdiff_t>(kept), _calls.end());
        std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) { return a.due < b.due; });
        // These calls have left _calls, so a function that uses callLater(), even with no delay,
        // adds to a later pump, and cancel() no longer finds the calls of this batch.
        for (auto& c : due) ErrorBarrier::run("timer", [&] { c.fn(); });
        due.clear();
        _dueCalls.swap(due);
    }
}

double TimerService::nextDueMs() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& t : _timers)
        if (t && t->_running) next = std::min(next, t->_due);
    for (const auto& c : _calls) next = std::min(next, c.due);
    return next;
}

ListenerToken TimerService::callLater(double delayMs, std::function<void()> fn) {
    if (!fn) return NO_LISTENER;
    const ListenerToken token = nextListenerToken();
    _calls.push_back({token, Clock::current().nowMs() + (delayMs > 0 ? delayMs : 0), std::move(fn)});
    return token;
}

bool TimerService::cancel(ListenerToken token) {
    auto it = std::find_if(_calls.begin(), _calls.end(), [&](const Call& c) { return c.token == token; });
    if (it == _calls.end()) return false;
    _calls.erase(it);
    return true;
}

void TimerService::clear() {
    // A timer still marked as running would ignore its next start().
    for (auto& t : _timers)
        if (t) t->_running = false;
    _timers.clear();
    _calls.clear();
}

}  // namespace platform::core

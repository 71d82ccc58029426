/*
 * Sends injected sensor readings to the listeners, no closer together than the requested interval.
 */
#include "platform/app/Accelerometer.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Clock.h"

namespace platform::app {

void Accelerometer::setRequestedUpdateInterval(double ms) {
    // NaN needs its own test, since NaN < 0 is false.
    if (std::isnan(ms) || ms < 0) throw std::invalid_argument("Error #2004: One of the parameters is invalid.");
    _interval = ms;
}

bool Accelerometer::inject(double x, double y, double z) {
    const double now = core::Clock::current().nowMs();
    // A dropped reading leaves _lastSent alone: with an interval of 100, readings at 0, 60 and 110
    // send the first and the third.
    if (_sentAny && now - _lastSent < _interval) return false;
    _sentAny = true;
    _lastSent = now;
    AccelerometerEvent e(now, x, y, z);
    dispatchEvent(e);
    return true;
}

}  // namespace platform::app

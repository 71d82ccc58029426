#pragma once

#include <memory>

#include "platform/core/Event.h"
#include "platform/core/EventDispatcher.h"

namespace platform::app {

// One reading of the sensor, in g along the device's axes.
class AccelerometerEvent : public core::Event {
public:
    static constexpr const char* UPDATE = "update";

    AccelerometerEvent(double timestamp_, double x, double y, double z)
        : Event(UPDATE), timestamp(timestamp_), accelerationX(x), accelerationY(y), accelerationZ(z) {}

    double timestamp;
    double accelerationX;
    double accelerationY;
    double accelerationZ;
};

// The desktop has no accelerometer: this stand-in keeps the interval asked for and sends the
// readings a test or a script injects, at most one per interval as a sensor would.
class Accelerometer : public core::EventDispatcher {
public:
    static constexpr double kDefaultIntervalMs = 100;

    static bool isSupported() { return false; }

    void setRequestedUpdateInterval(double ms);
    [[nodiscard]] double requestedUpdateInterval() const { return _interval; }

    // A reading; sent as "update" unless the last one sent is less than an interval old.
    // Answers whether it was sent.
    bool inject(double x, double y, double z);

private:
    double _interval = kDefaultIntervalMs;
    double _lastSent = 0;
    bool _sentAny = false;
};

}  // namespace platform::app

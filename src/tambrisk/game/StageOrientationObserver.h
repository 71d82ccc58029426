#pragma once

#include <memory>
#include <string>

#include "platform/app/Accelerometer.h"
#include "platform/app/DeviceOrientation.h"
#include "platform/core/EventDispatcher.h"

namespace tambrisk::game {

// Turns accelerometer updates into the stage's orientation-change events: each update reads the
// device orientation and reports a change from the last one reported; a device lying flat
// (undetermined orientation) reports nothing.
class StageOrientationObserver : public platform::core::EventDispatcher {
public:
    static constexpr double kUpdateIntervalMs = 1500;

    explicit StageOrientationObserver(
        std::shared_ptr<platform::app::DeviceOrientation> stage = platform::app::DeviceOrientation::current());
    ~StageOrientationObserver() override;

    // Reports the device orientation now, changed or not.
    void updateOrientation();

    [[nodiscard]] const std::shared_ptr<platform::app::Accelerometer>& accelerometer() const { return _accelerometer; }
    [[nodiscard]] const std::string& lastOrientation() const { return _lastOrientation; }

private:
    void onAccelerometerUpdate();
    void send(const std::string& before, const std::string& after);

    std::shared_ptr<platform::app::DeviceOrientation> _stage;
    std::shared_ptr<platform::app::Accelerometer> _accelerometer;
    platform::core::ListenerToken _token = platform::core::NO_LISTENER;
    std::string _lastOrientation;
};

}  // namespace tambrisk::game

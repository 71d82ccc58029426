/*
 * Remembers the last orientation read from the stage and sends an ORIENTATION_CHANGE event holding
 * the old and the new value. The constructor takes the starting value and subscribes to the
 * accelerometer, whose updates serve as a clock only: the orientation itself comes from the stage.
 * The periodic path filters what it reads and updateOrientation() does not; both end in send().
 */
#include "tambrisk/game/StageOrientationObserver.h"

#include <stdexcept>

#include "platform/app/StageOrientationEvent.h"

namespace tambrisk::game {

using platform::app::DeviceOrientation;
using platform::app::StageOrientationEvent;

StageOrientationObserver::StageOrientationObserver(std::shared_ptr<DeviceOrientation> stage)
    : _stage(std::move(stage)), _accelerometer(std::make_shared<platform::app::Accelerometer>()) {
    if (!_stage) throw std::invalid_argument("Error #2007: Parameter stage must be non-null.");
    _lastOrientation = _stage->deviceOrientation();
    _accelerometer->setRequestedUpdateInterval(kUpdateIntervalMs);
    // The accelerometer is ours and the subscription ends with us, so a plain pointer is safe.
    _token = _accelerometer->addEventListener(platform::app::AccelerometerEvent::UPDATE,
                                              [this](platform::core::Event&) { onAccelerometerUpdate(); });
}

StageOrientationObserver::~StageOrientationObserver() { _accelerometer->removeEventListener(_token); }

void StageOrientationObserver::onAccelerometerUpdate() {
    const std::string now = _stage->deviceOrientation();
    // An unknown reading leaves the last orientation alone, so A, unknown, A sends nothing and A,
    // unknown, B sends one event from A to B.
    if (now == DeviceOrientation::UNKNOWN || now == _lastOrientation) return;
    const std::string before = _lastOrientation;
    // Stored before sending, so a listener that asks lastOrientation() already gets the new value.
    _lastOrientation = now;
    send(before, now);
}

void StageOrientationObserver::updateOrientation() {
    const std::string before = _lastOrientation;
    const std::string now = _stage->deviceOrientation();
    _lastOrientation = now;
    send(before, now);
}

void StageOrientationObserver::send(const std::string& before, const std::string& after) {
    StageOrientationEvent e(StageOrientationEvent::ORIENTATION_CHANGE, false, false, before, after);
    dispatchEvent(e);
}

}  // namespace tambrisk::game

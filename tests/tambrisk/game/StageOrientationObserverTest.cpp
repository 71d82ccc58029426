/*
 * Drives a StageOrientationObserver from a hand-set device orientation and a manual clock, and
 * records the orientation changes it sends. A test sets the orientation on the shared device, then
 * tick() moves the clock and feeds the accelerometer a sample; an accepted sample makes the
 * observer compare the device with the orientation it last stored. Time starts at 1000 ms and is
 * moved by tick(), so the spacing of samples is exact.
 */
#include "tambrisk/game/StageOrientationObserver.h"

#include <gtest/gtest.h>

#include "platform/app/StageOrientationEvent.h"
#include "platform/core/Clock.h"

using platform::app::DeviceOrientation;
using platform::app::StageOrientationEvent;
using tambrisk::game::StageOrientationObserver;

namespace {
// Plain copies of the event's values, because the listener gets the event by reference; the
// defaulted comparison checks a whole record at once.
struct Change {
    std::string before, after;
    bool bubbles, cancelable;
    bool operator==(const Change&) const = default;
};

struct ObserverTest : ::testing::Test {
    platform::core::ScopedManualClock clock{1000};
    std::shared_ptr<DeviceOrientation> device = std::make_shared<DeviceOrientation>();
    std::shared_ptr<StageOrientationObserver> observer = std::make_shared<StageOrientationObserver>(device);
    std::vector<Change> changes;

    void SetUp() override {
        observer->on<StageOrientationEvent>(
            StageOrientationEvent::ORIENTATION_CHANGE, [this](StageOrientationEvent& e) {
                changes.push_back({e.beforeOrientation, e.afterOrientation, e.bubbles(), e.cancelable()});
            });
    }
    // Returns whether the sensor took the sample. The clock moves first, because acceptance
    // depends on the time since the last accepted sample: after one at 1000, a sample at 2499 is
    // refused and one at 2500 passes.
    bool tick(double ms) {
        clock->advance(ms);
        return observer->accelerometer()->inject(0, 0, 1);
    }
};
}  // namespace

TEST_F(ObserverTest, AsksForUpdatesEvery1500Ms) {
    EXPECT_EQ(observer->accelerometer()->requestedUpdateInterval(), 1500);
    EXPECT_EQ(observer->lastOrientation(), DeviceOrientation::DEFAULT);
    EXPECT_FALSE(platform::app::Accelerometer::isSupported());
}

TEST_F(ObserverTest, FlatDeviceSendsNothing) {
    device->setDeviceOrientation(DeviceOrientation::UNKNOWN);
    EXPECT_TRUE(tick(0));
    EXPECT_TRUE(tick(1500));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(observer->lastOrientation(), DeviceOrientation::DEFAULT);
}

TEST_F(ObserverTest, TurningTheDeviceSendsOneChangeAtTheNextUpdate) {
    EXPECT_TRUE(tick(0));
    device->setDeviceOrientation(DeviceOrientation::ROTATED_LEFT);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(tick(1499));  // the sensor is not due yet
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(tick(1));
    EXPECT_EQ(changes, (std::vector<Change>{{"default", "rotatedLeft", false, false}}));
    EXPECT_TRUE(tick(1500));
    EXPECT_EQ(changes.size(), 1u);
    // Lying flat in between does not count as a change back.
    device->setDeviceOrientation(DeviceOrientation::UNKNOWN);
    tick(1500);
    device->setDeviceOrientation(DeviceOrientation::ROTATED_LEFT);
    tick(1500);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(ObserverTest, UpdateOrientationSendsEvenWithoutChange) {
    observer->updateOrientation();
    device->setDeviceOrientation(DeviceOrientation::UPSIDE_DOWN);
    observer->updateOrientation();
    EXPECT_EQ(changes,
              (std::vector<Change>{{"default", "default", false, false}, {"default", "upsideDown", false, false}}));
    EXPECT_EQ(observer->lastOrientation(), DeviceOrientation::UPSIDE_DOWN);
    // The explicit call has already stored upsideDown, so this sample finds nothing new and the
    // count stays at 2.
    tick(0);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ObserverTest, AccelerometerOutlivingTheObserverIsHarmless) {
    auto sensor = observer->accelerometer();
    observer.reset();
    EXPECT_TRUE(sensor->inject(0, 0, 1));
    // The test's own pointer keeps the sensor alive; the observer must have taken its listener off
    // when it went.
    EXPECT_EQ(sensor->listenerCount(), 0u);
    EXPECT_THROW(sensor->setRequestedUpdateInterval(-1), std::invalid_argument);
}

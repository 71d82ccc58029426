#pragma once

#include <memory>
#include <string>

namespace platform::app {

// The orientation the device reports to the stage, as one of the texts below. The desktop has no
// sensor: its device stays upright ("default") unless a test or a script sets another value.
class DeviceOrientation {
public:
    static constexpr const char* DEFAULT = "default";
    static constexpr const char* ROTATED_LEFT = "rotatedLeft";
    static constexpr const char* ROTATED_RIGHT = "rotatedRight";
    static constexpr const char* UPSIDE_DOWN = "upsideDown";
    // Lying flat, or the orientation cannot be told.
    static constexpr const char* UNKNOWN = "unknown";

    [[nodiscard]] const std::string& deviceOrientation() const { return _value; }
    void setDeviceOrientation(std::string value) { _value = std::move(value); }

    // The stage's source, shared by everything that asks the stage.
    static const std::shared_ptr<DeviceOrientation>& current();

private:
    std::string _value = DEFAULT;
};

}  // namespace platform::app

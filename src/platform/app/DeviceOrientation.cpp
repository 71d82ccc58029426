/*
 * Holds one process-wide orientation object, created on the first call and shared by its callers.
 */
#include "platform/app/DeviceOrientation.h"

namespace platform::app {

const std::shared_ptr<DeviceOrientation>& DeviceOrientation::current() {
    static const std::shared_ptr<DeviceOrientation> device = std::make_shared<DeviceOrientation>();
    return device;
}

}  // namespace platform::app

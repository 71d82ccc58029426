#pragma once

namespace platform::web {

// A rectangle on the native stage, in device pixels.
struct ViewRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const ViewRect&) const = default;
};

}  // namespace platform::web

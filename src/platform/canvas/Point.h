#pragma once

namespace platform::canvas {

// A point of the classic display list, in the coordinates of whoever holds it.
struct Point {
    double x = 0;
    double y = 0;
};

}  // namespace platform::canvas

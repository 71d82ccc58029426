#pragma once

#include "platform/canvas/Point.h"

namespace platform::canvas {

// An axis-aligned rectangle by its top-left corner and size.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    [[nodiscard]] double left() const { return x; }
    [[nodiscard]] double top() const { return y; }
    [[nodiscard]] double right() const { return x + width; }
    [[nodiscard]] double bottom() const { return y + height; }
    [[nodiscard]] bool isEmpty() const { return !(width > 0) || !(height > 0); }
    // Left and top edges inside, right and bottom edges outside.
    [[nodiscard]] bool contains(double px, double py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    [[nodiscard]] Rectangle intersection(const Rectangle& o) const;
    // The smallest rectangle holding both; an empty one does not count.
    [[nodiscard]] Rectangle unionWith(const Rectangle& o) const;
    bool operator==(const Rectangle&) const = default;
};

}  // namespace platform::canvas

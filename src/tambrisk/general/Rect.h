#pragma once

#include <cstdint>
#include <memory>

#include "platform/canvas/Rectangle.h"
#include "tambrisk/general/IntPoint.h"

namespace platform::core {
class ByteArray;
}

namespace tambrisk::general {

// An integer rectangle by its edges (right and bottom just outside), also used as four margins.
// Every value stored becomes a signed 32-bit integer: a fraction is cut toward zero and sums that
// leave the range wrap modulo 2^32.
class Rect {
public:
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    Rect() = default;
    explicit Rect(double left, double top = 0, double right = 0, double bottom = 0);

    static Rect Bounds(double x, double y, double width, double height);

    void assign(const Rect& r);
    [[nodiscard]] std::shared_ptr<Rect> clone() const { return std::make_shared<Rect>(*this); }
    void setRect(double left, double top, double right, double bottom);
    void setBounds(double x, double y, double width, double height);
    // Four int32 in the stream's byte order; a short stream throws its end-of-data error.
    void readFromByteArray(platform::core::ByteArray& bytes);

    [[nodiscard]] std::int32_t getWidth() const;
    [[nodiscard]] std::int32_t getHeight() const;
    void setWidth(double width);
    void setHeight(double height);
    void offset(double dx, double dy);

    // Writes the overlap into out and answers true; leaves out alone when there is none.
    [[nodiscard]] bool intersect(Rect& out, const Rect& r) const;
    // Becomes the overlap and answers true; unchanged when there is none.
    bool intersects(const Rect& r);
    // Grows to hold r as well; an empty one adds nothing. The underscore because union is a C++ keyword.
    void union_(const Rect& r);

    [[nodiscard]] bool isEmpty() const { return getWidth() <= 0 || getHeight() <= 0; }
    [[nodiscard]] bool isEqual(const Rect& r) const {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    // The platform's real-valued rectangle: x = left, y = top, width, height.
    [[nodiscard]] platform::canvas::Rectangle getRectangle() const;
    [[nodiscard]] bool ptIn(const IntPoint& p) const {
        return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    }

private:
    [[nodiscard]] bool overlaps(const Rect& r) const {
        return left < r.right && right > r.left && top < r.bottom && bottom > r.top;
    }
};

}  // namespace tambrisk::general

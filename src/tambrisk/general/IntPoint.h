#pragma once

#include <cstdint>
#include <memory>

namespace tambrisk::general {

// An integer point; every value stored becomes a signed 32-bit integer (fraction cut toward zero).
class IntPoint {
public:
    std::int32_t x = 0;
    std::int32_t y = 0;

    IntPoint() = default;
    explicit IntPoint(double x, double y = 0);

    void assign(const IntPoint& p);
    [[nodiscard]] bool equals(const IntPoint& p) const { return x == p.x && y == p.y; }
    void setXY(double x, double y);
    [[nodiscard]] std::shared_ptr<IntPoint> clone() const { return std::make_shared<IntPoint>(*this); }
    void swap(IntPoint& p);
};

}  // namespace tambrisk::general

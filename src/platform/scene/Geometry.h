#pragma once

#include <algorithm>
#include <cmath>

namespace platform::scene {

struct Point {
    double x = 0;
    double y = 0;
};

// x, y, width, height; right and bottom edges lie outside.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    [[nodiscard]] double right() const { return x + width; }
    [[nodiscard]] double bottom() const { return y + height; }
    [[nodiscard]] bool isEmpty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] bool contains(double px, double py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    [[nodiscard]] bool intersects(const Rectangle& r) const {
        return x < r.right() && right() > r.x && y < r.bottom() && bottom() > r.y;
    }
    // The smallest rectangle holding both; an empty operand counts as absent.
    [[nodiscard]] Rectangle unionWith(const Rectangle& r) const {
        if (width <= 0 && height <= 0 && x == 0 && y == 0) return r;
        const double l = std::min(x, r.x), t = std::min(y, r.y);
        return {l, t, std::max(right(), r.right()) - l, std::max(bottom(), r.bottom()) - t};
    }
    bool operator==(const Rectangle&) const = default;
};

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    [[nodiscard]] Point transform(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    [[nodiscard]] Point transform(Point p) const { return transform(p.x, p.y); }

    // this, then m: (m * this) applied to a point.
    [[nodiscard]] Matrix then(const Matrix& m) const {
        return {m.a * a + m.c * b, m.b * a + m.d * b,          m.a * c + m.c * d,
                m.b * c + m.d * d, m.a * tx + m.c * ty + m.tx, m.b * tx + m.d * ty + m.ty};
    }

    // A singular matrix inverts to one that maps everything onto its translation's inverse.
    [[nodiscard]] Matrix inverted() const {
        const double det = a * d - b * c;
        if (det == 0 || !std::isfinite(det)) return {1, 0, 0, 1, -tx, -ty};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }

    // The bounds of a transformed rectangle.
    [[nodiscard]] Rectangle transformRect(const Rectangle& r) const {
        const Point p0 = transform(r.x, r.y), p1 = transform(r.right(), r.y), p2 = transform(r.x, r.bottom()),
                    p3 = transform(r.right(), r.bottom());
        const double l = std::min({p0.x, p1.x, p2.x, p3.x}), t = std::min({p0.y, p1.y, p2.y, p3.y});
        return {l, t, std::max({p0.x, p1.x, p2.x, p3.x}) - l, std::max({p0.y, p1.y, p2.y, p3.y}) - t};
    }
};

}  // namespace platform::scene

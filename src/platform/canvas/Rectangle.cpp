/*
 * Overlap and union of two rectangles, worked out from their edges; both treat a rectangle without
 * area as nothing.
 */
#include "platform/canvas/Rectangle.h"

#include <algorithm>

namespace platform::canvas {

Rectangle Rectangle::intersection(const Rectangle& o) const {
    const double l = std::max(left(), o.left());
    const double t = std::max(top(), o.top());
    const double r = std::min(right(), o.right());
    const double b = std::min(bottom(), o.bottom());
    // Rectangles that merely touch share no area and give the default one at 0, 0.
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
}

Rectangle Rectangle::unionWith(const Rectangle& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    const double l = std::min(left(), o.left());
    const double t = std::min(top(), o.top());
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

}  // namespace platform::canvas

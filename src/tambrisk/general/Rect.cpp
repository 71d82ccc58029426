/*
 * Keeps the four edges as signed 32-bit integers while callers pass real numbers; each stored edge
 * goes through toInt32 or is copied from an edge already converted. Width and height are derived
 * from the edges, so setting a size moves only right or bottom. isEmpty judges those derived
 * sizes, and union_ relies on it to decide which side counts.
 */
#include "tambrisk/general/Rect.h"

#include <algorithm>

#include "platform/codec/Numbers.h"
#include "platform/core/ByteArray.h"

namespace tambrisk::general {

using platform::codec::toInt32;

Rect::Rect(double l, double t, double r, double b)
    : left(toInt32(l)), top(toInt32(t)), right(toInt32(r)), bottom(toInt32(b)) {}

Rect Rect::Bounds(double x, double y, double width, double height) {
    Rect r;
    r.setBounds(x, y, width, height);
    return r;
}

void Rect::assign(const Rect& r) { *this = r; }

void Rect::setRect(double l, double t, double r, double b) {
    left = toInt32(l);
    top = toInt32(t);
    right = toInt32(r);
    bottom = toInt32(b);
}

void Rect::setBounds(double x, double y, double width, double height) {
    left = toInt32(x);
    top = toInt32(y);
    // The sum is taken before the fraction is cut: x 0.6 with width 0.6 gives left 0 and right 1,
    // although the width alone would cut to 0.
    right = toInt32(x + width);
    bottom = toInt32(y + height);
}

void Rect::readFromByteArray(platform::core::ByteArray& bytes) {
    // Read all four before storing, so a short stream leaves the rectangle as it was.
    const std::int32_t l = bytes.readInt();
    const std::int32_t t = bytes.readInt();
    const std::int32_t r = bytes.readInt();
    const std::int32_t b = bytes.readInt();
    left = l;
    top = t;
    right = r;
    bottom = b;
}

// Subtracting as double avoids signed overflow. A span beyond the int32 range wraps: right
// 2000000000 and left -2000000000 give -294967296, which isEmpty counts as empty.
std::int32_t Rect::getWidth() const { return toInt32(static_cast<double>(right) - left); }
std::int32_t Rect::getHeight() const { return toInt32(static_cast<double>(bottom) - top); }
void Rect::setWidth(double width) { right = toInt32(left + width); }
void Rect::setHeight(double height) { bottom = toInt32(top + height); }

platform::canvas::Rectangle Rect::getRectangle() const {
    return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(getWidth()),
            static_cast<double>(getHeight())};
}

void Rect::offset(double dx, double dy) {
    // Each edge is cut separately, so a fractional move can change the size: left -1 and right 3
    // moved by 0.5 become 0 and 3.
    left = toInt32(left + dx);
    right = toInt32(right + dx);
    top = toInt32(top + dy);
    bottom = toInt32(bottom + dy);
}

bool Rect::intersect(Rect& out, const Rect& r) const {
    // Edges that only touch do not overlap: 0..10 and 10..20 share no column.
    if (!overlaps(r)) return false;
    Rect o;
    o.left = std::max(left, r.left);
    o.top = std::max(top, r.top);
    o.right = std::min(right, r.right);
    o.bottom = std::min(bottom, r.bottom);
    out = o;
    return true;
}

bool Rect::intersects(const Rect& r) { return intersect(*this, r); }

void Rect::union_(const Rect& r) {
    if (r.isEmpty()) return;
    // Without this case a default rectangle would drag the union to the origin, turning 10..20
    // into 0..20.
    if (isEmpty()) {
        *this = r;
        return;
    }
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
}

}  // namespace tambrisk::general

/*
 * Passes every incoming double through toInt32 before storing it, while assign and swap move
 * integers that are already converted and need no second conversion.
 */
#include "tambrisk/general/IntPoint.h"

#include <utility>

#include "platform/codec/Numbers.h"

namespace tambrisk::general {

using platform::codec::toInt32;

IntPoint::IntPoint(double x_, double y_) : x(toInt32(x_)), y(toInt32(y_)) {}

void IntPoint::assign(const IntPoint& p) {
    x = p.x;
    y = p.y;
}

void IntPoint::setXY(double x_, double y_) {
    x = toInt32(x_);
    y = toInt32(y_);
}

void IntPoint::swap(IntPoint& p) {
    std::swap(x, p.x);
    std::swap(y, p.y);
}

}  // namespace tambrisk::general

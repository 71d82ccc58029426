/*
 * Recolours straight-alpha pixels channel by channel and folds nested transforms into one, so a
 * pixel is computed once however deep the nesting. Clamping happens only when a value is turned
 * into a byte; the stored multipliers and offsets are unbounded.
 */
#include "platform/canvas/ColorTransform.h"

#include <algorithm>
#include <cmath>

namespace platform::canvas {

namespace {
std::uint32_t channel(double v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 255) return 255;
    // The fraction is cut off, not rounded: 127.5 gives 127.
    return static_cast<std::uint32_t>(v);
}
std::uint32_t offsetByte(double v) { return channel(v) & 0xff; }
}  // namespace

std::uint32_t ColorTransform::color() const {
    return (offsetByte(redOffset) << 16) | (offsetByte(greenOffset) << 8) | offsetByte(blueOffset);
}

void ColorTransform::setColor(std::uint32_t rgb) {
    // Alpha's multiplier and offset stay, so a tinted picture keeps its transparency.
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xff;
    greenOffset = (rgb >> 8) & 0xff;
    blueOffset = rgb & 0xff;
}

void ColorTransform::concat(const ColorTransform& s) {
    // Offsets go first because they need the old multipliers. With x 0.5 + 10 here and x 2 + 20 in
    // s, the result is x 1 + 20: 100 becomes 120, as does 220 x 0.5 + 10.
    redOffset += redMultiplier * s.redOffset;
    greenOffset += greenMultiplier * s.greenOffset;
    blueOffset += blueMultiplier * s.blueOffset;
    alphaOffset += alphaMultiplier * s.alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

bool ColorTransform::isIdentity() const { return *this == ColorTransform(); }

std::uint32_t ColorTransform::apply(std::uint32_t p) const {
    if (isIdentity()) return p;
    const std::uint32_t a = channel(((p >> 24) & 0xff) * alphaMultiplier + alphaOffset);
    const std::uint32_t r = channel(((p >> 16) & 0xff) * redMultiplier + redOffset);
    const std::uint32_t g = channel(((p >> 8) & 0xff) * greenMultiplier + greenOffset);
    const std::uint32_t b = channel((p & 0xff) * blueMultiplier + blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace platform::canvas

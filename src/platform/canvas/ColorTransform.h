#pragma once

#include <cstdint>

namespace platform::canvas {

// A colour transform: each channel becomes channel x multiplier + offset, clamped to
// 0..255; applied to straight (not premultiplied) colours.
class ColorTransform {
public:
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm),
          greenMultiplier(gm),
          blueMultiplier(bm),
          alphaMultiplier(am),
          redOffset(ro),
          greenOffset(go),
          blueOffset(bo),
          alphaOffset(ao) {}

    // The colour as 0xRRGGBB from the offsets; setting it zeroes the colour multipliers.
    [[nodiscard]] std::uint32_t color() const;
    void setColor(std::uint32_t rgb);
    // Applying the result equals applying second first and then this transform.
    void concat(const ColorTransform& second);
    [[nodiscard]] bool isIdentity() const;
    [[nodiscard]] std::uint32_t apply(std::uint32_t argb) const;
    bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform::canvas

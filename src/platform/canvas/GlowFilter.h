#pragma once

#include <cstdint>

#include "platform/canvas/BitmapFilter.h"

namespace platform::canvas {

// A glow: the object's alpha blurred (by blurX and blurY units, quality passes of a
// box blur), multiplied by strength and painted in colour under the object (outer), or inside
// its edges over it (inner); knockout leaves the glow alone.
class GlowFilter : public BitmapFilter {
public:
    explicit GlowFilter(std::uint32_t color_ = 0xFF0000, double alpha_ = 1, double blurX_ = 6, double blurY_ = 6,
                        double strength_ = 2, int quality_ = 1, bool inner_ = false, bool knockout_ = false)
        : color(color_),
          alpha(alpha_),
          blurX(blurX_),
          blurY(blurY_),
          strength(strength_),
          quality(quality_),
          inner(inner_),
          knockout(knockout_) {}

    std::uint32_t color;
    double alpha;
    double blurX;
    double blurY;
    double strength;
    int quality;
    bool inner;
    bool knockout;

    void apply(CairoSurface& pixels, double scale) const override;
    [[nodiscard]] std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<GlowFilter>(*this); }
};

}  // namespace platform::canvas

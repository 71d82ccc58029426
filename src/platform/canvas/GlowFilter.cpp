/*
 * Paints a glow into a surface's premultiplied ARGB pixels in place. The alpha channel is first
 * copied to a mask and blurred, then each pixel is mixed with the glow colour in proportion to its
 * mask value. Because the mask is complete before any pixel is written, overwriting rows does not
 * disturb the glow of later ones.
 */
#include "platform/canvas/GlowFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas/BoxBlur.h"
#include "platform/canvas/CairoSurface.h"
#include "platform/codec/Numbers.h"

namespace platform::canvas {

namespace {
// Half the blur width in device pixels, at most 1000: a blur of 6 at scale 2 gives 6.
int radiusOf(double blur, double scale) {
    const double r = std::clamp(blur, 0.0, 255.0) * scale / 2;
    return codec::toInt32(std::round(std::min(r, 1000.0)));
}
}  // namespace

void GlowFilter::apply(CairoSurface& s, double scale) const {
    const int w = s.width(), h = s.height();
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = s.row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t a = static_cast<std::uint8_t>(row[x] >> 24);
            // An inner glow spreads from the transparent area inwards, hence the inverted alpha.
            mask[static_cast<std::size_t>(y) * w + x] = inner ? static_cast<std::uint8_t>(255 - a) : a;
        }
    }
    BoxBlur::blur(mask, w, h, radiusOf(blurX, scale), radiusOf(blurY, scale), std::clamp(quality, 1, 15));
    const double k = std::clamp(alpha, 0.0, 1.0);
    const double st = std::max(0.0, strength);
    const double cr = (color >> 16) & 0xff, cg = (color >> 8) & 0xff, cb = color & 0xff;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = s.row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const double oa = (p >> 24) / 255.0;
            // Strength saturates before alpha applies: mask 128 at strength 2 reaches 1, so alpha
            // 0.5 gives 0.5.
            double g = std::min(1.0, mask[static_cast<std::size_t>(y) * w + x] / 255.0 * st) * k;
            if (inner) g *= oa;  // inside the object's edges only
            auto comp = [&](int shift, double glowC) {
                const double o = (p >> shift) & 0xff;  // premultiplied
                const double gl = glowC * g;
                double v;
                if (inner)
                    v = knockout ? gl : gl + o * (1 - g);
                else
                    v = knockout ? gl * (1 - oa) : o + gl * (1 - oa);
                return codec::toUint32(std::round(std::clamp(v, 0.0, 255.0)));
            };
            const std::uint32_t a = comp(24, 255.0);
            std::uint32_t r = comp(16, cr), gg = comp(8, cg), b = comp(0, cb);
            // Premultiplied colour may not exceed alpha.
            r = std::min(r, a);
            gg = std::min(gg, a);
            b = std::min(b, a);
            row[x] = (a << 24) | (r << 16) | (gg << 8) | b;
        }
    }
    // Cairo must be told that pixels were changed without it.
    cairo_surface_mark_dirty(s.surface());
}

}  // namespace platform::canvas

#pragma once

#include <memory>

namespace platform::canvas {

class CairoSurface;

// A filter on a display object: it works on the object's rendered, premultiplied pixels.
class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    // scale: device pixels per unit of the object, so blurs keep their size in units.
    virtual void apply(CairoSurface& pixels, double scale) const = 0;
    [[nodiscard]] virtual std::shared_ptr<BitmapFilter> clone() const = 0;
};

}  // namespace platform::canvas

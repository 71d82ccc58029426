/*
 * Draws a display object onto a fresh Cairo surface and hands the pixels back as an image.
 * fromOrigin and wholeDrawing differ in the area they choose; both size it with pixels and render
 * it through draw. bitmapFrom builds on fromOrigin at scale 1.
 */
#include "platform/canvas/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/CairoSurface.h"
#include "platform/canvas/DisplayObject.h"

namespace platform::canvas {

namespace {

// A side in pixels: cut to whole units, times the scale, within the picture limit.
int pixels(double units, double scale) {
    if (!(units > 0) || !(scale > 0)) return 0;
    // The cut comes before the scale: 10.7 units at scale 1.5 give 10 * 1.5 = 15 pixels, not 16.
    const double v = std::floor(std::min(units, static_cast<double>(core::Image::kMaxSide))) * scale;
    return static_cast<int>(std::clamp(std::round(v), 0.0, static_cast<double>(core::Image::kMaxSide)));
}

core::Image draw(const DisplayObject& object, int w, int h, double scale, double originX, double originY) {
    if (w <= 0 || h <= 0) return {};
    CairoSurface surface(w, h);
    cairo_scale(surface.cr(), scale, scale);
    // The shift follows the scale, so the origin is given in the object's units, not in pixels.
    cairo_translate(surface.cr(), -originX, -originY);
    object.renderSelf(surface.cr(), ColorTransform());
    return surface.toImage();
}

}  // namespace

Rectangle Rasterizer::bounds(const DisplayObject& object) { return object.getBounds(&object); }

core::Image Rasterizer::fromOrigin(const DisplayObject& object, double scale) {
    return draw(object, pixels(object.width(), scale), pixels(object.height(), scale), scale, 0, 0);
}

std::shared_ptr<BitmapData> Rasterizer::bitmapFrom(const DisplayObject& object) {
    core::Image img = fromOrigin(object, 1);
    if (img.empty()) throw std::invalid_argument("Invalid BitmapData.");
    return std::make_shared<BitmapData>(std::move(img), true);
}

RasterImage Rasterizer::wholeDrawing(const DisplayObject& object, double scale) {
    const Rectangle b = bounds(object);
    if (b.isEmpty()) return {};
    const double l = std::floor(b.left()), t = std::floor(b.top());
    // Bounds from -2.3 to 5.1 become an area from -3 to 6, 9 units wide.
    const Rectangle area{l, t, std::ceil(b.right()) - l, std::ceil(b.bottom()) - t};
    return {draw(object, pixels(area.width, scale), pixels(area.height, scale), scale, area.x, area.y), area};
}

}  // namespace platform::canvas

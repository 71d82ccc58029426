/*
 * Draws a shared BitmapData as display content, treating a missing or disposed one as empty so
 * that the accessors' disposed check does not throw during rendering or hit tests.
 */
#include "platform/canvas/Bitmap.h"

#include "platform/canvas/CairoSurface.h"

namespace platform::canvas {

namespace {
bool usable(const std::shared_ptr<BitmapData>& b) { return b && !b->disposed(); }
}  // namespace

bool Bitmap::hitTestContent(double x, double y) const {
    return usable(_bitmapData) && _bitmapData->rect().contains(x, y);
}

Rectangle Bitmap::contentBounds() const { return usable(_bitmapData) ? _bitmapData->rect() : Rectangle(); }

void Bitmap::renderContent(cairo_t* cr, const ColorTransform& ct) const {
    if (!usable(_bitmapData)) return;
    // A copy, since the passes below rewrite pixels. Alpha is forced first, so the colour
    // transform sees an opaque bitmap's pixels at alpha 255.
    core::Image img = _bitmapData->image();
    if (!_bitmapData->transparent())
        for (auto& p : img.pixels) p |= 0xFF000000u;
    if (!ct.isIdentity())
        for (auto& p : img.pixels) p = ct.apply(p);
    CairoSurface pixels(img);
    cairo_save(cr);
    cairo_set_source_surface(cr, pixels.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, img.width, img.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace platform::canvas

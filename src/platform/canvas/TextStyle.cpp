/*
 * Draws styled text into a picture: lays it out wrapped to the box, finds its vertical place from
 * the measured height, then renders it onto a cairo surface.
 */
#include "platform/canvas/TextStyle.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/CairoSurface.h"
#include "platform/canvas/HtmlText.h"
#include "platform/canvas/TextLayout.h"

namespace platform::canvas {

core::Image rasterizeText(const TextStyle& style, const std::string& text, int boxW, int boxH, double scale) {
    // Written as !(scale > 0) so that NaN is refused too.
    if (boxW <= 0 || boxH <= 0 || !(scale > 0)) return {};
    // At least one pixel: a box 3 wide at scale 0.1 rounds to 0 and becomes 1.
    const int w = static_cast<int>(
        std::clamp(std::round(boxW * scale), 1.0, static_cast<double>(core::Image::kMaxSide)));
    const int h = static_cast<int>(
        std::clamp(std::round(boxH * scale), 1.0, static_cast<double>(core::Image::kMaxSide)));
    TextFormat f(style.fontName, style.fontSize, style.color & 0xFFFFFF, style.bold, style.italic);
    f.align = style.hAlign == "left" || style.hAlign == "right" ? style.hAlign : "center";
    const TextLayout layout(HtmlText::plain(text, f), f, boxW);
    double y = 0;
    if (style.vAlign == "center")
        y = (boxH - layout.textHeight()) / 2;
    else if (style.vAlign == "bottom")
        y = boxH - layout.textHeight();
    CairoSurface surface(w, h);
    // Layout and drawing stay in box units; this maps them to pixels.
    cairo_scale(surface.cr(), scale, scale);
    layout.render(surface.cr(), 0, y, boxW, ColorTransform());
    return surface.toImage();
}

}  // namespace platform::canvas

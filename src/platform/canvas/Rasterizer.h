#pragma once

#include <memory>

#include "platform/canvas/Rectangle.h"
#include "platform/core/Image.h"

namespace platform::canvas {

class BitmapData;
class DisplayObject;

// A drawing turned into pixels, with the rectangle of own coordinates it covers.
struct RasterImage {
    core::Image image;
    Rectangle area;
};

// Rasterising classic display objects for the GPU layer.
class Rasterizer {
public:
    // The drawing's extent in its own coordinates, children included.
    static Rectangle bounds(const DisplayObject& object);
    // The widget rule: a transparent picture of the object's width x height (fractions cut),
    // times scale, with the object drawn from its own origin; what lies at negative coordinates
    // is cut off, and the object's position and other transformations do not apply. A drawing
    // without extent gives an empty image.
    static core::Image fromOrigin(const DisplayObject& object, double scale = 1);
    // The same as a bitmap; a drawing without extent throws "Invalid BitmapData.", as a bitmap has
    // at least one pixel each way.
    static std::shared_ptr<BitmapData> bitmapFrom(const DisplayObject& object);
    // The whole drawing, negative coordinates included: area is its bounds widened to whole units.
    static RasterImage wholeDrawing(const DisplayObject& object, double scale = 1);
};

}  // namespace platform::canvas

#pragma once

#include <memory>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/DisplayObject.h"

namespace platform::canvas {

// Shows a BitmapData at its own origin; the bitmap is shared, not owned.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> bitmapData = nullptr, bool smoothing_ = false)
        : _bitmapData(std::move(bitmapData)), smoothing(smoothing_) {}

    [[nodiscard]] const std::shared_ptr<BitmapData>& bitmapData() const { return _bitmapData; }
    void setBitmapData(std::shared_ptr<BitmapData> b) {
        _bitmapData = std::move(b);
        markChanged();
    }
    [[nodiscard]] bool hitTestContent(double x, double y) const override;

protected:
    [[nodiscard]] Rectangle contentBounds() const override;
    void renderContent(cairo_t* cr, const ColorTransform& ct) const override;

private:
    std::shared_ptr<BitmapData> _bitmapData;

public:
    // Set before the bitmap is shown: a change alone does not mark the display list changed.
    bool smoothing;
};

}  // namespace platform::canvas

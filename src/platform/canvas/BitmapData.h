#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/canvas/ColorTransform.h"
#include "platform/canvas/Matrix.h"
#include "platform/canvas/Rectangle.h"
#include "platform/core/Image.h"

// Declared, not included: only the canvas's own sources draw with cairo.
typedef struct _cairo cairo_t;

namespace platform::canvas {

class DisplayObject;

// Channel bits for copyChannel, one channel a call: any other value copies nothing.
struct BitmapDataChannel {
    static constexpr std::uint32_t RED = 1;
    static constexpr std::uint32_t GREEN = 2;
    static constexpr std::uint32_t BLUE = 4;
    static constexpr std::uint32_t ALPHA = 8;
};

// A picture with per-pixel access over core::Image: 0xAARRGGBB, straight alpha, so a pixel reads
// back exactly as written. An opaque bitmap keeps every alpha at 0xFF. After dispose every
// operation throws "Invalid BitmapData.".
class BitmapData {
public:
    // Sizes outside 1..Image::kMaxSide throw "Invalid BitmapData.".
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    explicit BitmapData(core::Image image, bool transparent = true);
    // A transparent bitmap over a picture that others hold too: no copy, writes show in theirs.
    explicit BitmapData(std::shared_ptr<core::Image> shared);
    // A copy has pixels of its own.
    BitmapData(const BitmapData& other);
    BitmapData& operator=(const BitmapData& other);

    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] bool transparent() const { return _transparent; }
    [[nodiscard]] Rectangle rect() const;
    [[nodiscard]] const core::Image& image() const;

    // Outside the bitmap reads give 0 and writes do nothing.
    [[nodiscard]] std::uint32_t getPixel(int x, int y) const;
    [[nodiscard]] std::uint32_t getPixel32(int x, int y) const;
    // Keeps the pixel's alpha.
    void setPixel(int x, int y, std::uint32_t rgb);
    void setPixel32(int x, int y, std::uint32_t argb);
    void fillRect(const Rectangle& rect, std::uint32_t argb);

    // Copies a rectangle of source to destPoint. With alphaBitmap its alpha (at alphaPoint, in step
    // with the source rectangle) multiplies the source's. With mergeAlpha the source is laid over
    // the destination by its alpha; without it the pixels replace the destination's.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                    const BitmapData* alphaBitmap = nullptr, Point alphaPoint = {}, bool mergeAlpha = false);
    // One channel of source (a BitmapDataChannel bit) into one channel of this bitmap.
    void copyChannel(const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                     std::uint32_t sourceChannel, std::uint32_t destChannel);
    void colorTransform(const Rectangle& rect, const ColorTransform& ct);

    // Draws a display object (in its own coordinates, without its own transform) or a bitmap over
    // this bitmap, through the matrix, colour transform and clip rectangle.
    void draw(const DisplayObject& source, const Matrix& matrix = Matrix(), const ColorTransform& ct = ColorTransform(),
              const Rectangle* clipRect = nullptr, bool smoothing = false);
    void draw(const BitmapData& source, const Matrix& matrix = Matrix(), const ColorTransform& ct = ColorTransform(),
              const Rectangle* clipRect = nullptr, bool smoothing = false);

    // A new bitmap of the same size holding this one mirrored left to right.
    [[nodiscard]] std::shared_ptr<BitmapData> flippedHorizontally() const;

    // Comparison: 0 when equal, -3 when the widths differ, -4 when the heights do;
    // otherwise 1, and diff (when given) receives a bitmap of the differences: 0xFF000000 | the
    // colour differences where colours differ, 0x00FFFFFF | (alpha difference << 24) where only
    // alphas differ, 0 where the pixels are equal.
    int compare(const BitmapData& other, std::shared_ptr<BitmapData>* diff = nullptr) const;
    [[nodiscard]] std::shared_ptr<BitmapData> clone() const;
    void dispose();
    [[nodiscard]] bool disposed() const { return _disposed; }

private:
    void check() const;
    [[nodiscard]] std::uint32_t fix(std::uint32_t argb) const { return _transparent ? argb : (argb | 0xFF000000u); }
    void composite(const std::function<void(cairo_t*)>& paint, const Rectangle* clipRect);

    std::shared_ptr<core::Image> _image;
    bool _transparent;
    bool _disposed = false;
};

}  // namespace platform::canvas

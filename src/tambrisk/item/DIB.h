#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Image.h"
#include "tambrisk/general/Rect.h"

namespace platform::core {
class ByteArray;
}

namespace tambrisk::item {

class RGBQuads;

// An 8-bit indexed picture. A picture whose bytes were skipped at load keeps its size and holds no
// bytes: read by position it shows index 0 everywhere, walked by its bytes it has no pixels.
class DIB {
public:
    std::vector<std::uint8_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;

    // Largest picture a DIB may hold; data asking for more is refused before allocating.
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

    void clear();
    void assign(const DIB& d) { *this = d; }
    [[nodiscard]] DIB clone() const { return *this; }
    [[nodiscard]] bool isEmpty() const { return pixels.empty(); }
    [[nodiscard]] general::Rect clientRect() const { return general::Rect(0, 0, width, height); }
    // Sizes the buffer to w x h bytes (zero); a negative or too large size throws.
    void setSize(std::int32_t w, std::int32_t h);
    void loadFromBytes(platform::core::ByteArray& bytes);
    void skipBytes(platform::core::ByteArray& bytes);
    void loadFromBitmapData(const platform::core::Image& bitmap, RGBQuads& palette, int base = 0);
    [[nodiscard]] bool hasPixel(int lo, int hi) const;
    [[nodiscard]] std::uint8_t getPixel(std::int32_t x, std::int32_t y) const;
    void setPixel(std::int32_t x, std::int32_t y, std::uint8_t v);
    // Rectangles are clipped to the pictures involved.
    void fillRect(const general::Rect& rect, std::uint8_t v);
    // Returns the pixels walked, the area inside both pictures.
    std::int64_t bitblt(std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h, const DIB& src,
                        std::int32_t sx, std::int32_t sy, int key);
    void stretchBlt(std::int32_t dx, std::int32_t dy, std::int32_t dw, std::int32_t dh, const DIB& src, std::int32_t sx,
                    std::int32_t sy, std::int32_t sw, std::int32_t sh, int key);
    [[nodiscard]] general::Rect getFitRect(const RGBQuads& palette) const;
    [[nodiscard]] bool equals(const DIB& d) const;
    void trimIn(const general::Rect& rect);
    void listUsedColors(std::vector<int>& list) const;
    [[nodiscard]] int numUsedColors() const;

    // Index at (x, y) for a point inside the picture: 0 when the bytes were skipped.
    [[nodiscard]] std::uint8_t at(std::int32_t x, std::int32_t y) const {
        if (pixels.empty()) return 0;
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    [[nodiscard]] bool contains(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    // Checks a size read from data before anything is allocated.
    static std::int64_t checkedArea(std::int64_t w, std::int64_t h);
};

}  // namespace tambrisk::item

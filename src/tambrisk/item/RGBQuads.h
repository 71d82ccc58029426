#pragma once

#include <array>
#include <cstdint>

#include "tambrisk/item/RGBQuad.h"

namespace platform::core {
class ByteArray;
}

namespace tambrisk::item {

// A palette of exactly 256 entries; colours given as numbers are 0x00BBGGRR.
class RGBQuads {
public:
    static constexpr int kSize = 256;
    std::array<RGBQuad, kSize> data{};

    RGBQuads() = default;

    // The entry itself: changes to it change the palette. Throws std::out_of_range outside 0..255.
    RGBQuad& getRGB(int i);
    [[nodiscard]] const RGBQuad& getRGB(int i) const;
    void setRGB(int i, const RGBQuad& q);
    void setRGBColor(int i, std::uint32_t c);
    void setRGBValue(int i, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // Stops at the first destination index above 255; a source index above 255 throws.
    void copyFrom(int start, const RGBQuads& src, int srcStart, int count);
    // Entries 0..count-1, each red, green, blue and (unless rgbOnly) alpha. A count above 256 throws.
    void loadFromBytes(platform::core::ByteArray& bytes, int count, bool rgbOnly);
    [[nodiscard]] bool equals(const RGBQuads& p) const;
    void assign(const RGBQuads& p) { data = p.data; }
};

}  // namespace tambrisk::item

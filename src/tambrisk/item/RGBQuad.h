/*
 * Holds one colour as four bytes and packs it into a pixel number.
 */
#pragma once

#include <cstdint>

namespace tambrisk::item {

// One palette entry; rgbReserved is the alpha (0 transparent, 255 opaque).
class RGBQuad {
public:
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;

    RGBQuad() = default;
    // Alpha stays 0, so the colour is transparent until rgbReserved is set.
    RGBQuad(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : rgbBlue(blue), rgbGreen(green), rgbRed(red) {}

    // Straight 0xAARRGGBB.
    [[nodiscard]] std::uint32_t getPixel() const {
        // Widening each byte first keeps the shift by 24 unsigned; alpha 255, red 1, green 2, blue
        // 3 gives 0xFF010203.
        return (std::uint32_t{rgbReserved} << 24) | (std::uint32_t{rgbRed} << 16) | (std::uint32_t{rgbGreen} << 8) |
               std::uint32_t{rgbBlue};
    }
    [[nodiscard]] bool equals(const RGBQuad& q) const {
        return rgbBlue == q.rgbBlue && rgbGreen == q.rgbGreen && rgbRed == q.rgbRed && rgbReserved == q.rgbReserved;
    }
    void assign(const RGBQuad& q) { *this = q; }
};

}  // namespace tambrisk::item

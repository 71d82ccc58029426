#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Image.h"

namespace platform::core {

// JPEG pictures in (libjpeg). The size in the header is checked before any pixel is decoded.
class JpegDecoder {
public:
    // Whether the bytes begin like a JPEG file (SOI marker).
    static bool isJpeg(const std::vector<std::uint8_t>& bytes);
    // An opaque picture; false with out left empty on any fault, or when the picture has a side
    // above Image::kMaxSide or more than maxPixels pixels.
    static bool decode(const std::vector<std::uint8_t>& bytes, Image& out, std::size_t maxPixels);
};

}  // namespace platform::core

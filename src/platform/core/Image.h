#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::core {

// A picture in memory: 0xAARRGGBB pixels, straight (not premultiplied) alpha, rows top to bottom.
// The common currency between decoders, the canvas, textures and screenshots.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0);

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    [[nodiscard]] bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Largest side a picture may have; decoders refuse anything bigger before allocating.
    static constexpr int kMaxSide = 16384;
    // Pixels a decoded picture may hold unless its reader asks for less (64 MiB of pixels).
    static constexpr std::int64_t kMaxPixels = std::int64_t{4096} * 4096;
};

// PNG in and out (through cairo). Reading returns false and leaves the image empty on any fault,
// and on a picture whose header gives more than maxPixels or a side above maxSide: the header is
// read before anything is decoded.
bool readPng(const std::string& path, Image& out, std::int64_t maxPixels = Image::kMaxPixels,
             int maxSide = Image::kMaxSide);
bool readPngBytes(const std::vector<std::uint8_t>& bytes, Image& out, std::int64_t maxPixels = Image::kMaxPixels,
                  int maxSide = Image::kMaxSide);
// Width and height from a PNG's header (IHDR); false when the bytes do not begin as a PNG does.
bool readPngSize(const std::vector<std::uint8_t>& head, int& width, int& height);
bool writePng(const std::string& path, const Image& image);

}  // namespace platform::core

/*
 * Reads, writes, compares and loads the 256 entries of a palette. Access by a caller's index goes
 * through checkIndex, which throws, while loadFromBytes and equals index directly because their
 * loops cannot leave the range. setRGBColor and setRGBValue leave alpha as it was.
 */
#include "tambrisk/item/RGBQuads.h"

#include <stdexcept>
#include <string>

#include "platform/core/ByteArray.h"

namespace tambrisk::item {

namespace {
void checkIndex(int i) {
    if (i < 0 || i >= RGBQuads::kSize)
        throw std::out_of_range("palette index " + std::to_string(i) + " is out of range");
}
}  // namespace

RGBQuad& RGBQuads::getRGB(int i) {
    checkIndex(i);
    return data[static_cast<std::size_t>(i)];
}

const RGBQuad& RGBQuads::getRGB(int i) const {
    checkIndex(i);
    return data[static_cast<std::size_t>(i)];
}

void RGBQuads::setRGB(int i, const RGBQuad& q) { getRGB(i) = q; }

void RGBQuads::setRGBColor(int i, std::uint32_t c) {
    RGBQuad& q = getRGB(i);
    // Red sits in the low byte: 0x00C38888 gives red 0x88, green 0x88, blue 0xC3.
    q.rgbRed = static_cast<std::uint8_t>(c & 0xFF);
    q.rgbGreen = static_cast<std::uint8_t>((c >> 8) & 0xFF);
    q.rgbBlue = static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

void RGBQuads::setRGBValue(int i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    RGBQuad& q = getRGB(i);
    q.rgbRed = r;
    q.rgbGreen = g;
    q.rgbBlue = b;
}

// Copies upwards one entry at a time, so within one palette an overlapping target above the source
// repeats entries: start 1, srcStart 0, count 3 fills 1 to 3 with entry 0.
void RGBQuads::copyFrom(int start, const RGBQuads& src, int srcStart, int count) {
    for (int k = 0; k < count; ++k) {
        const int d = start + k;
        if (d > 255) break;
        getRGB(d) = src.getRGB(srcStart + k);
    }
}

void RGBQuads::loadFromBytes(platform::core::ByteArray& bytes, int count, bool rgbOnly) {
    if (count > kSize) throw std::out_of_range("palette of " + std::to_string(count) + " entries");
    for (int i = 0; i < count; ++i) {
        RGBQuad& q = data[static_cast<std::size_t>(i)];
        q.rgbRed = bytes.readUnsignedByte();
        q.rgbGreen = bytes.readUnsignedByte();
        q.rgbBlue = bytes.readUnsignedByte();
        // With rgbOnly, three bytes are read per entry and the old alpha stays.
        if (!rgbOnly) q.rgbReserved = bytes.readUnsignedByte();
    }
}

bool RGBQuads::equals(const RGBQuads& p) const {
    for (int i = 0; i < kSize; ++i)
        if (!data[static_cast<std::size_t>(i)].equals(p.data[static_cast<std::size_t>(i)])) return false;
    return true;
}

}  // namespace tambrisk::item

/*
 * Builds standalone flip-animation files in memory, little-endian throughout. write() puts out the
 * head, the repeat settings, the frames and the scripts, and leaves out fields that the file's
 * version is too old to carry. A frame's picture goes in as a complete BMP from bmp(), followed on
 * request by a second one from alphaBmp(), which itself runs through bmp(). Script bodies are
 * handed to ItemWriter. Nothing is kept between calls.
 */
#include "AnimeFileWriter.h"

#include <algorithm>
#include <stdexcept>

#include "ItemWriter.h"
#include "platform/core/ByteArray.h"

namespace tools {

using platform::core::ByteArray;

AnimeFileWriter::Bytes AnimeFileWriter::bmp(const platform::core::Image& picture, int bpp) {
    if (bpp != 8 && bpp != 24) throw std::invalid_argument("BMP of 8 or 24 bits only");
    std::vector<std::uint32_t> palette;
    if (bpp == 8) {
        // Colours are collected in the order they first appear, with alpha masked off, so pixels
        // that differ in alpha alone share an entry.
        for (std::uint32_t c : picture.pixels) {
            const std::uint32_t rgb = c & 0x00FFFFFFu;
            if (std::find(palette.begin(), palette.end(), rgb) == palette.end()) palette.push_back(rgb);
        }
        if (palette.size() > 256) throw std::invalid_argument("more than 256 colours for an 8-bit BMP");
        // Filled up to 256 entries, because pixelOffset counts on a table of 1024 bytes.
        palette.resize(256, 0);
    }
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 at 24 bits is 15 bytes, stored as
    // 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(picture.width) * (bpp / 8) + 3) / 4 * 4;
    // The two headers take 14 + 40 = 54 bytes, and the 8-bit colour table follows them.
    const std::uint32_t pixelOffset = 54 + (bpp == 8 ? 1024 : 0);
    ByteArray b;
    b.setEndian(ByteArray::Endian::LITTLE);
    b.writeByte('B');
    b.writeByte('M');
    b.writeUnsignedInt(pixelOffset + rowBytes * static_cast<std::uint32_t>(picture.height));
    b.writeInt(0);
    b.writeUnsignedInt(pixelOffset);
    b.writeUnsignedInt(40);
    b.writeUnsignedInt(static_cast<std::uint32_t>(picture.width));
    b.writeUnsignedInt(static_cast<std::uint32_t>(picture.height));
    b.writeShort(1);
    b.writeShort(bpp);
    // Zero in these fields means no compression, no stated resolution and a full colour table.
    for (int i = 0; i < 6; ++i) b.writeInt(0);
    if (bpp == 8)
        for (std::uint32_t c : palette) {
            // BMP stores blue first, then green and red.
            b.writeByte(static_cast<int>(c & 0xFF));
            b.writeByte(static_cast<int>((c >> 8) & 0xFF));
            b.writeByte(static_cast<int>((c >> 16) & 0xFF));
            b.writeByte(0);
        }
    for (int y = picture.height - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.at(x, y);
            if (bpp == 8) {
                const auto it = std::find(palette.begin(), palette.end(), c & 0x00FFFFFFu);
                b.writeByte(static_cast<int>(it - palette.begin()));
                written += 1;
            } else {
                b.writeByte(static_cast<int>(c & 0xFF));
                b.writeByte(static_cast<int>((c >> 8) & 0xFF));
                b.writeByte(static_cast<int>((c >> 16) & 0xFF));
                written += 3;
            }
        }
        for (; written < rowBytes; ++written) b.writeByte(0);
    }
    return b.data();
}

AnimeFileWriter::Bytes AnimeFileWriter::alphaBmp(const platform::core::Image& picture) {
    platform::core::Image a(picture.width, picture.height, 0);
    // Moves alpha into the red byte: 0x80FFFFFF becomes 0xFF800000.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        a.pixels[i] = 0xFF000000u | ((picture.pixels[i] >> 24) << 16);
    return bmp(a, 24);
}

AnimeFileWriter::Bytes AnimeFileWriter::write(const File& file) {
    ByteArray b;
    b.setEndian(ByteArray::Endian::LITTLE);
    // versionText changes the head alone; which fields follow still depends on file.version.
    const std::string head = file.signature +
                             (file.versionText.empty() ? std::to_string(file.version) : file.versionText);
    b.writeUTFBytes(head);
    const int v = file.version;
    if (v >= 101) b.writeBoolean(file.autoRepeat);
    if (v >= 106) b.writeInt(file.repeatCount);
    if (v >= 102) b.writeInt(file.repeatIndex);
    b.writeInt(static_cast<std::int32_t>(file.frames.size()));
    for (const auto& f : file.frames) {
        b.writeInt(f.delay);
        if (v >= 101) {
            b.writeInt(f.offsetX);
            b.writeInt(f.offsetY);
        }
        if (v >= 103) b.writeInt(f.flag);
        if (f.backReference < 0 || !f.picture) {
            // A negative number stands where a picture's size would be, which is how a reader
            // tells the two apart. No picture data follows it.
            b.writeInt(f.backReference < 0 ? f.backReference : -0x7FFFFFFF);
        } else {
            const Bytes colour = bmp(*f.picture, f.bitsPerPixel);
            const Bytes alpha = f.withAlphaPicture ? alphaBmp(*f.picture) : Bytes{};
            // Both sizes come before both pictures; an alpha size of 0 means there is no alpha
            // picture.
            b.writeUnsignedInt(static_cast<std::uint32_t>(colour.size()));
            b.writeUnsignedInt(static_cast<std::uint32_t>(alpha.size()));
            b.writeBytes(colour);
            b.writeBytes(alpha);
        }
        if (v >= 105) b.writeInt(f.alpha);
    }
    if (v >= 104) {
        b.writeInt(static_cast<std::int32_t>(file.scripts.size()));
        for (const auto* s : file.scripts) {
            const tambrisk::item::frame::ItemFrames empty;
            // A null script is written as an empty one, so the number of scripts still matches the
            // count above.
            ItemWriter::writeFrames(b, s ? *s : empty, v);
        }
    }
    return b.data();
}

}  // namespace tools

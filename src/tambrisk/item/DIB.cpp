/*
 * Keeps an 8-bit indexed picture as one row-major byte buffer and does the pixel work on it:
 * loading, copying, scaling, cropping and colour counting. The buffer and the two sizes change
 * together: the buffer holds width x height bytes, or is empty while the size stays set. Code that
 * reads by position goes through at(), which covers the empty form; code that writes checks for it
 * first. Sizes read from a stream pass checkedArea before memory is taken.
 */
#include "tambrisk/item/DIB.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "platform/core/ByteArray.h"
#include "tambrisk/item/RGBQuads.h"

namespace tambrisk::item {

// A zero side is accepted and gives area 0. The limit itself still passes: 8192 x 8192 is exactly
// 1 << 26, while 8193 x 8192 throws.
std::int64_t DIB::checkedArea(std::int64_t w, std::int64_t h) {
    // Signs are tested before multiplying, because two negative sides give a positive area: -2 x
    // -3 would pass as 6.
    if (w < 0 || h < 0) throw std::runtime_error("picture size is not correct");
    const std::int64_t area = w * h;  // both below 2^31, so no overflow in 64 bits
    if (area > kMaxPixels) throw std::runtime_error("picture is too large");
    return area;
}

void DIB::clear() {
    pixels.clear();
    pixels.shrink_to_fit();
    width = 0;
    height = 0;
}

// The check runs before any field is touched, so a refused size leaves the old picture as it was.
void DIB::setSize(std::int32_t w, std::int32_t h) {
    const std::int64_t area = checkedArea(w, h);
    pixels.assign(static_cast<std::size_t>(area), 0);
    width = w;
    height = h;
}

// The stream holds width and height as 32-bit integers, then one byte per pixel. The bytes go to a
// local first, so a short stream throws with the old picture intact, though the stream position
// has moved.
void DIB::loadFromBytes(platform::core::ByteArray& bytes) {
    const std::int32_t w = bytes.readInt();
    const std::int32_t h = bytes.readInt();
    const std::int64_t area = checkedArea(w, h);
    // readBytes checks what is left before it allocates.
    std::vector<std::uint8_t> data = area > 0 ? bytes.readBytes(static_cast<std::size_t>(area))
                                              : std::vector<std::uint8_t>{};
    pixels = std::move(data);
    width = w;
    height = h;
}

// Moves the stream exactly as far as loadFromBytes would, so whatever follows is read from the
// same place in both modes.
void DIB::skipBytes(platform::core::ByteArray& bytes) {
    const std::int32_t w = bytes.readInt();
    const std::int32_t h = bytes.readInt();
    const std::int64_t area = checkedArea(w, h);
    // No pixel is read here that would reveal a short stream, so the length has to be compared by
    // hand.
    if (static_cast<std::uint64_t>(area) > bytes.bytesAvailable()) throw platform::core::ByteArray::EndOfData();
    bytes.setPosition(bytes.position() + static_cast<std::size_t>(area));
    pixels.clear();
    width = w;
    height = h;
}

// Numbers colours from base in the order a row-by-row scan meets them. With base 10, the pixels
// red, blue, red become 10, 11, 10, and palette entries 10 and 11 are filled.
void DIB::loadFromBitmapData(const platform::core::Image& bitmap, RGBQuads& palette, int base) {
    setSize(bitmap.width, bitmap.height);
    std::vector<std::uint32_t> met;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t c = bitmap.at(x, y);
            std::uint8_t index = 255;
            // Any pixel with alpha 0 becomes 255, whatever its other channels hold, and adds no
            // palette entry.
            if ((c >> 24) != 0) {
                auto it = std::find(met.begin(), met.end(), c);
                // For a colour not met before, k equals met.size(), which is the next free place.
                const int k = static_cast<int>(it - met.begin());
                const int idx = base + k;
                // 254 is the last index given to a colour, which keeps 255 apart for transparent
                // pixels. With base 0 that allows 255 colours.
                if (idx > 254) throw std::runtime_error("picture has too many colours");
                if (it == met.end()) {
                    met.push_back(c);
                    RGBQuad& q = palette.getRGB(idx);
                    q.rgbReserved = static_cast<std::uint8_t>(c >> 24);
                    q.rgbRed = static_cast<std::uint8_t>(c >> 16);
                    q.rgbGreen = static_cast<std::uint8_t>(c >> 8);
                    q.rgbBlue = static_cast<std::uint8_t>(c);
                }
                index = static_cast<std::uint8_t>(idx);
            }
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = index;
        }
    }
}

// Both ends are inclusive. A picture without bytes answers false even for a range that contains 0,
// since it is walked by bytes and not through at().
bool DIB::hasPixel(int lo, int hi) const {
    return std::any_of(pixels.begin(), pixels.end(), [&](std::uint8_t p) { return p >= lo && p <= hi; });
}

// A point outside gives 0, which a caller cannot tell from a real index 0.
std::uint8_t DIB::getPixel(std::int32_t x, std::int32_t y) const { return contains(x, y) ? at(x, y) : 0; }

void DIB::setPixel(std::int32_t x, std::int32_t y, std::uint8_t v) {
    // Being inside the size is not enough: a skipped picture has a size but no bytes to write to.
    if (contains(x, y) && !pixels.empty())
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = v;
}

// Right and bottom are exclusive. A rectangle wholly outside leaves an empty loop range.
void DIB::fillRect(const general::Rect& rect, std::uint8_t v) {
    if (pixels.empty()) return;
    const std::int32_t l = std::max(rect.left, 0), t = std::max(rect.top, 0);
    const std::int32_t r = std::min(rect.right, width), b = std::min(rect.bottom, height);
    for (std::int32_t y = t; y < b; ++y)
        for (std::int32_t x = l; x < r; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = v;
}

std::int64_t DIB::bitblt(std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h, const DIB& src,
                         std::int32_t sx, std::int32_t sy, int key) {
    if (pixels.empty()) return 0;
    // Clip the rectangle to both pictures first: a wide source costs only what lands on the canvas.
    std::int64_t c0 = 0, r0 = 0, c1 = w, r1 = h;
    // c0..c1 and r0..r1 are offsets inside the rectangle, valid for both pictures at once. With dx
    // -3, sx 0, w 10, a canvas 8 wide and a source 20 wide, c0 is 3 and c1 is 10, so canvas
    // columns 0 to 6 are written. The 64-bit form keeps the negations and differences from
    // overflowing.
    c0 = std::max({c0, -std::int64_t{dx}, -std::int64_t{sx}});
    r0 = std::max({r0, -std::int64_t{dy}, -std::int64_t{sy}});
    c1 = std::min({c1, std::int64_t{width} - dx, std::int64_t{src.width} - sx});
    r1 = std::min({r1, std::int64_t{height} - dy, std::int64_t{src.height} - sy});
    if (c0 >= c1 || r0 >= r1) return 0;
    for (std::int64_t r = r0; r < r1; ++r) {
        const std::int64_t ty = dy + r, fy = sy + r;
        for (std::int64_t c = c0; c < c1; ++c) {
            const std::uint8_t s = src.at(static_cast<std::int32_t>(sx + c), static_cast<std::int32_t>(fy));
            // A negative key copies every index; otherwise pixels equal to the key leave the
            // canvas unchanged, yet still count in the returned area.
            if (key >= 0 && s == key) continue;
            pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) + static_cast<std::size_t>(dx + c)] =
                s;
        }
    }
    return (c1 - c0) * (r1 - r0);
}

// Picks the nearest source pixel by cutting off the fraction. Stretching 2 columns to 4 gives a
// step of 0.5, so the source columns are 0, 0, 1, 1. Positions that fall outside the source leave
// the target as it is.
void DIB::stretchBlt(std::int32_t dx, std::int32_t dy, std::int32_t dw, std::int32_t dh, const DIB& src,
                     std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh, int key) {
    if (pixels.empty() || dw <= 0 || dh <= 0) return;
    const double fx = static_cast<double>(sw) / dw;
    const double fy = static_cast<double>(sh) / dh;
    // Only the part that lands on this picture is walked.
    const std::int64_t c0 = std::max<std::int64_t>(0, -std::int64_t{dx});
    const std::int64_t c1 = std::min<std::int64_t>(dw, std::int64_t{width} - dx);
    const std::int64_t r0 = std::max<std::int64_t>(0, -std::int64_t{dy});
    const std::int64_t r1 = std::min<std::int64_t>(dh, std::int64_t{height} - dy);
    for (std::int64_t r = r0; r < r1; ++r) {
        const std::int64_t ty = dy + r;
        const std::int64_t srow = sy + static_cast<std::int64_t>(static_cast<double>(r) * fy);
        if (srow < 0 || srow >= src.height) continue;
        // Starts at the source position of the first visible column, so clipping on the left does
        // not shift the picture.
        double pos = sx + static_cast<double>(c0) * fx;
        for (std::int64_t c = c0; c < c1; ++c, pos += fx) {
            const std::int64_t tx = dx + c;
            const std::int64_t scol = static_cast<std::int64_t>(pos);
            if (scol < 0 || scol >= src.width) continue;
            const std::uint8_t s = src.at(static_cast<std::int32_t>(scol), static_cast<std::int32_t>(srow));
            if (key >= 0 && s == key) continue;
            pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) + static_cast<std::size_t>(tx)] = s;
        }
    }
}

// Finds the smallest rectangle around pixels whose palette entry has a non-zero rgbReserved. Right
// and bottom are exclusive: a single such pixel at (3, 2) gives 3, 2, 4, 3.
general::Rect DIB::getFitRect(const RGBQuads& palette) const {
    std::array<bool, 256> opaque{};
    for (int i = 0; i < 256; ++i)
        opaque[static_cast<std::size_t>(i)] = palette.data[static_cast<std::size_t>(i)].rgbReserved != 0;
    std::int32_t l = width, t = height, r = 0, b = 0;
    bool any = false;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if (!opaque[at(x, y)]) continue;
            any = true;
            l = std::min(l, x);
            t = std::min(t, y);
            r = std::max(r, x + 1);
            b = std::max(b, y + 1);
        }
    }
    // Without a hit, l and t still hold width and height, which is no usable rectangle, so an
    // empty one is returned instead.
    return any ? general::Rect(l, t, r, b) : general::Rect();
}

bool DIB::equals(const DIB& d) const { return width == d.width && height == d.height && pixels == d.pixels; }

// The rectangle is clipped to the picture, so the result can be smaller than asked for but is
// never padded.
void DIB::trimIn(const general::Rect& rect) {
    const std::int32_t l = std::max(rect.left, 0), t = std::max(rect.top, 0);
    const std::int32_t r = std::min(rect.right, width), b = std::min(rect.bottom, height);
    const std::int32_t w = std::max(0, r - l), h = std::max(0, b - t);
    if (pixels.empty()) {
        width = w;
        height = h;
        return;
    }
    // at() needs the old width to find a row, so the cut is built in a second buffer and the size
    // changes last.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = at(l + x,
                                                                                                              t + y);
    pixels = std::move(out);
    width = w;
    height = h;
}

// Appends indexes not yet in the list, in order of first appearance. Passing one list through
// several pictures therefore collects their union without duplicates.
void DIB::listUsedColors(std::vector<int>& list) const {
    std::array<bool, 256> held{};
    for (int v : list)
        if (v >= 0 && v < 256) held[static_cast<std::size_t>(v)] = true;
    for (std::uint8_t p : pixels) {
        if (held[p]) continue;
        held[p] = true;
        list.push_back(p);
    }
}

// Index 255 counts like any other index, and a picture whose bytes were skipped gives 0.
int DIB::numUsedColors() const {
    std::vector<int> list;
    listUsedColors(list);
    return static_cast<int>(list.size());
}

}  // namespace tambrisk::item

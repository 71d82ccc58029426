#include "tambrisk/anime/AnimeFrame.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/ByteArray.h"
#include "tambrisk/anime/AnimeFrameList.h"

namespace tambrisk::anime {

using platform::core::ByteArray;
using platform::core::Image;

namespace {

// One uncompressed BMP (8 bits with a palette, or 24 bits) from the stream's position; rows are
// stored bottom-up and padded to four bytes, every pixel opaque. The size is checked against
// the bytes there before the picture is made.
// TODO: the graphics utilities' createBitmapDataWithAlphaFromBmp takes this over once they exist.
std::shared_ptr<Image> decodeBmp(ByteArray& b) {
    const std::size_t p = b.position();
    if (b.readUnsignedByte() != 'B' || b.readUnsignedByte() != 'M') throw std::runtime_error("Invalid Bitmap(12)");
    b.setPosition(p + 18);
    const std::uint32_t w = b.readUnsignedInt();
    const std::uint32_t h = b.readUnsignedInt();
    b.readUnsignedShort();
    const std::uint16_t bpp = b.readUnsignedShort();
    if (bpp != 8 && bpp != 24) throw std::runtime_error("Invalid Bitmap(18)");
    const std::uint64_t rowBytes = (std::uint64_t{w} * (bpp / 8) + 3) / 4 * 4;
    const std::uint64_t need = 54 + (bpp == 8 ? 1024 : 0) + rowBytes * h;
    if (w > static_cast<std::uint32_t>(Image::kMaxSide) || h > static_cast<std::uint32_t>(Image::kMaxSide) ||
        p + need > b.length())
        throw ByteArray::EndOfData();
    b.setPosition(p + 54);
    std::uint32_t palette[256] = {};
    if (bpp == 8)
        for (auto& entry : palette) {
            const std::uint8_t blue = b.readUnsignedByte(), green = b.readUnsignedByte(), red = b.readUnsignedByte();
            b.readUnsignedByte();
            entry = 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
        }
    auto img = std::make_shared<Image>(static_cast<int>(w), static_cast<int>(h), 0u);
    const std::vector<std::uint8_t>& data = b.data();
    std::size_t row = b.position();
    for (std::int64_t y = static_cast<std::int64_t>(h) - 1; y >= 0; --y, row += rowBytes) {
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint32_t c;
            if (bpp == 8) {
                c = palette[data[row + x]];
            } else {
                const std::size_t q = row + std::size_t{x} * 3;
                c = 0xFF000000u | std::uint32_t{data[q + 2]} << 16 | std::uint32_t{data[q + 1]} << 8 | data[q];
            }
            img->at(static_cast<int>(x), static_cast<int>(y)) = c;
        }
    }
    b.setPosition(row);
    return img;
}

std::shared_ptr<Image> decodeBmpWithAlpha(ByteArray& b) {
    const std::size_t p = b.position();
    const std::uint32_t colourSize = b.readUnsignedInt();
    const std::uint32_t alphaSize = b.readUnsignedInt();
    auto colour = decodeBmp(b);
    if (alphaSize != 0) {
        b.setPosition(p + 8 + colourSize);
        const auto alpha = decodeBmp(b);
        for (int y = 0; y < std::min(colour->height, alpha->height); ++y)
            for (int x = 0; x < std::min(colour->width, alpha->width); ++x)
                colour->at(x, y) = (colour->at(x, y) & 0x00FFFFFFu) | (alpha->at(x, y) & 0x00FF0000u) << 8;
    }
    const std::uint64_t end = std::uint64_t{p} + 8 + colourSize + alphaSize;
    if (end > b.length()) throw ByteArray::EndOfData();
    b.setPosition(static_cast<std::size_t>(end));
    return colour;
}

}  // namespace

std::shared_ptr<AnimeFrame> AnimeFrame::clone() const {
    auto f = std::make_shared<AnimeFrame>(_owner);
    if (_bitmapData) f->_bitmapData = std::make_shared<Image>(*_bitmapData);
    f->delay = delay;
    f->offsetX = offsetX;
    f->offsetY = offsetY;
    f->flag = flag;
    f->alpha = alpha;
    return f;
}

void AnimeFrame::loadFromStream(ByteArray& bytes, int version) {
    delay = bytes.readInt();
    if (version >= 101) {
        offsetX = bytes.readInt();
        offsetY = bytes.readInt();
    }
    if (version >= 103) flag = bytes.readInt();
    const std::int32_t first = bytes.readInt();
    if (first < 0) {
        const std::int64_t k = static_cast<std::int64_t>(index()) + first;
        if (_owner && k >= 0) _bitmapOwner = _owner->getFrame(static_cast<int>(k));
    } else {
        bytes.setPosition(bytes.position() - 4);
        _bitmapData = decodeBmpWithAlpha(bytes);
    }
    if (version >= 105) alpha = bytes.readInt();
}

AnimeFrame::Bitmap AnimeFrame::bitmapData() const {
    // Each link points to an earlier frame, so the walk ends.
    const AnimeFrame* f = this;
    while (f->_bitmapOwner) f = f->_bitmapOwner.get();
    return f->_bitmapData;
}

std::int32_t AnimeFrame::width() const {
    const auto b = bitmapData();
    return b ? b->width : 0;
}

std::int32_t AnimeFrame::height() const {
    const auto b = bitmapData();
    return b ? b->height : 0;
}

int AnimeFrame::index() const { return _owner ? _owner->indexOf(this) : -1; }

namespace {
bool samePicture(const AnimeFrame::Bitmap& a, const AnimeFrame::Bitmap& b) {
    const int aw = a ? a->width : 0, ah = a ? a->height : 0, bw = b ? b->width : 0, bh = b ? b->height : 0;
    if (aw != bw || ah != bh) return false;
    if (!a || !b) return true;
    return a->pixels == b->pixels;
}
}  // namespace

bool AnimeFrame::equals(const AnimeFrame& o) const {
    return delay == o.delay && offsetX == o.offsetX && offsetY == o.offsetY && flag == o.flag && alpha == o.alpha &&
           samePicture(bitmapData(), o.bitmapData());
}

bool AnimeFrame::equalDIB(const AnimeFrame& o) const {
    return offsetX == o.offsetX && offsetY == o.offsetY && samePicture(bitmapData(), o.bitmapData());
}

void AnimeFrame::customTileDraw(void* target, void* source, const general::Rect& clip, void* extra, double s,
                                std::int32_t ox, std::int32_t oy, std::int32_t gx, std::int32_t gy,
                                const DrawCallback& draw) {
    if (!_owner || !draw || !(s > 0)) return;
    const std::int64_t cw = std::int64_t{_owner->width()} + gx;
    const std::int64_t ch = std::int64_t{_owner->height()} + gy;
    if (cw <= 0 || ch <= 0) return;
    const std::int64_t pw = width(), ph = height();
    std::int64_t cox = ox % cw, coy = oy % ch;
    if (cox < 0) cox += cw;
    if (coy < 0) coy += ch;
    auto cut = [](double v) { return static_cast<std::int64_t>(std::trunc(v)); };
    std::int64_t y = clip.top, cy = coy;
    while (y < clip.bottom) {
        const std::int64_t rows = std::min(ch - cy, cut(static_cast<double>(clip.bottom - y) / s));
        const std::int64_t bandH = cut(static_cast<double>(rows) * s);
        std::int64_t sy = cy - offsetY, h = rows;
        if (sy < 0) {
            h -= -sy;
            sy = 0;
        }
        h = std::min(h, ph - sy);
        if (h > 0) {
            std::int64_t x = clip.left, cx = cox;
            while (x < clip.right) {
                const std::int64_t cols = std::min(cw - cx, cut(static_cast<double>(clip.right - x) / s));
                const std::int64_t colW = cut(static_cast<double>(cols) * s);
                std::int64_t sx = cx - offsetX, w = cols;
                if (sx < 0) {
                    w -= -sx;
                    sx = 0;
                }
                w = std::min(w, pw - sx);
                if (w > 0)
                    draw(target, *this, source,
                         general::Rect::Bounds(static_cast<double>(x), static_cast<double>(y),
                                               static_cast<double>(cut(static_cast<double>(w) * s)),
                                               static_cast<double>(cut(static_cast<double>(h) * s))),
                         extra,
                         general::Rect::Bounds(static_cast<double>(sx), static_cast<double>(sy), static_cast<double>(w),
                                               static_cast<double>(h)));
                // A rest thinner than one scaled pixel cannot be drawn: the row ends there.
                if (colW <= 0) break;
                x += colW;
                cx = 0;
            }
        }
        if (bandH <= 0) break;
        y += bandH;
        cy = 0;
    }
}

}  // namespace tambrisk::anime

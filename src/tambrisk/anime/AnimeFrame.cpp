/*
 * Reads single animation frames from a stream, finds the picture a frame shows, compares frames
 * and tiles one over a clip area. A frame holds its own picture or links to an earlier frame of
 * its list, so size, comparison and drawing go through bitmapData, which follows the links.
 * Loading such a link needs the frame to be in its list already, because the link is counted from
 * the frame's own index.
 */
#include "tambrisk/anime/AnimeFrame.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/ByteArray.h"
#include "tambrisk/anime/AnimeFrameList.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::anime {

using platform::core::ByteArray;
using platform::core::Image;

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

// The fields have no tags, so the order of the reads is the format; a field newer than the given
// version keeps its present value.
void AnimeFrame::loadFromStream(ByteArray& bytes, int version) {
    delay = bytes.readInt();
    if (version >= 101) {
        offsetX = bytes.readInt();
        offsetY = bytes.readInt();
    }
    if (version >= 103) flag = bytes.readInt();
    const std::int32_t first = bytes.readInt();
    if (first < 0) {
        // A negative number is a step back in the list: frame 5 with -2 shows the picture of frame
        // 3. A step past the start sets no link.
        const std::int64_t k = static_cast<std::int64_t>(index()) + first;
        if (_owner && k >= 0) _bitmapOwner = _owner->getFrame(static_cast<int>(k));
    } else {
        // A number of 0 or more was the start of the picture itself, so its four bytes are given
        // back before the bitmap is read.
        bytes.setPosition(bytes.position() - 4);
        _bitmapData = std::make_shared<Image>(general::CGUtil::createBitmapDataWithAlphaFromBmp(bytes)->image());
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
// A missing picture counts as 0 by 0, so it equals another missing one or an empty one.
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
    // The scale test is written so that NaN fails it as well as 0 and negative values.
    if (!_owner || !draw || !(s > 0)) return;
    const std::int64_t cw = std::int64_t{_owner->width()} + gx;
    const std::int64_t ch = std::int64_t{_owner->height()} + gy;
    if (cw <= 0 || ch <= 0) return;
    const std::int64_t pw = width(), ph = height();
    // The remainder keeps the origin's sign, so a negative one is moved up by a cell: origin -3
    // with cells 10 wide starts at column 7.
    std::int64_t cox = ox % cw, coy = oy % ch;
    if (cox < 0) cox += cw;
    if (coy < 0) coy += ch;
    auto cut = [](double v) { return static_cast<std::int64_t>(std::trunc(v)); };
    std::int64_t y = clip.top, cy = coy;
    while (y < clip.bottom) {
        // Takes whole source rows only: with 25 pixels left, scale 2 and 20 rows left in the cell,
        // 12 rows fill 24 pixels.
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
        // A band of height 0 would leave y where it is and the loop would not end; the one pixel
        // left over from 25 at scale 2 stops here.
        if (bandH <= 0) break;
        y += bandH;
        cy = 0;
    }
}

}  // namespace tambrisk::anime

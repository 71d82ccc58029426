/*
 * Loads a bank of pictures from the stream, then copies a chosen one onto a canvas or works out
 * how many pixels that copy covers. Pictures are addressed by load order, so a skipped one still
 * takes its place in the list.
 */
#include "tambrisk/item/iconDIBList.h"

#include <algorithm>

#include "platform/core/ByteArray.h"
#include "tambrisk/item/PixelBudget.h"

namespace tambrisk::item {

void iconDIBList::loadFromBytes(platform::core::ByteArray& bytes, int /*version*/, bool skip, PixelBudget* budget) {
    items.clear();
    const std::int32_t count = bytes.readInt();
    for (std::int32_t i = 0; i < count; ++i) {
        // Each block needs at least its two size fields: a count larger than the data ends here.
        if (bytes.bytesAvailable() < 8) throw platform::core::ByteArray::EndOfData();
        DIB d;
        if (skip) {
            d.skipBytes(bytes);
        } else {
            // The budget is charged after the block is read, by the bytes it took from the stream,
            // not by its pixel count.
            const std::size_t at = bytes.position();
            d.loadFromBytes(bytes);
            if (budget) budget->take(static_cast<std::int64_t>(bytes.position() - at));
        }
        items.push_back(std::move(d));
    }
}

bool iconDIBList::retrieveDIB(DIB& dst, int index, std::int32_t x, std::int32_t y) const {
    if (index < 0 || index >= static_cast<int>(items.size())) return false;
    const DIB& src = items[static_cast<std::size_t>(index)];
    dst.bitblt(x, y, src.width, src.height, src, 0, 0, -1);
    return true;
}

std::int64_t iconDIBList::placedArea(int index, std::int32_t x, std::int32_t y) const {
    if (index < 0 || index >= static_cast<int>(items.size())) return 0;
    const DIB& src = items[static_cast<std::size_t>(index)];
    // Clips to the canvas in 64 bits, so x plus width can't overflow. On a 32 by 32 canvas, a 16
    // by 16 picture at (-4, 20) spans 0 to 12 across and 20 to 32 down, giving 144.
    const std::int64_t l = std::max<std::int64_t>(0, x), t = std::max<std::int64_t>(0, y);
    const std::int64_t r = std::min<std::int64_t>(width, std::int64_t{x} + src.width);
    const std::int64_t b = std::min<std::int64_t>(height, std::int64_t{y} + src.height);
    return r > l && b > t ? (r - l) * (b - t) : 0;
}

}  // namespace tambrisk::item

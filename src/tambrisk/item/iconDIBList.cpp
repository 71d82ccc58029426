#include "tambrisk/item/iconDIBList.h"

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

}  // namespace tambrisk::item

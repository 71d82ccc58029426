/*
 * Reads a mark frame: the enabled byte through the base, then the mark type.
 */
#include "tambrisk/item/frame/ItemFrameMark.h"

#include "platform/core/ByteArray.h"

namespace tambrisk::item::frame {

void ItemFrameMark::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    fMarkType = bytes.readInt();
}

}  // namespace tambrisk::item::frame

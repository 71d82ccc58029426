/*
 * Reads, compares and copies the material index, mirror flag and delay of an image frame.
 */
#include "tambrisk/item/frame/ItemFrameImage.h"

#include "platform/core/ByteArray.h"

namespace tambrisk::item::frame {

void ItemFrameImage::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    // The stream has no field tags, so these three reads must keep their order and widths;
    // otherwise the frames after this one are misread too.
    fMaterialIndex = bytes.readInt();
    fHFlip = bytes.readUnsignedByte() != 0;
    fDelay = bytes.readInt();
}

bool ItemFrameImage::equals(const ItemFrame& other) const {
    return ItemFrame::equals(other) && materialIndex() == other.materialIndex() && hFlip() == other.hFlip() &&
           delay() == other.delay();
}

void ItemFrameImage::assign(const ItemFrame& other) {
    ItemFrame::assign(other);
    fMaterialIndex = other.materialIndex();
    fHFlip = other.hFlip();
    fDelay = other.delay();
}

}  // namespace tambrisk::item::frame

/*
 * Reads an opacity frame: the enabled byte through the base, then the opacity and its delay, in
 * that order.
 */
#include "tambrisk/item/frame/ItemFrameOpacity.h"

#include "platform/core/ByteArray.h"

namespace tambrisk::item::frame {

void ItemFrameOpacity::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    fOpacity = bytes.readInt();
    fOpacityDelay = bytes.readInt();
}

}  // namespace tambrisk::item::frame

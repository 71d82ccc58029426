/*
 * Reads the end of a repeated section; below frame version 107 it has no name and the field is
 * left alone.
 */
#include "tambrisk/item/frame/ItemFrameRepeat.h"

#include "platform/core/ByteArray.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::item::frame {

void ItemFrameRepeat::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    if (frameVersion >= 107) fName = general::Module::readStringFromByteArray(bytes);
}

}  // namespace tambrisk::item::frame

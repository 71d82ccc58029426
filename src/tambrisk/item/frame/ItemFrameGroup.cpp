/*
 * Reads a group frame: the base takes the enabled byte first, then the group name follows as a
 * string.
 */
#include "tambrisk/item/frame/ItemFrameGroup.h"

#include "platform/core/ByteArray.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::item::frame {

void ItemFrameGroup::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    fGroup = general::Module::readStringFromByteArray(bytes);
}

}  // namespace tambrisk::item::frame

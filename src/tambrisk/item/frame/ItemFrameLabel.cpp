/*
 * Reads a label frame: the enabled byte through the base, then the name that jumps refer to.
 */
#include "tambrisk/item/frame/ItemFrameLabel.h"

#include "platform/core/ByteArray.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::item::frame {

void ItemFrameLabel::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    fName = general::Module::readStringFromByteArray(bytes);
}

}  // namespace tambrisk::item::frame

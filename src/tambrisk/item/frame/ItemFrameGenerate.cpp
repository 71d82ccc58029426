/*
 * Reads, compares and copies the object name and stopped flag of a generate frame, with the base
 * handling the enabled byte that precedes them in the stream.
 */
#include "tambrisk/item/frame/ItemFrameGenerate.h"

#include "platform/core/ByteArray.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::item::frame {

void ItemFrameGenerate::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    _objName = general::Module::readStringFromByteArray(bytes);
    _stopped = bytes.readUnsignedByte() != 0;
}

bool ItemFrameGenerate::equals(const ItemFrame& other) const {
    return ItemFrame::equals(other) && objName() == other.objName() && stopped() == other.stopped();
}

void ItemFrameGenerate::assign(const ItemFrame& other) {
    ItemFrame::assign(other);
    // Reading through the getters accepts a frame of another type, which yields the base defaults.
    _objName = other.objName();
    _stopped = other.stopped();
}

}  // namespace tambrisk::item::frame

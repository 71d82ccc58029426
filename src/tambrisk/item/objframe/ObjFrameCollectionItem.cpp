/*
 * Reads, compares and copies the settings of one object animation together with its frames. The
 * stream has no field names or lengths here, so the order of the reads is the format itself.
 */
#include "tambrisk/item/objframe/ObjFrameCollectionItem.h"

#include "platform/core/ByteArray.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::item::objframe {

// The read order must stay as it is: a field moved, added or left out shifts what follows it. If a
// read throws, the fields before it already hold new values.
void ObjFrameCollectionItem::loadFromStream(platform::core::ByteArray& bytes, int version) {
    name = general::Module::readStringFromByteArray(bytes);
    genRect = general::Module::readRectFromByteArray(bytes);
    genAmount = bytes.readDouble();
    genOneTime = bytes.readUnsignedByte() != 0;
    trackType = bytes.readInt();
    trackXMin = bytes.readDouble();
    trackXMax = bytes.readDouble();
    trackYMin = bytes.readDouble();
    trackYMax = bytes.readDouble();
    trackAddX = bytes.readDouble();
    trackAddY = bytes.readDouble();
    clipRect = general::Module::readRectFromByteArray(bytes);
    imageFlipDisabled = bytes.readUnsignedByte() != 0;
    trackFlipDisabled = bytes.readUnsignedByte() != 0;
    freeOnTransparent = bytes.readUnsignedByte() != 0;
    freeOnOutBounds = bytes.readUnsignedByte() != 0;
    // Streams before 101 lack this byte. Reading it there would take the first byte of the frames;
    // instead farSide keeps its value, which is false on a fresh item.
    if (version >= 101) farSide = bytes.readUnsignedByte() != 0;
    frames->loadFrom(bytes, version);
}

// The owner takes no part, so items of two different collections can be equal.
bool ObjFrameCollectionItem::equals(const ObjFrameCollectionItem& o) const {
    // NaN amounts compare unequal, as the numbers themselves do.
    return frames->equals(*o.frames) && name == o.name && genRect.isEqual(o.genRect) && genAmount == o.genAmount &&
           genOneTime == o.genOneTime && trackXMin == o.trackXMin && trackXMax == o.trackXMax &&
           trackYMin == o.trackYMin && trackYMax == o.trackYMax && trackAddX == o.trackAddX &&
           trackAddY == o.trackAddY && clipRect.isEqual(o.clipRect) && imageFlipDisabled == o.imageFlipDisabled &&
           trackFlipDisabled == o.trackFlipDisabled && freeOnTransparent == o.freeOnTransparent &&
           freeOnOutBounds == o.freeOnOutBounds && farSide == o.farSide;
}

void ObjFrameCollectionItem::assign(const ObjFrameCollectionItem& o) {
    // Copies into this item's own frames object instead of taking over the pointer, so the two
    // items do not end up sharing one. The owner pointer is likewise left as it was.
    frames->assign(*o.frames);
    name = o.name;
    genRect = o.genRect;
    genAmount = o.genAmount;
    genOneTime = o.genOneTime;
    trackType = o.trackType;
    trackXMin = o.trackXMin;
    trackXMax = o.trackXMax;
    trackYMin = o.trackYMin;
    trackYMax = o.trackYMax;
    trackAddX = o.trackAddX;
    trackAddY = o.trackAddY;
    clipRect = o.clipRect;
    imageFlipDisabled = o.imageFlipDisabled;
    trackFlipDisabled = o.trackFlipDisabled;
    freeOnTransparent = o.freeOnTransparent;
    freeOnOutBounds = o.freeOnOutBounds;
    farSide = o.farSide;
}

}  // namespace tambrisk::item::objframe

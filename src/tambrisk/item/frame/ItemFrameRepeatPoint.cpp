/*
 * Reads, compares and copies the opening of a repeated section and draws how many passes it plays.
 */
#include "tambrisk/item/frame/ItemFrameRepeatPoint.h"

#include <cmath>

#include "platform/codec/Numbers.h"
#include "platform/core/ByteArray.h"
#include "platform/core/Random.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::item::frame {

void ItemFrameRepeatPoint::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    // A new frame read from version 106 keeps a maximum of 0, so a count of 0 or more is used as
    // it stands, without a draw.
    if (frameVersion >= 106) fRepeatCount = bytes.readInt();
    if (frameVersion >= 107) {
        fName = general::Module::readStringFromByteArray(bytes);
        fRepeatCountMax = bytes.readInt();
    }
}

int ItemFrameRepeatPoint::calcRepeatCount() const {
    if (fRepeatCount >= fRepeatCountMax) return fRepeatCount;
    // The 1 makes the maximum reachable: for 2 to 4 the span is 3, and a draw of 0.5 gives 2 +
    // floor(1.5) = 3. Working in double keeps a wide range from overflowing.
    const double span = static_cast<double>(fRepeatCountMax) - fRepeatCount + 1;
    return platform::codec::toInt32(fRepeatCount + std::floor(platform::core::Random::next() * span));
}

bool ItemFrameRepeatPoint::equals(const ItemFrame& other) const {
    return ItemFrame::equals(other) && name() == other.name() && repeatCount() == other.repeatCount() &&
           repeatCountMax() == other.repeatCountMax();
}

void ItemFrameRepeatPoint::assign(const ItemFrame& other) {
    ItemFrame::assign(other);
    fName = other.name();
    fRepeatCount = other.repeatCount();
    fRepeatCountMax = other.repeatCountMax();
}

}  // namespace tambrisk::item::frame

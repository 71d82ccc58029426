#include "tambrisk/item/frame/ItemFrameMessage.h"

#include <stdexcept>

#include "platform/core/ByteArray.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::item::frame {

void ItemFrameMessage::loadFrom(platform::core::ByteArray& bytes, int frameVersion) {
    ItemFrame::loadFrom(bytes, frameVersion);
    fText = general::Module::readStringFromByteArray(bytes);
    if (frameVersion >= 105) {
        fDelay = bytes.readInt();
        // A newer choice block cannot be passed over (its length is not stored): reading on
        // would take its bytes for frames, so the script is refused.
        if (!_optionMenus->loadFrom(bytes)) throw std::runtime_error("option block version is not supported");
    }
}

bool ItemFrameMessage::equals(const ItemFrame& other) const {
    if (!ItemFrame::equals(other) || text() != other.text() || delay() != other.delay()) return false;
    auto o = other.optionMenus();
    return o && _optionMenus->equals(*o);
}

void ItemFrameMessage::assign(const ItemFrame& other) {
    ItemFrame::assign(other);
    fText = other.text();
    fDelay = other.delay();
    if (auto o = other.optionMenus()) _optionMenus->assign(*o);
}

}  // namespace tambrisk::item::frame

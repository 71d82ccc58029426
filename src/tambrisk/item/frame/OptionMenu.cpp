/*
 * Reads one choice from the stream in a fixed order: jump type, jump target, then text; the
 * version changes nothing here.
 */
#include "tambrisk/item/frame/OptionMenu.h"

#include "platform/core/ByteArray.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::item::frame {

void OptionMenu::loadFrom(platform::core::ByteArray& bytes, int /*version*/) {
    jumpType = bytes.readInt();
    jumpTo = general::Module::readStringFromByteArray(bytes);
    text = general::Module::readStringFromByteArray(bytes);
}

}  // namespace tambrisk::item::frame

/*
 * Keeps a message's choices in order and reads, compares and copies them. Loading and copying both
 * go through add, which creates a new object for each entry and hands back the shared pointer to
 * be filled in.
 */
#include "tambrisk/item/frame/OptionMenus.h"

#include <stdexcept>

#include "platform/core/ByteArray.h"

namespace tambrisk::item::frame {

std::shared_ptr<OptionMenu> OptionMenus::getItem(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return items[static_cast<std::size_t>(index)];
}

std::shared_ptr<OptionMenu> OptionMenus::add(int /*optionType*/) {
    auto o = std::make_shared<OptionMenu>();
    items.push_back(o);
    return o;
}

bool OptionMenus::loadFrom(platform::core::ByteArray& bytes) {
    const std::int32_t version = bytes.readInt();
    // Checked before the count is read: version 100 still passes, 101 is refused.
    if (version > CUR_OPTIONVER) return false;
    const std::int32_t count = bytes.readInt();
    // Loaded choices are appended to those already held; a zero or negative count adds none.
    for (std::int32_t i = 0; i < count; ++i) {
        // A choice is at least 16 bytes: a count beyond the data ends here.
        if (bytes.bytesAvailable() < 16) throw platform::core::ByteArray::EndOfData();
        bytes.readInt();  // option type: every value is a text choice
        add(OPTIONTYPE_TEXT)->loadFrom(bytes, version);
    }
    return true;
}

bool OptionMenus::equals(const OptionMenus& other) const {
    if (items.size() != other.items.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i]->equals(*other.items[i])) return false;
    return true;
}

// Each choice is copied into a new object, so editing one in this list leaves the other list
// alone.
void OptionMenus::assign(const OptionMenus& other) {
    items.clear();
    for (const auto& o : other.items) add(OPTIONTYPE_TEXT)->assign(*o);
}

}  // namespace tambrisk::item::frame

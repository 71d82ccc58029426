/*
 * Holds the animations of an item in order, finds them by name and reads them from a binary
 * stream. Items are created through add, which gives them their plain pointer back to this
 * collection; loading and assigning both clear the list first and refill it that way.
 */
#include "tambrisk/item/objframe/ObjFrameCollection.h"

#include <stdexcept>

#include "platform/core/ByteArray.h"

namespace tambrisk::item::objframe {

std::shared_ptr<ObjFrameCollectionItem> ObjFrameCollection::getItem(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return items[static_cast<std::size_t>(index)];
}

std::shared_ptr<ObjFrameCollectionItem> ObjFrameCollection::add() {
    auto item = std::make_shared<ObjFrameCollectionItem>(this);
    items.push_back(item);
    return item;
}

// With duplicate names the first one wins.
std::shared_ptr<ObjFrameCollectionItem> ObjFrameCollection::findFromName(const std::string& name) const {
    for (const auto& i : items)
        if (i->name == name) return i;
    return nullptr;
}

void ObjFrameCollection::loadFromStream(platform::core::ByteArray& bytes) {
    clear();
    const std::int32_t version = bytes.readInt();
    if (version > ICONOBJECT_VER) throw std::runtime_error("最新版のプログラムに更新してください");
    const std::int32_t count = bytes.readInt();
    // Bounds the work a damaged count could cause; a negative count reads no items.
    if (count > kMaxItems) throw std::runtime_error("too many object animations");
    for (std::int32_t i = 0; i < count; ++i) add()->loadFromStream(bytes, version);
}

bool ObjFrameCollection::equals(const ObjFrameCollection& other) const {
    if (items.size() != other.items.size()) return false;
    // Compares by position, so the same animations in another order are not equal.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i]->equals(*other.items[i])) return false;
    return true;
}

void ObjFrameCollection::assign(const ObjFrameCollection& other) {
    // Without this check, clear would empty the source before it is copied.
    if (&other == this) return;
    clear();
    for (const auto& i : other.items) add()->assign(*i);
}

}  // namespace tambrisk::item::objframe

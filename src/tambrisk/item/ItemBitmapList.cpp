/*
 * Searches and edits a flat vector of id and picture pairs, kept in insertion order. Lookups walk
 * it from the front, so the first match wins, and a miss gives -1 or null. Nothing here refuses a
 * duplicate id.
 */
#include "tambrisk/item/ItemBitmapList.h"

namespace tambrisk::item {

int ItemBitmapList::indexOfName(const std::string& id) const {
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].first == id) return static_cast<int>(i);
    return -1;
}

int ItemBitmapList::indexOf(const std::shared_ptr<ItemBitmap>& picture) const {
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].second == picture) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<ItemBitmap> ItemBitmapList::findItem(const std::string& id) const {
    const int i = indexOfName(id);
    return i < 0 ? nullptr : _items[static_cast<std::size_t>(i)].second;
}

std::shared_ptr<ItemBitmap> ItemBitmapList::findItemId(std::int64_t number) const {
    return findItem(std::to_string(number));
}

std::shared_ptr<ItemBitmap> ItemBitmapList::addItem(const std::string& id) {
    auto picture = std::make_shared<ItemBitmap>();
    _items.emplace_back(id, picture);
    return picture;
}

// Removes just the first entry with this picture; one that is not registered changes nothing.
void ItemBitmapList::deleteItem(const std::shared_ptr<ItemBitmap>& picture) {
    const int i = indexOf(picture);
    if (i >= 0) _items.erase(_items.begin() + i);
}

void ItemBitmapList::addItems(const ItemBitmapList& other) {
    // Inserting a vector's own range into itself is undefined, as growth can move the source, so a
    // copy is taken first.
    if (&other == this) {
        const auto copy = _items;
        _items.insert(_items.end(), copy.begin(), copy.end());
        return;
    }
    _items.insert(_items.end(), other._items.begin(), other._items.end());
}

}  // namespace tambrisk::item

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tambrisk/item/ItemBitmap.h"

namespace tambrisk::item {

// The registry of item pictures, each under an id text, in registration order; the pictures are
// shared with their users, never copied.
class ItemBitmapList {
public:
    [[nodiscard]] int length() const { return static_cast<int>(_items.size()); }
    void clear() { _items.clear(); }
    [[nodiscard]] const std::string& getId(int position) const {
        return _items.at(static_cast<std::size_t>(position)).first;
    }
    [[nodiscard]] std::shared_ptr<ItemBitmap> getItem(int position) const {
        return _items.at(static_cast<std::size_t>(position)).second;
    }
    [[nodiscard]] int indexOfName(const std::string& id) const;
    [[nodiscard]] int indexOf(const std::shared_ptr<ItemBitmap>& picture) const;
    [[nodiscard]] std::shared_ptr<ItemBitmap> findItem(const std::string& id) const;
    [[nodiscard]] std::shared_ptr<ItemBitmap> findItemId(std::int64_t number) const;
    std::shared_ptr<ItemBitmap> addItem(const std::string& id);
    void deleteItem(const std::shared_ptr<ItemBitmap>& picture);
    void addItems(const ItemBitmapList& other);

private:
    std::vector<std::pair<std::string, std::shared_ptr<ItemBitmap>>> _items;
};

}  // namespace tambrisk::item

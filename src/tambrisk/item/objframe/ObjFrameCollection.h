/*
 * Declares the ordered list of an item's object animations. Items are shared pointers, so an
 * emitter that is still running keeps its animation after the list is cleared.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tambrisk/item/objframe/ObjFrameCollectionItem.h"

namespace tambrisk::item::objframe {

// The object animations of one item.
class ObjFrameCollection {
public:
    // The one track type for which the emitter moves objects; with another value they stay where
    // they were created.
    static constexpr int OBJTRACKTYPE_LINEAR = 0;
    // The newest stream version accepted; from 101 on, an item also carries its farSide byte.
    static constexpr int ICONOBJECT_VER = 101;
    // Most animations one collection may hold.
    static constexpr std::int32_t kMaxItems = 10000;

    std::vector<std::shared_ptr<ObjFrameCollectionItem>> items;

    ObjFrameCollection() = default;
    // Items point back to their collection, so copying goes through assign, which creates items
    // with the new owner.
    ObjFrameCollection(const ObjFrameCollection&) = delete;
    ObjFrameCollection& operator=(const ObjFrameCollection&) = delete;

    [[nodiscard]] int length() const { return static_cast<int>(items.size()); }
    [[nodiscard]] std::shared_ptr<ObjFrameCollectionItem> getItem(int index) const;
    void clear() { items.clear(); }
    std::shared_ptr<ObjFrameCollectionItem> add();
    [[nodiscard]] std::shared_ptr<ObjFrameCollectionItem> findFromName(const std::string& name) const;
    // A collection newer than this reader throws "最新版のプログラムに更新してください".
    void loadFromStream(platform::core::ByteArray& bytes);
    [[nodiscard]] bool equals(const ObjFrameCollection& other) const;
    void assign(const ObjFrameCollection& other);
};

}  // namespace tambrisk::item::objframe

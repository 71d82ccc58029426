/*
 * Stores one group name, read after the base part and exposed through the base's group getter.
 */
#pragma once

#include <string>

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// Carries a group name; no effect.
class ItemFrameGroup : public ItemFrame {
public:
    using ItemFrame::ItemFrame;
    std::string fGroup;

    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 12; }
    [[nodiscard]] std::string group() const override { return fGroup; }
    // The base compares the frame type first, so an unnamed group frame does not equal a frame of
    // another type whose group is also empty.
    [[nodiscard]] bool equals(const ItemFrame& other) const override {
        return ItemFrame::equals(other) && group() == other.group();
    }
    void assign(const ItemFrame& other) override {
        ItemFrame::assign(other);
        fGroup = other.group();
    }
};

}  // namespace tambrisk::item::frame

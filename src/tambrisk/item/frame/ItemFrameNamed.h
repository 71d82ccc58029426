#pragma once

#include <string>

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// A frame known by its name: labels and the ends of repeated sections.
class ItemFrameNamed : public ItemFrame {
public:
    using ItemFrame::ItemFrame;
    std::string fName;

    [[nodiscard]] std::string name() const override { return fName; }
    [[nodiscard]] bool equals(const ItemFrame& other) const override {
        return ItemFrame::equals(other) && name() == other.name();
    }
    void assign(const ItemFrame& other) override {
        ItemFrame::assign(other);
        fName = other.name();
    }
};

}  // namespace tambrisk::item::frame

#pragma once

#include <string>

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// A jump target.
class ItemFrameLabel : public ItemFrame {
public:
    using ItemFrame::ItemFrame;
    std::string fName;

    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 4; }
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

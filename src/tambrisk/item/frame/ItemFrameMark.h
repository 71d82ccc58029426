/*
 * Stores one mark type, read from the stream after the base part and exposed through the base's
 * markType getter.
 */
#pragma once

#include <cstdint>

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// Carries a mark type; no effect.
class ItemFrameMark : public ItemFrame {
public:
    // Equals the default of fMarkType and of the base getter, so a mark frame that has not been
    // loaded already reports this type.
    static constexpr int MARKTYPE_FISHTHROW = 0;
    using ItemFrame::ItemFrame;
    std::int32_t fMarkType = 0;

    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 9; }
    [[nodiscard]] int markType() const override { return fMarkType; }
    [[nodiscard]] bool equals(const ItemFrame& other) const override {
        return ItemFrame::equals(other) && markType() == other.markType();
    }
    void assign(const ItemFrame& other) override {
        ItemFrame::assign(other);
        fMarkType = other.markType();
    }
};

}  // namespace tambrisk::item::frame

#pragma once

#include <cstdint>
#include <string>

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// Opens a repeated section that plays a drawn number of passes.
class ItemFrameRepeatPoint : public ItemFrame {
public:
    using ItemFrame::ItemFrame;
    std::string fName;
    std::int32_t fRepeatCount = 0;
    std::int32_t fRepeatCountMax = 0;

    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 3; }
    [[nodiscard]] std::string name() const override { return fName; }
    [[nodiscard]] int repeatCount() const override { return fRepeatCount; }
    [[nodiscard]] int repeatCountMax() const override { return fRepeatCountMax; }
    // Uniform over the minimum to the maximum; the minimum when the maximum is not above it.
    [[nodiscard]] int calcRepeatCount() const override;
    [[nodiscard]] bool equals(const ItemFrame& other) const override;
    void assign(const ItemFrame& other) override;
};

}  // namespace tambrisk::item::frame

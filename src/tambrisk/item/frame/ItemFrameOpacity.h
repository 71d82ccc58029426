/*
 * Stores an opacity and its delay, read from the stream and exposed through the base getters.
 */
#pragma once

#include <cstdint>

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// Starts a linear fade of the player's alpha; takes no time itself.
class ItemFrameOpacity : public ItemFrame {
public:
    using ItemFrame::ItemFrame;
    std::int32_t fOpacity = 0;
    std::int32_t fOpacityDelay = 0;

    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 11; }
    [[nodiscard]] int opacity() const override { return fOpacity; }
    [[nodiscard]] int opacityDelay() const override { return fOpacityDelay; }
    // Both getters default to 0 in the base, so the type test in the base comparison is what
    // separates a zeroed opacity frame from other frames.
    [[nodiscard]] bool equals(const ItemFrame& other) const override {
        return ItemFrame::equals(other) && opacity() == other.opacity() && opacityDelay() == other.opacityDelay();
    }
    void assign(const ItemFrame& other) override {
        ItemFrame::assign(other);
        // A source of another type sets both fields to 0.
        fOpacity = other.opacity();
        fOpacityDelay = other.opacityDelay();
    }
};

}  // namespace tambrisk::item::frame

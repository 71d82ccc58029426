/*
 * Stores what an image frame shows and for how long, filled from the stream or copied from another
 * frame through the base getters.
 */
#pragma once

#include <cstdint>

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// Shows a material, optionally mirrored, for its delay.
class ItemFrameImage : public ItemFrame {
public:
    using ItemFrame::ItemFrame;
    // ItemFrames tests the frame type before it reads this, because the base getter's 0 can
    // equally be a stored index.
    std::int32_t fMaterialIndex = 0;
    bool fHFlip = false;
    std::int32_t fDelay = 0;

    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 0; }
    [[nodiscard]] int materialIndex() const override { return fMaterialIndex; }
    [[nodiscard]] bool hFlip() const override { return fHFlip; }
    [[nodiscard]] int delay() const override { return fDelay; }
    [[nodiscard]] bool equals(const ItemFrame& other) const override;
    void assign(const ItemFrame& other) override;
};

}  // namespace tambrisk::item::frame

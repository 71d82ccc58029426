#pragma once

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// A frame without a body: the player holds for ever.
class ItemFrameSelect : public ItemFrame {
public:
    using ItemFrame::ItemFrame;
    [[nodiscard]] int frameType() const override { return 5; }
};

}  // namespace tambrisk::item::frame

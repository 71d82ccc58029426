#pragma once

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// A frame without a body: the timeline ends at once.
class ItemFrameExit : public ItemFrame {
public:
    using ItemFrame::ItemFrame;
    [[nodiscard]] int frameType() const override { return 7; }
};

}  // namespace tambrisk::item::frame

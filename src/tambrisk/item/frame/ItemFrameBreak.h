#pragma once

#include "tambrisk/item/frame/ItemFrame.h"

namespace tambrisk::item::frame {

// A frame without a body: the current pass ends at once.
class ItemFrameBreak : public ItemFrame {
public:
    using ItemFrame::ItemFrame;
    [[nodiscard]] int frameType() const override { return 10; }
};

}  // namespace tambrisk::item::frame

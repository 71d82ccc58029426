#pragma once

#include "tambrisk/item/frame/ItemFrameNamed.h"

namespace tambrisk::item::frame {

// Closes or loops the repeated section of its name.
class ItemFrameRepeat : public ItemFrameNamed {
public:
    using ItemFrameNamed::ItemFrameNamed;

    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 8; }
};

}  // namespace tambrisk::item::frame

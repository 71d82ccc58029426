/*
 * Adds reading and a type code to the named frame; ItemFrames::findLabel matches on that code and
 * the name.
 */
#pragma once

#include "tambrisk/item/frame/ItemFrameNamed.h"

namespace tambrisk::item::frame {

// A jump target.
class ItemFrameLabel : public ItemFrameNamed {
public:
    using ItemFrameNamed::ItemFrameNamed;

    void loadFrom(platform::core::ByteArray& bytes, int frameVersion) override;
    [[nodiscard]] int frameType() const override { return 4; }
};

}  // namespace tambrisk::item::frame

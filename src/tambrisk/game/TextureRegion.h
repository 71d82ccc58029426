#pragma once

#include <memory>
#include <string>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Rectangle.h"

namespace tambrisk::game {

// One named region of the atlas sheet. The rectangle includes a 1-pixel gutter on every side:
// the picture lies at (x + 1, y + 1) and is width - 2 by height - 2.
struct TextureRegion {
    // The picture the packer placed here (for an enlarged picture its bordered copy); none for a
    // region of the prebuilt list.
    std::shared_ptr<platform::canvas::BitmapData> bitmapData;
    platform::canvas::Rectangle rect;
    std::string name;
    // The picture carries a 1-pixel wrap border, so that tiles of it join without a seam.
    bool enlarged = false;
};

}  // namespace tambrisk::game

/*
 * Declares the settings that an emitter reads while it runs. The emitter shares the item instead
 * of copying it, so a changed setting can affect objects already living.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tambrisk/general/Rect.h"
#include "tambrisk/item/frame/ItemFrames.h"

namespace tambrisk::item::objframe {

class ObjFrameCollection;

// One object animation: where and how fast its objects appear, how they move, and their script.
class ObjFrameCollectionItem {
public:
    explicit ObjFrameCollectionItem(ObjFrameCollection* owner) : _owner(owner) {}
    ObjFrameCollectionItem(const ObjFrameCollectionItem&) = delete;
    ObjFrameCollectionItem& operator=(const ObjFrameCollectionItem&) = delete;

    [[nodiscard]] ObjFrameCollection* owner() const { return _owner; }

    // Must stay non-null: loading, comparing and assigning use it unchecked.
    std::shared_ptr<frame::ItemFrames> frames = std::make_shared<frame::ItemFrames>();
    std::string name;
    general::Rect genRect;
    // Objects per second, or with genOneTime the size of the single burst, cut to a whole number.
    double genAmount = 0;
    bool genOneTime = false;
    std::int32_t trackType = 0;
    // Starting speed per second, drawn between minimum and maximum; a maximum not above the
    // minimum gives the minimum.
    double trackXMin = 0;
    double trackXMax = 0;
    double trackYMin = 0;
    double trackYMax = 0;
    // Added to the speed per second.
    double trackAddX = 0;
    double trackAddY = 0;
    general::Rect clipRect{0, 0, 1, 1};
    bool imageFlipDisabled = false;
    // Keeps the movement unmirrored for a flipped owner, though the starting place is still
    // mirrored.
    bool trackFlipDisabled = false;
    bool freeOnTransparent = false;
    bool freeOnOutBounds = false;
    bool farSide = false;

    void loadFromStream(platform::core::ByteArray& bytes, int version);
    [[nodiscard]] bool equals(const ObjFrameCollectionItem& other) const;
    void assign(const ObjFrameCollectionItem& other);

private:
    ObjFrameCollection* _owner;
};

}  // namespace tambrisk::item::objframe

#pragma once

#include <cstdint>
#include <memory>

#include "tambrisk/item/frame/ItemFrame.h"
#include "tambrisk/item/frame/RepeatStacks.h"

namespace tambrisk::item::objframe {

class ObjFrameCollectionItem;

// One generated object: a position and velocity relative to the item's generation base point,
// stepped through its animation's own frame script.
class GenObj {
public:
    virtual ~GenObj() = default;

    std::int32_t _index = -1;
    std::int32_t _repeatedCount = 0;
    std::int32_t _delay = 0;
    bool _finished = false;
    std::shared_ptr<frame::ItemFrame> _lastImageFrame;
    frame::RepeatStacks _repeatStacks;
    std::int32_t _curAlpha = 255;
    std::int32_t _opacity = 0;
    std::int32_t _opacityTime = 0;
    std::int32_t _opacityInit = 0;
    std::int32_t _opacityCurTime = 0;
    std::shared_ptr<ObjFrameCollectionItem> source;
    double x = 0;
    double y = 0;
    double moveX = 0;
    double moveY = 0;
    bool trackHFlip = false;
    bool ownerHFlip = false;
    bool outBounds = false;
    // The owner's handle for the object's display.
    std::shared_ptr<void> control;

    [[nodiscard]] virtual std::int32_t curAlpha() const { return _curAlpha; }
    [[nodiscard]] virtual std::shared_ptr<frame::ItemFrame> curFrame() const;
    [[nodiscard]] virtual std::shared_ptr<frame::ItemFrame> lastImageFrame() const { return _lastImageFrame; }
    [[nodiscard]] virtual bool curHFlip() const;
    [[nodiscard]] virtual bool finished() const { return _finished; }
    virtual void rewind();
    virtual void update(std::int32_t t);
    virtual void setOpacity(std::int32_t alpha, std::int32_t fadeMs);
};

}  // namespace tambrisk::item::objframe

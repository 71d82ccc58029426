#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/DisplayObjectContainer.h"
#include "platform/scene/Touch.h"

namespace platform::scene {

// The root of the GPU display list: a logical stage (320 x 430 units unless set) laid onto a pixel
// rectangle of the window, the viewport. It turns pointer input (in stage units) into touches,
// sends the per-frame event to every object on it that listens, and passes on window resizes.
class Stage : public DisplayObjectContainer {
public:
    explicit Stage(double width = 320, double height = 430, std::uint32_t color = 0x000000);

    [[nodiscard]] double stageWidth() const { return _width; }
    [[nodiscard]] double stageHeight() const { return _height; }
    void setStageSize(double width, double height);
    [[nodiscard]] std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t color);
    // In window pixels.
    [[nodiscard]] const Rectangle& viewPort() const { return _viewPort; }
    void setViewPort(const Rectangle& viewPort);
    // Both at once, as a resize needs them.
    void setViewPortAndSize(const Rectangle& viewPort, double width, double height);
    // Window pixels to stage units through the viewport.
    [[nodiscard]] Point windowToStage(double px, double py) const;

    // Pointer input in stage units; id 0 is the mouse.
    void touchBegan(int id, double x, double y);
    void touchMoved(int id, double x, double y);
    void touchEnded(int id, double x, double y);
    // Forgets every touch without ending it (the window lost its pointer).
    void cancelTouches() { _touches.clear(); }
    [[nodiscard]] std::size_t activeTouches() const { return _touches.size(); }

    // One frame: ENTER_FRAME to every object on the stage that listens for it.
    void advanceTime(double passedMs);
    // The window's new size in pixels; the application sets viewport and size in answer.
    void dispatchResize(int width, int height);
    // Returns false when a listener prevented the default action.
    bool dispatchKeyDown(std::uint32_t keyCode);

    // The stage stays where it is.
    void setScaleX(double) override {}
    void setScaleY(double) override {}
    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetSpace) const override;
    // Inside the stage area: the object under the point, or the stage itself.
    std::shared_ptr<DisplayObject> hitTest(Point local, bool forTouch = false) override;

private:
    void dispatchTouch(Touch& touch);
    void collectFrameListeners(DisplayObject& obj);

    double _width, _height;
    std::uint32_t _color;
    Rectangle _viewPort;
    std::vector<Touch> _touches;
    std::vector<Touch> _sent;  // the list of the last touch event, kept for its buffer
    static constexpr std::size_t FRAME_LISTENERS_RESERVED = 256;
    std::vector<std::shared_ptr<DisplayObject>> _frameListeners;  // reused every frame
};

}  // namespace platform::scene

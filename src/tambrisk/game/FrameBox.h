#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/EventDispatcher.h"
#include "platform/scene/Sprite.h"
#include "platform/tween/Ease.h"

namespace platform::canvas {
class BitmapData;
class Graphics;
}  // namespace platform::canvas
namespace platform::scene {
class Image;
}
namespace platform::tween {
class Tween;
}

namespace tambrisk::game {

// The base of the framed panels on the GPU layer: a rounded frame of four rings with an inner
// line and a background, kept as one rasterised picture, and at most one running tween for the
// panel's opening and closing.
class FrameBox : public platform::scene::Sprite {
public:
    FrameBox() = default;
    ~FrameBox() override;

    virtual void finalize();
    [[nodiscard]] double frameWidth() const { return _frameWidth; }
    // Stores the size and redraws through resize, so a subclass's own look is drawn.
    virtual void setFrameWidth(double value);
    [[nodiscard]] double frameHeight() const { return _frameHeight; }
    virtual void setFrameHeight(double value);
    // Clears the surface and draws the ring frame in the current colours; nothing more for an
    // empty size.
    virtual void drawFrame(platform::canvas::Graphics& g, double width, double height);
    // Replaces the picture by the ring frame of this size; the size itself is not stored.
    virtual void resize(double width, double height);
    [[nodiscard]] const std::shared_ptr<platform::tween::Tween>& tween() const { return _tween; }
    // Stops the held tween without its completion, then holds, listens to and plays the new one.
    virtual void setTween(std::shared_ptr<platform::tween::Tween> value);
    [[nodiscard]] virtual bool tweening() const;
    // Sets tween to a move of the position and the scale (both axes) together.
    void zoomTo(double x, double y, double scale, double seconds, platform::tween::Ease ease);

    // Panels follow their position with parts kept outside themselves; tweens move them
    // through these.
    virtual void setX(double value) { platform::scene::Sprite::setX(value); }
    virtual void setY(double value) { platform::scene::Sprite::setY(value); }

    int frameColor = 0x286245;  // negative: no inner frame line
    int bgColor = 0x398C63;     // negative: no background
    double fillAlpha = 1;
    std::array<std::uint32_t, 4> borderColors{0x2E4580, 0x6580C8, 0x879CD4, 0xBFCAE8};

protected:
    // The completion of the held tween; subclasses call this first.
    virtual void onTweenComplete();
    // Drops the picture with its texture and the bitmap behind it.
    void releaseImage();

    std::shared_ptr<platform::scene::Image> _image;
    std::shared_ptr<platform::canvas::BitmapData> _imageBitmap;

private:
    void dropTween();

    double _frameWidth = 0;
    double _frameHeight = 0;
    std::shared_ptr<platform::tween::Tween> _tween;
    platform::core::ListenerToken _tweenToken = platform::core::NO_LISTENER;
};

}  // namespace tambrisk::game

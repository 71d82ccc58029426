#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/BitmapData.h"
#include "platform/core/EventDispatcher.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/TouchEvent.h"

namespace tambrisk::game {

// A horizontal value slider: a drawn track with a raised thumb and a coloured bar on each side.
// Touching or dragging it sets the value and sends "slider" with nValue on its own dispatcher;
// setting the value in code sends nothing.
class TambriskSlider : public platform::scene::Sprite {
public:
    using Listener = platform::core::EventDispatcher::Listener;
    static constexpr double THUMB_WIDTH = 8;

    TambriskSlider();
    ~TambriskSlider() override;

    // Sets the size and draws everything anew; the position is kept. Comes before value is set
    // or the slider is shown.
    void resize(double width, double height);

    [[nodiscard]] double value() const { return min + (max - min) * _position; }
    // Not clamped: a value outside min..max draws the thumb beyond the track's end.
    void setValue(double v);
    // The value rounded half up to a whole number.
    [[nodiscard]] int intValue() const;
    [[nodiscard]] double position() const { return _position; }
    [[nodiscard]] bool pressed() const { return _pressed; }

    // Touch listeners go to the slider itself, every other type to its own dispatcher.
    platform::core::ListenerToken addEventListener(const std::string& type, Listener listener, int priority = 0);
    bool removeEventListener(const std::string& type, platform::core::ListenerToken token);

    // Drops every touch listener, releases the two pictures with their textures, then the rest.
    void dispose() override;

    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& background() const { return _background; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& thumb() const { return _thumb; }
    [[nodiscard]] std::shared_ptr<platform::scene::Quad> leftBar() const { return _leftBar; }
    [[nodiscard]] std::shared_ptr<platform::scene::Quad> rightBar() const { return _rightBar; }

    double min = 0;
    double max = 1;

private:
    void onTouch(platform::scene::TouchEvent& event);
    void setFromPoint(double x);
    void layout();
    void releaseBars();
    void releasePictures();
    void sendChange();

    double _position = 0;
    double _width = 0;
    double _height = 0;
    bool _pressed = false;
    std::shared_ptr<platform::canvas::BitmapData> _backgroundBitmap;
    std::shared_ptr<platform::canvas::BitmapData> _thumbBitmap;
    std::shared_ptr<platform::scene::Image> _background;
    std::shared_ptr<platform::scene::Image> _thumb;
    std::shared_ptr<platform::scene::Quad> _leftBar;
    std::shared_ptr<platform::scene::Quad> _rightBar;
    std::shared_ptr<platform::core::EventDispatcher> _eventDispatcher;
};

}  // namespace tambrisk::game

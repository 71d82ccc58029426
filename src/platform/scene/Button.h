#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/DisplayObjectContainer.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/TextField.h"
#include "platform/scene/Texture.h"

namespace platform::scene {

class TouchEvent;

// The ready-made button: the up texture at rest, the down texture while pressed, a label centred
// over it. A touch that began on the button and ends over it sends TRIGGERED (bubbling). The
// button does not own its textures; it owns its label.
class Button : public DisplayObjectContainer {
public:
    Button(std::shared_ptr<Texture> upState, std::string text = {}, std::shared_ptr<Texture> downState = nullptr);
    ~Button() override;

    [[nodiscard]] const std::shared_ptr<Texture>& upState() const { return _upState; }
    void setUpState(std::shared_ptr<Texture> t);
    [[nodiscard]] const std::shared_ptr<Texture>& downState() const { return _downState; }
    void setDownState(std::shared_ptr<Texture> t);

    [[nodiscard]] const std::string& text() const { return _text; }
    void setText(const std::string& text);
    [[nodiscard]] const std::string& fontName() const { return _format.font; }
    void setFontName(const std::string& v);
    [[nodiscard]] double fontSize() const { return _format.size; }
    void setFontSize(double v);
    [[nodiscard]] std::uint32_t fontColor() const { return _format.color; }
    void setFontColor(std::uint32_t v);
    [[nodiscard]] bool fontBold() const { return _format.bold; }
    void setFontBold(bool v);

    [[nodiscard]] bool enabled() const { return _enabled; }
    void setEnabled(bool v);
    // Applied while pressed; 1 when a down texture is given, 0.9 otherwise.
    [[nodiscard]] double scaleWhenDown() const { return _scaleWhenDown; }
    void setScaleWhenDown(double v) { _scaleWhenDown = v; }
    [[nodiscard]] double alphaWhenDisabled() const { return _alphaWhenDisabled; }
    void setAlphaWhenDisabled(double v);
    [[nodiscard]] bool isDown() const { return _isDown; }

    void dispose() override;

private:
    void onTouch(TouchEvent& e);
    void setDown(bool down);
    void layoutLabel();

    std::shared_ptr<Texture> _upState, _downState;
    std::shared_ptr<Sprite> _contents;
    std::shared_ptr<Image> _background;
    std::shared_ptr<TextField> _label;
    std::string _text;
    TextFormat _format;
    bool _enabled = true;
    bool _isDown = false;
    double _scaleWhenDown;
    double _alphaWhenDisabled = 0.5;
};

}  // namespace platform::scene

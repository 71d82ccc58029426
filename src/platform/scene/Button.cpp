/*
 * Turns touches on the button into a pressed look and, when a press is released over it, a
 * bubbling TRIGGERED. The constructor builds the tree the other methods change: the button holds
 * _contents, which holds the background with the label above it. Touch events go to onTouch, which
 * has setDown swap the texture and scale the picture. Pressing and disabling act on _contents, so
 * the button's own scale, position and alpha stay as its user set them.
 */
#include "platform/scene/Button.h"

#include <stdexcept>

#include "platform/scene/TouchEvent.h"

namespace platform::scene {

Button::Button(std::shared_ptr<Texture> upState, std::string text, std::shared_ptr<Texture> downState)
    : _upState(std::move(upState)),
      _downState(std::move(downState)),
      _text(std::move(text)),
      _scaleWhenDown(_downState ? 1.0 : 0.9) {
    if (!_upState) throw std::invalid_argument("Texture cannot be null");
    _contents = std::make_shared<Sprite>();
    _background = std::make_shared<Image>(_upState);
    _label = std::make_shared<TextField>(_background->width(), _background->height(), _text);
    // hitTest passes over the label, so a touch on the text lands on the background beneath it.
    _label->setTouchable(false);
    _label->setFormat(_format);
    addChild(_contents);
    _contents->addChild(_background);
    _contents->addChild(_label);
    // The listener lives in the button's own list, so it never outlives the button.
    on<TouchEvent>(SceneEvent::TOUCH, [this](TouchEvent& e) { onTouch(e); });
}

Button::~Button() = default;

void Button::setUpState(std::shared_ptr<Texture> t) {
    if (!t) throw std::invalid_argument("Texture cannot be null");
    _upState = std::move(t);
    // While a down texture is showing, the new up texture is only stored; setDown shows it on
    // release.
    if (!_isDown || !_downState) {
        _background->setTexture(_upState);
        _background->readjustSize();
    }
    layoutLabel();
}

void Button::setDownState(std::shared_ptr<Texture> t) {
    _downState = std::move(t);
    if (_isDown) _background->setTexture(_downState ? _downState : _upState);
}

void Button::setText(const std::string& text) {
    _text = text;
    _label->setText(text);
    layoutLabel();
}

void Button::setFontName(const std::string& v) {
    _format.font = v;
    _label->setFormat(_format);
}
void Button::setFontSize(double v) {
    _format.size = v;
    _label->setFormat(_format);
}
void Button::setFontColor(std::uint32_t v) {
    // Drops the top byte: 0xFF112233 is kept as 0x112233.
    _format.color = v & 0xFFFFFF;
    _label->setFormat(_format);
}
void Button::setFontBold(bool v) {
    _format.bold = v;
    _label->setFormat(_format);
}

void Button::setEnabled(bool v) {
    if (_enabled == v) return;
    _enabled = v;
    _contents->setAlpha(v ? 1.0 : _alphaWhenDisabled);
    // A press cut short here sends no TRIGGERED.
    if (!v) setDown(false);
}

void Button::setAlphaWhenDisabled(double v) {
    _alphaWhenDisabled = v;
    if (!_enabled) _contents->setAlpha(v);
}

void Button::layoutLabel() {
    _label->setWidth(_background->width());
    _label->setHeight(_background->height());
}

void Button::setDown(bool down) {
    if (_isDown == down) return;
    _isDown = down;
    _background->setTexture(down && _downState ? _downState : _upState);
    const double s = down ? _scaleWhenDown : 1.0;
    _contents->setScale(s);
    // Keeps the scaled picture centred: at scale 0.9 a background 100 wide moves right by 0.05 *
    // 100 = 5 and covers 5 to 95.
    _contents->setX((1.0 - s) / 2.0 * _background->width());
    _contents->setY((1.0 - s) / 2.0 * _background->height());
}

void Button::onTouch(TouchEvent& e) {
    if (!_enabled) return;
    const Touch* touch = e.getTouch(this);
    if (!touch) return;
    if (touch->phase == TouchPhase::BEGAN) {
        setDown(true);
        return;
    }
    // Over the button means inside its up-state rectangle, wherever the stage has it.
    const Point p = touch->getLocation(this);
    // Measured in the button's own space, which the press scale on _contents does not touch, so a
    // finger at the very edge stays over the button while the picture is shrunk. The right and
    // bottom edges are outside.
    const bool over = p.x >= 0 && p.y >= 0 && p.x < _background->width() && p.y < _background->height();
    if (touch->phase == TouchPhase::MOVED) {
        if (_isDown != over) setDown(over);
    } else if (touch->phase == TouchPhase::ENDED) {
        const bool wasDown = _isDown;
        // Back at rest before the event goes out, so a TRIGGERED listener finds isDown() false;
        // wasDown keeps the answer for the test below.
        setDown(false);
        if (wasDown && over) dispatchEventWith(SceneEvent::TRIGGERED, true);
    }
}

void Button::dispose() {
    _label->dispose();
    DisplayObjectContainer::dispose();
}

}  // namespace platform::scene

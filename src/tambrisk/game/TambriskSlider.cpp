/*
 * Turns touches along a drawn track into a fraction, and that fraction into the places of a thumb
 * and two bars. The fraction _position is the stored state; value() and intValue() derive from it
 * through min and max. A touch runs through setFromPoint, layout and sendChange in that order,
 * while setValue stops after layout. The pictures that layout moves are built by resize.
 */
#include "tambrisk/game/TambriskSlider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/canvas/Matrix.h"
#include "platform/canvas/Shape.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/SceneEvent.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace scene = platform::scene;
using platform::canvas::Shape;

namespace {

// The one-unit lines sit on whole pixels inside the picture.
std::shared_ptr<platform::canvas::BitmapData> drawBackground(double w, double h) {
    Shape shape;
    auto& g = shape.graphics();
    platform::canvas::Matrix box;
    // The box is turned a quarter and spans half the height, so the colours run downwards and
    // reach the grey at mid-height.
    box.createGradientBox(w, h / 2, std::numbers::pi / 2, 0, 0);
    g.beginGradientFill(platform::canvas::GradientType::LINEAR, {0xFFFFFF, 0xD5D5D5}, {1, 1}, {0, 255}, box);
    g.drawRect(0, 0, w, h);
    g.endFill();
    g.lineStyle(1, 0x808080, 0.5);
    g.drawRect(0.5, 0.5, w - 1, h - 1);
    return general::CGUtil::createBitmapDataFrom(shape);
}

std::shared_ptr<platform::canvas::BitmapData> drawThumb(double h) {
    const double w = TambriskSlider::THUMB_WIDTH, th = h - 4;
    Shape shape;
    auto& g = shape.graphics();
    auto rect = [&](std::uint32_t color, double x, double y, double rw, double rh) {
        g.beginFill(color);
        g.drawRect(x, y, rw, rh);
        g.endFill();
    };
    rect(0xC0C0C0, 0, 0, w, th);
    // Light top and left edges against dark right and bottom ones give the raised look; the dark
    // strips come last and own the shared corners.
    rect(0xF0F0F0, 0, 0, 1, th);
    rect(0xF0F0F0, 0, 0, w, 1);
    rect(0x404040, w - 1, 0, 1, th);
    rect(0x404040, 0, th - 1, w, 1);
    return general::CGUtil::createBitmapDataFrom(shape);
}

}  // namespace

TambriskSlider::TambriskSlider() : _eventDispatcher(std::make_shared<platform::core::EventDispatcher>()) {
    // The listener lives in the slider itself, and a dispatch holds the slider alive.
    Sprite::addEventListener(scene::SceneEvent::TOUCH, [this](platform::core::Event& e) {
        if (auto* touch = dynamic_cast<scene::TouchEvent*>(&e)) onTouch(*touch);
    });
}

TambriskSlider::~TambriskSlider() { releasePictures(); }

void TambriskSlider::releaseBars() {
    for (auto* bar : {&_leftBar, &_rightBar}) {
        if (!*bar) continue;
        auto quad = std::move(*bar);
        bar->reset();
        removeChild(quad);
        quad->dispose();
    }
}

// Runs from resize, dispose and the destructor. The fields are emptied on the first pass, so a
// second one finds no bitmap to dispose again.
void TambriskSlider::releasePictures() {
    for (auto* image : {&_background, &_thumb}) {
        auto picture = std::move(*image);
        image->reset();
        general::CGUtil::deleteRendererObject(picture);
    }
    for (auto* bitmap : {&_backgroundBitmap, &_thumbBitmap}) {
        if (*bitmap) (*bitmap)->dispose();
        bitmap->reset();
    }
}

void TambriskSlider::resize(double width, double height) {
    _width = width;
    _height = height;
    releaseBars();
    releasePictures();
    _backgroundBitmap = drawBackground(width, height);
    _background = std::make_shared<scene::Image>(scene::Texture::fromImage(_backgroundBitmap->image()));
    addChild(_background);
    _thumbBitmap = drawThumb(height);
    _thumb = std::make_shared<scene::Image>(scene::Texture::fromImage(_thumbBitmap->image()));
    _thumb->setY(2);
    addChild(_thumb);
    layout();
}

// Changing min or max alone leaves the thumb where it is and shifts value() instead, since the
// fraction is what is stored.
void TambriskSlider::setValue(double v) {
    // An empty range has one place only: the left end.
    const double range = max - min;
    _position = range != 0 ? (v - min) / range : 0;
    layout();
}

int TambriskSlider::intValue() const {
    // With min 0, max 10 and position 0.25 the offset 2.5 plus 0.5 is 3, and floor keeps 3.
    return platform::codec::toInt32(min + std::floor((max - min) * _position + 0.5));
}

void TambriskSlider::layout() {
    // The thumb keeps 2 units free at both ends. At width 100 and position 0.5, thumbX is 2 + 88 *
    // 0.5 = 46; the left bar then covers 6 to 46 and the right bar 53 to 95, starting one unit
    // under the thumb.
    const double thumbX = 2 + (_width - THUMB_WIDTH - 4) * _position;
    if (_thumb) _thumb->setX(thumbX);
    releaseBars();
    // Bars are made anew at every step: a touch that began on one would stay with a quad that has
    // left the slider, and its end would never reach it.
    const double barY = _height / 2 - 3;
    if (thumbX > 6) {
        _leftBar = std::make_shared<scene::Quad>(thumbX - 6, 6, _pressed ? 0xFF0000 : 0x7F0000);
        _leftBar->setX(6);
        _leftBar->setY(barY);
        _leftBar->setTouchable(false);
        addChild(_leftBar);
    }
    if (thumbX + THUMB_WIDTH < _width - 5) {
        const double left = thumbX + THUMB_WIDTH - 1;
        _rightBar = std::make_shared<scene::Quad>(_width - 5 - left, 6, 0xC0C0C0);
        _rightBar->setX(left);
        _rightBar->setY(barY);
        _rightBar->setTouchable(false);
        addChild(_rightBar);
    }
    // Adding the thumb again brings it in front of the new bars.
    if (_thumb) addChild(_thumb);
}

// The inverse of layout for the thumb's centre, which lies at 6 + (width - 12) * position. At
// width 100, x 50 gives 44 / 88 = 0.5, and x 3 is clamped to 0. The width must be more than 12.
void TambriskSlider::setFromPoint(double x) { _position = std::clamp((x - 6) / (_width - 12), 0.0, 1.0); }

void TambriskSlider::sendChange() {
    TambriskEvent event(std::static_pointer_cast<TambriskSlider>(self()), TambriskEvent::SLIDER);
    event.nValue = value();
    _eventDispatcher->dispatchEvent(event);
}

void TambriskSlider::onTouch(scene::TouchEvent& event) {
    if (!_pressed) {
        const auto* touch = event.getTouch(this, scene::TouchPhase::BEGAN);
        if (!touch) return;
        // Set before layout, which picks the left bar's colour from it.
        _pressed = true;
        setFromPoint(touch->getLocation(this).x);
        layout();
        sendChange();
        return;
    }
    // The release redraws the left bar in its resting colour and sends nothing; the last begin or
    // move has already reported the value.
    if (event.getTouch(this, scene::TouchPhase::ENDED)) {
        _pressed = false;
        layout();
        return;
    }
    if (const auto* touch = event.getTouch(this, scene::TouchPhase::MOVED)) {
        setFromPoint(touch->getLocation(this).x);
        layout();
        sendChange();
    }
}

platform::core::ListenerToken TambriskSlider::addEventListener(const std::string& type, Listener listener,
                                                               int priority) {
    if (type == scene::SceneEvent::TOUCH) return Sprite::addEventListener(type, std::move(listener), priority);
    return _eventDispatcher->addEventListener(type, std::move(listener), priority);
}

// The type picks the dispatcher, so it must be the one the token was obtained with.
bool TambriskSlider::removeEventListener(const std::string& type, platform::core::ListenerToken token) {
    if (type == scene::SceneEvent::TOUCH) return Sprite::removeEventListener(token);
    return _eventDispatcher->removeEventListener(token);
}

void TambriskSlider::dispose() {
    // This also takes away the slider's own handler from the constructor, so touches no longer
    // move it.
    Sprite::removeEventListeners(scene::SceneEvent::TOUCH);
    // Listeners that hold the slider would keep it alive.
    _eventDispatcher->removeEventListeners();
    releasePictures();
    Sprite::dispose();
}

}  // namespace tambrisk::game

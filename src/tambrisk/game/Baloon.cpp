/*
 * Shows a speech balloon that zooms open from the point it speaks for and turns its pages on taps.
 * The figure and the text are drawn on canvas objects, and the scene shows textures made from
 * them. initialize has to come before setText, which measures the pages with the text field and
 * sets the size that the balloon's place depends on. status goes from opening to opened and from
 * closing to closed when a zoom completes, or at once in the direct forms.
 */
#include "tambrisk/game/Baloon.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Graphics.h"
#include "platform/canvas/Shape.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextField.h"
#include "platform/canvas/TextFormat.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace canvas = platform::canvas;
namespace scene = platform::scene;
namespace tween = platform::tween;

namespace {

constexpr double TEXT_WIDTH = Baloon::BALOON_WIDTH - 2 * Baloon::MARGIN;
// Room around the figure in its picture, so that its anti-aliased edges are not cut.
constexpr double PAD = 2;

void triangle(canvas::Graphics& g, double x0, double y0, double x1, double y1, double x2, double y2) {
    g.moveTo(x0, y0);
    g.lineTo(x1, y1);
    g.lineTo(x2, y2);
    g.lineTo(x0, y0);
}

// A picture takes over a new texture and its size; the texture it showed before is released.
void replaceTexture(scene::Image& image, std::shared_ptr<scene::Texture> texture) {
    auto old = image.texture();
    image.setTexture(std::move(texture));
    image.readjustSize();
    // Released only after the picture has let go of it, and kept if the picture still shows the
    // same texture.
    if (old && old != image.texture()) old->dispose();
}

}  // namespace

Baloon::Baloon()
    : _outline(std::make_shared<canvas::Shape>()),
      _fill(std::make_shared<canvas::Shape>()),
      _base(std::make_shared<canvas::Sprite>()) {
    _base->addChild(_outline);
    _base->addChild(_fill);
    setTouchable(false);
}

Baloon::~Baloon() = default;

void Baloon::initialize() {
    setFrameWidth(BALOON_WIDTH);
    setFrameHeight(100);
    _textField = MessageCursor::createPageField(0x404040, TEXT_WIDTH);
    redrawTextPicture();
    // The cursor gets the balloon's parent and not the balloon, so setX and setY have to move it
    // along.
    _cursor.create(parent());
    _cursor.takeClickSound();
}

// Holds the balloon's middle so that its sides stay 4 inside the screen: one 200 wide on a screen
// 400 wide has its middle between 104 and 296.
scene::Point Baloon::shownPosition() const {
    const double sw = GameScreen::scrWidth;
    const double sh = GameScreen::scrHeight;
    const double fw = frameWidth();
    const double fh = frameHeight();
    // When the view is too narrow for both margins, the left one wins.
    const double x = std::max(fw / 2 + 4, std::min(sw - fw / 2 - 4, _fromPosition.x));
    // With the tip on top the body hangs below y, so tip and body together must end 4 above the
    // lower edge.
    const double y = tipPosition == TIPPOSITION_TOP ? std::min(sh - 4 - fh - TIP_HEIGHT, _fromPosition.y)
                                                    : std::max(4.0, _fromPosition.y);
    return {x, y};
}

void Baloon::resize(double width, double height) {
    // Limits the value before the cast, since casting NaN, infinity or a number outside int is
    // undefined. An odd width is then made even so that its half is whole: 75.8 gives 75, then 76.
    int w = static_cast<int>(std::trunc(std::isfinite(width) ? std::clamp(width, -1e6, 1e6) : 0.0));
    if (w % 2 != 0) ++w;
    const int h = static_cast<int>(std::trunc(std::isfinite(height) ? std::clamp(height, -1e6, 1e6) : 0.0));
    const double half = w / 2.0;
    // The tip makes up for the shift that shownPosition gave the body, but stays 10 inside its
    // ends: at width 200 a shift of -104 becomes -90. The max keeps the bounds in the order
    // std::clamp needs when the width is under 20.
    const double t = std::trunc(
        std::clamp(_fromPosition.x - shownPosition().x, -width / 2 + 10, std::max(-width / 2 + 10, width / 2 - 10)));
    _tipOffset = platform::codec::toInt32(t);
    _bodyWidth = w;
    _bodyHeight = h;

    auto& o = _outline->graphics();
    auto& f = _fill->graphics();
    o.clear();
    f.clear();
    const bool top = tipPosition == TIPPOSITION_TOP;
    // The figure's own coordinates put its apex line at 0; the picture needs them all positive.
    const double ox = half + 1 + PAD;
    const double oy = top ? 1 + PAD : 17 + h + PAD;
    _outline->setX(ox);
    _outline->setY(oy);
    _fill->setX(ox);
    _fill->setY(oy);
    o.lineStyle();
    // Fully transparent: it makes the drawing's bounds take in the padding, with the corner at 0,
    // 0 of _base.
    o.beginFill(0x000000, 0);
    o.drawRect(-ox, -oy, w + 2 + 2 * PAD, h + 18 + 2 * PAD);
    o.endFill();
    f.lineStyle();
    const double s = top ? 1 : -1;  // the tip's direction away from the body
    o.beginFill(0x333333);
    // The dark body is 1 larger than the white one on each side; that ring is the visible edge.
    o.drawRoundRect(-half - 1, top ? 15 : -17 - h, w + 2, h + 2, 11);
    o.endFill();
    o.beginFill(0x333333);
    triangle(o, t, -s, t + 8, s * 17, t - 8, s * 17);
    o.endFill();
    f.beginFill(0xFFFFFF);
    f.drawRoundRect(-half, top ? 16 : -16 - h, w, h, 10);
    f.endFill();
    f.beginFill(0xFFFFFF);
    // The white tip meets the white body at 16 and covers the dark edge between them, so both look
    // like one shape.
    triangle(f, t, 0, t + 7, s * 16, t - 7, s * 16);
    f.endFill();

    auto texture = general::CGUtil::createTextureFrom(*_base);
    if (!_image) {
        _image = std::make_shared<scene::Image>(std::move(texture));
        _image->setTouchable(false);
        // Goes to the back, because initialize may already have added the text picture.
        addChildAt(_image, 0);
    } else {
        replaceTexture(*_image, std::move(texture));
    }
    _image->setX(-ox);
    _image->setY(-oy);
    placeTextPicture();
}

void Baloon::layoutPage(const std::string& page) {
    _textField->setWordWrap(true);
    _textField->setWidth(TEXT_WIDTH);
    _textField->setHtmlText(page);
}

void Baloon::redrawTextPicture() {
    if (!_textField) return;
    auto texture = general::CGUtil::createTextureFrom(*_textField);
    if (!_textPicture) {
        _textPicture = std::make_shared<scene::Image>(std::move(texture));
        _textPicture->setTouchable(false);
        _textPicture->setVisible(false);
        addChild(_textPicture);
    } else {
        replaceTexture(*_textPicture, std::move(texture));
    }
    placeTextPicture();
}

void Baloon::placeTextPicture() {
    if (!_textPicture) return;
    // The body's inner top-left corner in the balloon's own coordinates, so the text zooms along.
    _textPicture->setX(-frameWidth() / 2 + MARGIN);
    _textPicture->setY(tipPosition == TIPPOSITION_TOP ? TIP_HEIGHT + MARGIN : -TIP_HEIGHT - frameHeight() + MARGIN);
}

void Baloon::setCurPage(int index) {
    _pager.setCurrent(index);
    if (!_textField) return;
    layoutPage(getPage(index));
    redrawTextPicture();
}

// The widest and the tallest page set the size for all of them, so the balloon does not change
// size as pages turn. Without a text field the size is the margins alone.
void Baloon::setText(const std::string& text) {
    _pager.setText(text);
    double widest = 0;
    double tallest = 0;
    if (_textField) {
        for (int i = pageCount() - 1; i >= 0; --i) {
            const std::string page = getPage(i);
            // The page is first measured unwrapped; only one wider than TEXT_WIDTH is laid out
            // again with wrapping.
            _textField->setWordWrap(false);
            _textField->setWidth(0);
            _textField->setHtmlText(page);
            if (_textField->width() > TEXT_WIDTH) layoutPage(page);
            widest = std::max(widest, _textField->width());
            tallest = std::max(tallest, _textField->height());
        }
    }
    const double w = widest + 2 * MARGIN;
    const double h = tallest + 2 * MARGIN;
    resize(w, h);
    setFrameWidth(w);
    setFrameHeight(h);
    // Has to follow the new frame size, because the redraw places the text by it. It also turns
    // wrapping back on after the measuring.
    setCurPage(0);
}

// An opened balloon jumps to its new place and an opening one gets a new zoom target; in other
// states the point waits for the next open.
void Baloon::setFromPosition(const scene::Point& point) {
    _fromPosition = point;
    if (status == "opened") {
        const auto p = shownPosition();
        setX(p.x);
        setY(p.y);
    } else if (status == "opening") {
        const auto p = shownPosition();
        zoomTo(p.x, p.y, 1, ZOOM_SECONDS, tween::Ease::ExpoInOut);
    }
}

void Baloon::open(bool direct) {
    const auto shown = shownPosition();
    status = "opening";
    if (direct) {
        // A zoom still running would carry the balloon off its place.
        setTween(nullptr);
        // Comes before setY, which uses the scale to place the cursor when the tip is on top.
        setScale(1);
        setX(shown.x);
        setY(shown.y);
        opened();
        return;
    }
    setScale(0);
    setX(_fromPosition.x);
    setY(_fromPosition.y);
    zoomTo(shown.x, shown.y, 1, ZOOM_SECONDS, tween::Ease::ExpoInOut);
}

void Baloon::close(bool direct) {
    // Closed by its owner while it hears taps: the catcher would swallow every later tap.
    if (_cursor.tapAttached()) _cursor.endTaps();
    _cursor.setVisible(false);
    // Set before the zoom starts, because onTweenComplete goes by it to tell what the finished
    // zoom was for.
    status = "closing";
    if (direct) {
        setTween(nullptr);
        setScale(0);
        status = "closed";
        return;
    }
    zoomTo(x(), y(), 0, ZOOM_SECONDS, tween::Ease::ExpoInOut);
}

void Baloon::opened() {
    // Setting the position to itself runs the overrides again, which place the cursor for the
    // final scale.
    setX(x());
    setY(y());
    if (_textPicture) _textPicture->setVisible(true);
    status = "opened";
    if (!closeByClick) return;
    _cursor.setVisible(true);
    _cursor.startBlink();
    // soundOnClick is read when the callback is asked, so a change while the balloon is open
    // counts. The weak pointer does not keep the balloon alive.
    _pager.hearTaps(_cursor, weak_from_this(),
                    {[this](int page) { setCurPage(page); }, [this] { close(); }, [this] { return soundOnClick; }});
}

void Baloon::onTweenComplete() {
    FrameBox::onTweenComplete();
    if (status == "opening")
        opened();
    else if (status == "closing")
        status = "closed";
}

void Baloon::setX(double value) {
    FrameBox::setX(value);
    _cursor.setX(value + frameWidth() / 2 - MARGIN - _cursor.width());
}

void Baloon::setY(double value) {
    FrameBox::setY(value);
    if (tipPosition == TIPPOSITION_TOP) {
        // The figure's height as shown: the outline runs from 1 above the apex to 1 below the body.
        const double shownHeight = (frameHeight() + TIP_HEIGHT + 2) * scaleY();
        _cursor.setY(value + shownHeight - MARGIN - _cursor.height());
    } else {
        // With the tip below, the body ends TIP_HEIGHT above y whatever its height, so the frame
        // height plays no part.
        _cursor.setY(value - TIP_HEIGHT - MARGIN - _cursor.height());
    }
}

void Baloon::finalize() {
    general::CGUtil::deleteRendererObject(_textPicture);
    _textPicture.reset();
    FrameBox::finalize();
    _cursor.finalize();
    // With the field gone, setCurPage and redrawTextPicture return without drawing.
    _textField.reset();
}

}  // namespace tambrisk::game

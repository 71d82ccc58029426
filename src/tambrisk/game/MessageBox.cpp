/*
 * Shows paged text in a framed box that zooms open and shut. resize paints the frame as the box's
 * own image, while the text is rendered to a picture that sits in the parent beside the box, so
 * setX and setY have to carry the picture and the cursor along. initialize makes the text field
 * and comes before setText, which measures the pages with it. open and close start a tween and set
 * status; onTweenComplete moves status on and, once the box is open, lets taps turn the pages.
 */
#include "tambrisk/game/MessageBox.h"

#include <algorithm>
#include <numbers>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Matrix.h"
#include "platform/canvas/Shape.h"
#include "platform/canvas/TextField.h"
#include "platform/canvas/TextFormat.h"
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

// This alpha does not reach the text picture, which is a child of the parent and not of the box.
MessageBox::MessageBox() { setAlpha(0.9); }

MessageBox::~MessageBox() = default;

void MessageBox::initialize() {
    setFrameWidth(MESBOX_WIDTH);
    // Without a fixed height, 100 stands in until setText has measured the pages.
    setFrameHeight(fixHeight > 0 ? fixHeight : 100);
    if (!_textField) {
        _textField = MessageCursor::createPageField(0xFFFFFF, MESBOX_WIDTH - 2 * MARGIN);
    }
    // The cursor is created with the box's parent, so the box should be added to one before this
    // call. Field and cursor are made only when missing.
    if (!_cursor.created()) _cursor.create(parent());
    _cursor.takeClickSound();
}

// Fills the field without drawing the picture, which lets setText run through the pages to measure
// them without making a texture for each.
void MessageBox::showPage(int index) {
    _pager.setCurrent(index);
    if (_textField) _textField->setHtmlText(getPage(index));
}

void MessageBox::setCurPage(int index) {
    showPage(index);
    // The page on the screen follows the field; the picture keeps its place and visibility.
    if (_textPicture) redrawTextPicture();
}

void MessageBox::redrawTextPicture() {
    if (!_textField) return;
    auto texture = general::CGUtil::createTextureFrom(*_textField);
    // The first picture is only created here; setText places it and adds it to the parent.
    if (!_textPicture) {
        _textPicture = std::make_shared<scene::Image>(std::move(texture));
        _textPicture->setTouchable(false);
        return;
    }
    auto old = _textPicture->texture();
    _textPicture->setTexture(std::move(texture));
    _textPicture->readjustSize();
    if (old) old->dispose();
}

void MessageBox::setText(const std::string& text) {
    _pager.setText(text);
    if (cursorVisible) {
        _cursor.setVisible(true);
        _cursor.startBlink();
    }
    double tallest = 0;
    if (_textField) {
        // The tallest page sets the height, so the box keeps its size while pages turn: pages 60
        // and 84 high give 84 plus both margins. The loop leaves the field on some page of its
        // own, hence the return to page 0 after it.
        for (int i = pageCount() - 1; i >= 0; --i) {
            showPage(i);
            tallest = std::max(tallest, _textField->height());
        }
    }
    showPage(0);
    const double h = tallest + 2 * MARGIN;

    bool shown = false;
    if (_textPicture) {
        shown = _textPicture->visible();
        general::CGUtil::deleteRendererObject(_textPicture);
        _textPicture.reset();
    }
    redrawTextPicture();
    if (_textPicture) {
        // A text set before or during opening stays hidden until onTweenComplete shows it; one
        // that replaces a visible text, or comes when the box is open, is seen at once.
        _textPicture->setVisible(shown || status == "opened");
        _textPicture->setX(x() + MARGIN);
        _textPicture->setY(y() + MARGIN);
        if (auto p = parent()) {
            // Over the box, under the cursor.
            const int cursorAt = _cursor.cursor() ? p->getChildIndex(_cursor.cursor().get()) : -1;
            if (cursorAt >= 0)
                p->addChildAt(_textPicture, cursorAt);
            else
                p->addChild(_textPicture);
        }
    }
    if (fixHeight == 0) setFrameHeight(h);
}

// The background is drawn anew for each size. A width or height of zero or less leaves the box
// without one.
void MessageBox::resize(double width, double height) {
    releaseImage();
    if (width <= 0 || height <= 0) return;
    const double w = width;
    const double h = height;
    canvas::Shape shape;
    auto& g = shape.graphics();
    const auto line = [&](double thickness, std::uint32_t color, double alpha, canvas::CapsStyle caps) {
        g.lineStyle(thickness, color, alpha, false, canvas::LineScaleMode::NORMAL, caps);
    };
    line(1, 0x231A0F, fillAlpha, canvas::CapsStyle::SQUARE);
    g.drawRect(0, 0, w - 1, h - 1);

    g.lineStyle();
    canvas::Matrix box;
    // A quarter turn makes the gradient run downwards, and its box is half the height, so the
    // colour changes over the upper half only.
    box.createGradientBox(w, h / 2, std::numbers::pi / 2);
    g.beginGradientFill(canvas::GradientType::LINEAR, {0x7097BA, 0x314D67}, {1, 1}, {0, 255}, box);
    g.drawRect(6, 6, w - 13, h - 13);
    g.endFill();

    const std::vector<std::uint32_t> bar{0x9D8773, 0x423A2A};
    for (const double y : {4.0, h - 4}) {
        // lineStyle sets thickness and caps and lineGradientStyle then replaces the colour, so the
        // two have to come in this order.
        line(6, 0, 1, canvas::CapsStyle::SQUARE);
        canvas::Matrix m;
        m.createGradientBox(w, 8, std::numbers::pi / 2, 0, y - 1);
        g.lineGradientStyle(canvas::GradientType::LINEAR, bar, {1, 1}, {0, 255}, m);
        g.moveTo(4, y);
        g.lineTo(w - 4, y);
    }
    line(6, 0, 1, canvas::CapsStyle::ROUND);
    canvas::Matrix side;
    // The gradient runs across a box 7 wide that repeats, so one matrix serves both side bars at
    // any width.
    side.createGradientBox(7, 7);
    g.lineGradientStyle(canvas::GradientType::LINEAR, bar, {1, 1}, {0, 255}, side, canvas::SpreadMethod::REPEAT);
    g.moveTo(4, 10);
    g.lineTo(4, h - 10);
    g.moveTo(w - 4, 10);
    g.lineTo(w - 4, h - 10);

    line(1, 0xCBB99C, fillAlpha, canvas::CapsStyle::ROUND);
    g.moveTo(1, 1);
    g.lineTo(w - 2, 1);
    g.moveTo(6, h - 7);
    g.lineTo(w - 7, h - 7);

    line(1, 0x000000, 1, canvas::CapsStyle::SQUARE);
    g.drawRect(7, 7, w - 15, h - 15);

    _imageBitmap = general::CGUtil::createBitmapDataFrom(shape);
    _image = std::make_shared<scene::Image>(scene::Texture::fromImage(_imageBitmap->image()));
    addChild(_image);
}

// Bottom on a screen 480 high with a box 100 high gives y 480 - 10 - 100 = 370, and center gives
// 190. Any other posY keeps the current y.
MessageBox::Place MessageBox::finalPlace() const {
    const double sw = GameScreen::scrWidth;
    const double sh = GameScreen::scrHeight;
    const double left = (sw - frameWidth()) / 2;
    if (posY == "top") return {left, 10};
    if (posY == "center") return {left, (sh - frameHeight()) / 2};
    if (posY == "bottom") return {left, sh - 10 - frameHeight()};
    return {left, y()};
}

void MessageBox::resetPosition() {
    const Place p = finalPlace();
    setX(p.x);
    setY(p.y);
}

// Reaches the end state of open without a tween. status is set here because onTweenComplete is not
// awaited, and setText reads it to decide whether its picture is visible.
void MessageBox::openDirect() {
    setScale(1);
    status = "opened";
    resetPosition();
    if (_textPicture) _textPicture->setVisible(true);
    if (cursorVisible) hearTaps();
}

void MessageBox::open() {
    const double sw = GameScreen::scrWidth;
    const double sh = GameScreen::scrHeight;
    // At scale 0 the box is a point, so it starts at the centre of its final place and grows
    // outwards. On a screen 480 high, a box 100 high at the bottom starts at y 420 and ends with
    // its top at 370.
    Place start{sw / 2, sh / 2};
    if (posY == "top") start.y = 10 + frameHeight() / 2;
    if (posY == "bottom") start.y = sh - 10 - frameHeight() / 2;
    setScale(0);
    setX(start.x);
    setY(start.y);
    status = "opening";
    _cursor.setVisible(false);
    Place end = finalPlace();
    zoomTo(end.x, end.y, 1, OPEN_SECONDS, tween::Ease::BackInOut);
}

void MessageBox::close() {
    // Closed by its owner while it hears taps: the catcher would swallow every later tap.
    if (_cursor.tapAttached()) _cursor.endTaps();
    // The picture is not a child of the box and would not shrink with it, so it is hidden before
    // the zoom starts.
    if (_textPicture) _textPicture->setVisible(false);
    _cursor.setVisible(false);
    status = "closing";
    const double sw = GameScreen::scrWidth;
    const double sh = GameScreen::scrHeight;
    // Towards a point 10 units beyond the centre of a top or bottom place.
    Place end{sw / 2, sh / 2};
    if (posY == "top") end.y = frameHeight() / 2;
    if (posY == "bottom") end.y = sh - frameHeight() / 2;
    zoomTo(end.x, end.y, 0, OPEN_SECONDS, tween::Ease::QuintIn);
}

void MessageBox::onTweenComplete() {
    FrameBox::onTweenComplete();
    if (status == "opening") {
        if (_textPicture) _textPicture->setVisible(true);
        if (cursorVisible) {
            _cursor.setVisible(true);
            _cursor.startBlink();
        }
        // Set before taps are heard, so that it cannot overwrite the "closing" that a tap may
        // bring about through close.
        status = "opened";
        if (cursorVisible) hearTaps();
    } else if (status == "closing") {
        status = "closed";
    }
}

void MessageBox::hearTaps() {
    // The callbacks hold a bare this, and the weak pointer passed with them does not keep the box
    // alive. It is empty unless a shared_ptr owns the box.
    _pager.hearTaps(_cursor, weak_from_this(),
                    {[this](int page) { setCurPage(page); }, [this] { close(); }, [] { return true; }});
}

void MessageBox::setX(double value) {
    FrameBox::setX(value);
    if (_textPicture) _textPicture->setX(value + MARGIN);
    // Puts the cursor's right edge one margin inside the box's right edge; setY does the same at
    // the bottom.
    _cursor.setX(value + width() - MARGIN - _cursor.width());
}

void MessageBox::setY(double value) {
    FrameBox::setY(value);
    if (_textPicture) _textPicture->setY(value + MARGIN);
    _cursor.setY(value + height() - MARGIN - _cursor.height());
}

void MessageBox::finalize() {
    FrameBox::finalize();
    // The picture lives in the parent, so it has to be deleted separately from the box.
    general::CGUtil::deleteRendererObject(_textPicture);
    _textPicture.reset();
    _cursor.finalize();
    _textField.reset();
}

}  // namespace tambrisk::game

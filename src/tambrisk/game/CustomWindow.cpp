/*
 * Draws a dialog window off screen and shows it on the GPU layer as a single picture. The
 * constructor hangs border, separator and caption under one base sprite that is never put on the
 * scene itself; resize redraws and places them, rasterises the base and swaps the picture in.
 * Caption and font setters touch just the hidden text field, so their effect waits for the next
 * resize. finalize releases picture and bitmap and then disposes the container.
 */
#include "tambrisk/game/CustomWindow.h"

#include <algorithm>
#include <numbers>

#include "platform/canvas/Graphics.h"
#include "platform/canvas/Matrix.h"
#include "platform/canvas/TextFormat.h"
#include "platform/scene/Texture.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace canvas = platform::canvas;
namespace scene = platform::scene;

CustomWindow::CustomWindow()
    : _shapeBorder(std::make_shared<canvas::Shape>()),
      _shapeBar(std::make_shared<canvas::Shape>()),
      _textCaption(std::make_shared<canvas::TextField>()),
      _base(std::make_shared<canvas::Sprite>()) {
    _textCaption->setDefaultTextFormat(canvas::TextFormat(GameScreen::fontFace, 14, 0x000000, false));
    _textCaption->setType(canvas::TextFieldType::DYNAMIC);
    _textCaption->setMultiline(false);
    _textCaption->setAutoSize(canvas::TextFieldAutoSize::LEFT);
    _textCaption->setMouseEnabled(false);
    // Child order is paint order: the border's opaque gradient would hide the separator and the
    // caption if it were added after them.
    _base->addChild(_shapeBorder);
    _base->addChild(_shapeBar);
    _base->addChild(_textCaption);
}

CustomWindow::~CustomWindow() = default;

void CustomWindow::finalize() {
    general::CGUtil::deleteRendererObject(_windowPicture);
    _windowPicture.reset();
    if (_windowBitmap) _windowBitmap->dispose();
    _windowBitmap.reset();
    // A window finalized while it is still up must not stay on the display list disposed.
    removeFromParent();
    dispose();
}

void CustomWindow::setY(double v) {
    // With minTop 20, maxBottom 400 and a height of 390, a y of 50 passes the first limit and the
    // second lowers it to 10, above minTop.
    if (minTop >= 0) v = std::max(static_cast<double>(minTop), v);
    if (maxBottom >= 0) v = std::min(maxBottom - height(), v);
    scene::Sprite::setY(v);
}

void CustomWindow::setFontSize(double size) {
    _fontSize = size;
    // The new format keeps the game's face: a caption in the platform's default face would stand
    // apart from every other text of the dialog.
    _textCaption->setDefaultTextFormat(canvas::TextFormat(GameScreen::fontFace, size, 0x000000, false));
}

std::string CustomWindow::caption() const { return _textCaption->text(); }

void CustomWindow::setCaption(const std::string& text) { _textCaption->setText(text); }

void CustomWindow::resize(int width, int height) {
    const double w = width;
    const double h = height;
    auto& border = _shapeBorder->graphics();
    border.clear();
    // The drawing covers at least the whole size, also where the rounded corners leave it open.
    border.lineStyle();
    border.beginFill(0x000000, 0);
    border.drawRect(0, 0, w, h);
    border.endFill();
    // The 2-unit outline is centred on its path: at a width of 200 the path runs from 0 to 199 and
    // the stroke from -1 to 200.
    const double pw = w - 1;
    const double ph = h - 1;
    canvas::Matrix box;
    // The quarter turn makes the gradient run downwards, light at the top and dark at the bottom.
    box.createGradientBox(pw, ph, std::numbers::pi / 2);
    border.lineStyle(2, 0x3F3F3F, 1);
    border.beginGradientFill(canvas::GradientType::LINEAR, {0xEFEFEF, 0x8F8F8F}, {1, 1}, {0, 255}, box);
    border.drawRoundRect(0, 0, pw, ph, ph / 10, ph / 10);
    border.endFill();

    auto& bar = _shapeBar->graphics();
    bar.clear();
    // The separator keeps the same distance from both ends of the path: width 201 gives pw 200,
    // and barPos.x 2 a length of 196, from 2 to 198.
    const double barLength = pw - 2 * barPos.x;
    bar.lineStyle(0, 0x808080);
    bar.moveTo(0, 0);
    bar.lineTo(barLength, 0);
    bar.lineStyle(0, 0xFFFFFF);
    bar.moveTo(0, 1);
    bar.lineTo(barLength, 1);
    _shapeBar->setX(barPos.x);
    _shapeBar->setY(barPos.y);

    _textCaption->setX(captionX);
    // Centres the caption in the band above the separator; a text 18 high with barPos.y 22 lands
    // at 2. The height is that of the current text, so a new caption is centred only by another
    // resize.
    _textCaption->setY((barPos.y - _textCaption->height()) / 2);

    general::CGUtil::deleteRendererObject(_windowPicture);
    _windowPicture.reset();
    if (_windowBitmap) _windowBitmap->dispose();
    // Rasterises all three parts at once, so each must be drawn and placed before this step.
    _windowBitmap = general::CGUtil::createBitmapDataFrom(*_base);
    _windowPicture = std::make_shared<scene::Image>(scene::Texture::fromImage(_windowBitmap->image()));
    _windowPicture->setTouchable(false);
    // Index 0 puts the new picture behind children added since the last resize.
    addChildAt(_windowPicture, 0);
    _windowWidth = width;
    _windowHeight = height;
}

}  // namespace tambrisk::game

/*
 * Shows a framed panel as one rasterised picture and runs at most one tween on it. The size
 * setters go through the virtual resize, which drops the old picture and rasterises what drawFrame
 * paints. zoomTo builds a tween for position and scale and hands it to setTween, which replaces
 * the held one; its completion comes back through a listener to onTweenComplete, which lets go of
 * it. The panel must be owned by a shared_ptr before a tween is set, because setTween calls
 * shared_from_this.
 */
#include "tambrisk/game/FrameBox.h"

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Shape.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEvent.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace canvas = platform::canvas;

FrameBox::~FrameBox() = default;

void FrameBox::setFrameWidth(double value) {
    _frameWidth = value;
    // While the other dimension is still 0, resize only drops the picture; the panel first gets
    // one when both are positive.
    resize(_frameWidth, _frameHeight);
}

void FrameBox::setFrameHeight(double value) {
    _frameHeight = value;
    resize(_frameWidth, _frameHeight);
}

void FrameBox::drawFrame(canvas::Graphics& g, double width, double height) {
    g.clear();
    if (width <= 0 || height <= 0) return;
    const auto line = [&](double thickness, std::uint32_t color, double alpha) {
        g.lineStyle(thickness, color, alpha, true, canvas::LineScaleMode::NONE, canvas::CapsStyle::ROUND,
                    canvas::JointStyle::ROUND, 3);
    };
    // The strokes overlap and later ones cover earlier ones. At the left edge, with fillAlpha 1,
    // the first colour stays visible from -0.5 to 0.5, the second to 1.5, the third to 2.5 and the
    // fourth from there inwards, where its fill hides the inner halves of the wider strokes.
    line(3, borderColors[0], fillAlpha);
    g.drawRoundRect(1, 1, width - 3, height - 3, 10, 10);
    line(5, borderColors[1], fillAlpha);
    g.drawRoundRect(3, 3, width - 7, height - 7, 10, 10);
    line(3, borderColors[2], fillAlpha);
    g.drawRoundRect(3, 3, width - 7, height - 7, 10, 10);
    line(1, borderColors[3], fillAlpha);
    g.beginFill(borderColors[3], 1);
    g.drawRoundRect(3, 3, width - 7, height - 7, 10, 10);
    g.endFill();
    if (frameColor >= 0) {
        line(1, static_cast<std::uint32_t>(frameColor), fillAlpha);
        g.drawRect(6, 6, width - 13, height - 13);
    }
    if (bgColor >= 0) {
        line(1, static_cast<std::uint32_t>(bgColor), fillAlpha);
        g.beginFill(static_cast<std::uint32_t>(bgColor), fillAlpha);
        g.drawRect(7, 7, width - 15, height - 15);
        g.endFill();
    }
}

void FrameBox::releaseImage() {
    general::CGUtil::deleteRendererObject(_image);
    _image.reset();
    if (_imageBitmap) _imageBitmap->dispose();
    _imageBitmap.reset();
}

void FrameBox::resize(double width, double height) {
    // Released before the size check, so that an empty size leaves the panel without a picture.
    releaseImage();
    if (width <= 0 || height <= 0) return;
    canvas::Shape shape;
    drawFrame(shape.graphics(), width, height);
    _imageBitmap = general::CGUtil::createBitmapDataFrom(shape);
    _image = std::make_shared<platform::scene::Image>(platform::scene::Texture::fromImage(_imageBitmap->image()));
    addChild(_image);
}

void FrameBox::dropTween() {
    if (!_tween) return;
    // The member is emptied before the tween is stopped, so code reached through stop finds no
    // held tween; the local keeps it alive until the end.
    auto old = std::move(_tween);
    _tween.reset();
    // The listener goes before the stop, which therefore cannot reach onTweenComplete.
    old->removeEventListener(_tweenToken);
    _tweenToken = platform::core::NO_LISTENER;
    if (old->playing()) old->stop();
}

void FrameBox::setTween(std::shared_ptr<platform::tween::Tween> value) {
    dropTween();
    if (!value) return;
    _tween = std::move(value);
    // The tween's listener holds the panel weakly, as a shared pointer here would tie the two in a
    // cycle: panel, tween, listener, panel.
    std::weak_ptr<FrameBox> self = std::static_pointer_cast<FrameBox>(shared_from_this());
    // Used for comparison only and never dereferenced, so it may outlive the tween.
    const platform::tween::Tween* held = _tween.get();
    _tweenToken = _tween->addEventListener(platform::tween::TweenEvent::COMPLETE, [self, held](platform::core::Event&) {
        auto box = self.lock();
        // A tween replaced meanwhile ends without reaching the panel.
        if (box && box->_tween.get() == held) box->onTweenComplete();
    });
    // Played last, when the listener is in place to hear the completion.
    _tween->play();
}

void FrameBox::zoomTo(double x, double y, double scale, double seconds, platform::tween::Ease ease) {
    namespace tween = platform::tween;
    // Pointers to virtual setters dispatch on the real type, so a subclass's setX and setY run on
    // each tween step.
    static const tween::Property<FrameBox> X(&FrameBox::x, &FrameBox::setX);
    static const tween::Property<FrameBox> Y(&FrameBox::y, &FrameBox::setY);
    static const tween::Property<FrameBox> SX(&FrameBox::scaleX, &FrameBox::setScaleX);
    static const tween::Property<FrameBox> SY(&FrameBox::scaleY, &FrameBox::setScaleY);
    auto self = std::static_pointer_cast<FrameBox>(shared_from_this());
    // Scale first, so that position setters that place outside parts see this frame's size.
    setTween(tween::TweenManager::main().create(
        tween::parallel(tween::to(self, SX, scale, seconds, ease), tween::to(self, SY, scale, seconds, ease),
                        tween::to(self, X, x, seconds, ease), tween::to(self, Y, y, seconds, ease))));
}

bool FrameBox::tweening() const { return _tween && _tween->playing(); }

void FrameBox::onTweenComplete() { dropTween(); }

void FrameBox::finalize() {
    releaseImage();
    dispose();
    // A tween left running would go on moving the disposed panel.
    dropTween();
}

}  // namespace tambrisk::game

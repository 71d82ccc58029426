/*
 * Wraps an inner scene button that is thrown away and built again whenever the text, size or
 * checked state changes. Its faces come from the shared atlas or are drawn off screen through
 * TambriskButtonDisplayState. A tap travels from the inner button's TRIGGERED event to
 * onTriggered(), which calls the click callback and then the button's own dispatcher; both belong
 * to the outer button and so survive a rebuild. A full-screen button also listens to the native
 * stage, and that subscription has to end before the button does.
 */
#include "tambrisk/game/TambriskButton.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/MouseEvent.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/SceneEvent.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/StayTopHost.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

using platform::scene::Texture;
using State = TambriskButtonDisplayState;

namespace {

const char* const kFaceUp = "__TambriskButton";
const char* const kFaceDown = "__TambriskButtonDown";

// Cuts toward zero, so 80.9 gives 80 and -3.7 gives -3; NaN and infinity give 0. The clamp comes
// before the cast because casting a double outside the int range is undefined behaviour.
int whole(double v) { return std::isfinite(v) ? static_cast<int>(std::trunc(std::clamp(v, -1e6, 1e6))) : 0; }

std::shared_ptr<Texture> faceOf(int style, int type, double width, double height, const std::string& text,
                                double fontSize) {
    auto drawing = State::create(style, type, whole(width), whole(height), text, fontSize);
    if (drawing->width() >= 1 && drawing->height() >= 1) return general::CGUtil::createTextureFrom(*drawing);
    // A style that draws nothing still gives a (transparent) face of the asked size, so the button
    // keeps its place and its label.
    return Texture::fromImage(platform::core::Image(std::max(1, whole(width)), std::max(1, whole(height)), 0));
}

}  // namespace

TambriskButton::TambriskButton(int style)
    : _style(style), _eventDispatcher(std::make_shared<platform::core::EventDispatcher>()) {
    rebuild();
}

TambriskButton::~TambriskButton() {
    // The stage listener captures a plain `this`, so it must be gone before the button is. The
    // stage is held weakly: if it no longer exists, there is nothing to unsubscribe from.
    if (auto stage = _nativeStage.lock(); stage && _stageToken != platform::core::NO_LISTENER)
        stage->removeEventListener(_stageToken);
}

// Held weakly: the caller must keep the list alive, or later rebuilds draw their own faces.
void TambriskButton::setTextureRegions(const std::shared_ptr<TextureRegionList>& regions) { _textureRegions = regions; }

void TambriskButton::prepareTextureRegions(const std::shared_ptr<TextureRegionList>& regions, int style, double width,
                                           double height) {
    // The list becomes the current one before the null test, so passing null clears the current
    // list and adds nothing.
    setTextureRegions(regions);
    if (!regions) return;
    auto up = State::create(style, State::TAMBTN_TYPE_NORMAL, whole(width), whole(height), "", 12);
    auto down = State::create(style, State::TAMBTN_TYPE_DOWN, whole(width), whole(height), "", 12);
    // The style number completes the name: style 1 is stored as "__TambriskButton1" and
    // "__TambriskButtonDown1". rebuild() puts together the same names, so the two places must
    // change together.
    regions->addBitmapData(general::CGUtil::createBitmapDataFrom(*up), kFaceUp + std::to_string(style));
    regions->addBitmapData(general::CGUtil::createBitmapDataFrom(*down), kFaceDown + std::to_string(style));
}

void TambriskButton::setText(const std::string& text) {
    _text = text;
    rebuild();
}

void TambriskButton::resize(double width, double height, double fontSize) {
    _width = width;
    _height = height;
    if (fontSize > 0) _fontSize = fontSize;
    rebuild();
}

void TambriskButton::setChecked(bool checked) {
    // An unchanged value costs no rebuild here, unlike in setText() and resize().
    if (checked == _checked) return;
    _checked = checked;
    rebuild();
}

std::shared_ptr<Texture> TambriskButton::drawFace(int type) const {
    return faceOf(_style, type, _width, _height, _text, _fontSize);
}

void TambriskButton::releaseInner() {
    if (!_button) return;
    // The move leaves _button null from here on, while the local pointer keeps the inner button
    // alive until its faces and the button itself are disposed. A second call returns at the test
    // above.
    auto button = std::move(_button);
    button->removeEventListeners();
    removeChild(button);
    if (button->upState()) button->upState()->dispose();
    if (button->downState()) button->downState()->dispose();
    button->dispose();
}

void TambriskButton::rebuild() {
    releaseInner();
    std::shared_ptr<Texture> up, down;
    if (auto regions = _textureRegions.lock(); regions && regions->textureAtlas) {
        const std::string style = std::to_string(_style);
        // A checked button looks pressed all the time: both states get the down face, for style 2
        // "__TambriskButtonDown2". The lookup goes by style alone; width and height play no part
        // in it.
        auto atlasUp = regions->textureAtlas->getTexture((_checked ? kFaceDown : kFaceUp) + style);
        auto atlasDown = regions->textureAtlas->getTexture(kFaceDown + style);
        // Taken only as a pair. If either face is missing, both are drawn below, so an atlas face
        // is never combined with a drawn one.
        if (atlasUp && atlasDown) {
            up = std::move(atlasUp);
            down = std::move(atlasDown);
        }
    }
    if (!up) {
        up = drawFace(_checked ? State::TAMBTN_TYPE_DOWN : State::TAMBTN_TYPE_NORMAL);
        down = drawFace(State::TAMBTN_TYPE_DOWN);
    }
    auto button = std::make_shared<platform::scene::Button>(up, _text, down);
    if (!GameScreen::fontFace.empty()) button->setFontName(GameScreen::fontFace);
    button->setFontSize(_fontSize);
    if (_style == State::TAMBTN_STYLE_ROUND) button->setFontColor(0xFFFFFF);
    button->setTouchable(true);
    // The inner button lives only as this button's child, so it never outlives `this`.
    button->addEventListener(platform::scene::SceneEvent::TRIGGERED, [this](platform::core::Event&) { onTriggered(); });
    _button = button;
    addChild(button);
}

void TambriskButton::onTriggered() {
    // A listener may finalize and drop this button: keep it alive for the whole tap.
    auto keep = std::static_pointer_cast<TambriskButton>(weak_from_this().lock());
    if (_clickCallback) {
        platform::canvas::MouseEvent click(platform::canvas::MouseEvent::CLICK, false, 0, 0, 0, 0, false);
        // The copy is what runs, so the callback may replace or clear _clickCallback, as
        // finalize() does, without destroying the function that is executing.
        auto callback = _clickCallback;
        callback(click);
    }
    TambriskEvent event(keep, TambriskEvent::CLICK);
    _eventDispatcher->dispatchEvent(event);
}

platform::core::ListenerToken TambriskButton::addEventListener(const std::string& type, Listener listener,
                                                               int priority) {
    // Touch listeners sit on the inner button and releaseInner() strips them, so they must be
    // added again after each rebuild.
    if (type == platform::scene::SceneEvent::TOUCH)
        return _button ? _button->addEventListener(type, std::move(listener), priority) : platform::core::NO_LISTENER;
    if (type == TambriskEvent::CLICK) return _eventDispatcher->addEventListener(type, std::move(listener), priority);
    if (type == platform::canvas::MouseEvent::CLICK) {
        _clickCallback = std::move(listener);
        // The token is not stored. It tells the caller that the listener was accepted, while
        // removal goes by the type.
        return platform::core::nextListenerToken();
    }
    return platform::core::NO_LISTENER;
}

bool TambriskButton::removeEventListener(const std::string& type, platform::core::ListenerToken token) {
    if (type == platform::scene::SceneEvent::TOUCH) return _button && _button->removeEventListener(token);
    if (type == TambriskEvent::CLICK) return _eventDispatcher->removeEventListener(token);
    if (type == platform::canvas::MouseEvent::CLICK) {
        const bool had = static_cast<bool>(_clickCallback);
        _clickCallback = nullptr;
        return had;
    }
    return false;
}

void TambriskButton::setFullScreenButton(bool on) {
    if (on == _fullScreenButton) return;
    _fullScreenButton = on;
    if (on) {
        auto stage = GameScreen::nativeStage();
        if (!stage) return;
        // Remembered so that switching off unsubscribes from this same stage, whatever
        // GameScreen::nativeStage() returns by then.
        _nativeStage = stage;
        _stageToken = stage->on<platform::canvas::MouseEvent>(
            platform::canvas::MouseEvent::MOUSE_DOWN,
            [this](platform::canvas::MouseEvent& e) { onStagePointerDown(e.stageX, e.stageY); });
    } else {
        if (auto stage = _nativeStage.lock()) stage->removeEventListener(_stageToken);
        _stageToken = platform::core::NO_LISTENER;
        _nativeStage.reset();
    }
}

void TambriskButton::onStagePointerDown(double nativeX, double nativeY) {
    const auto& layer = GameScreen::renderer;
    auto stage = _nativeStage.lock();
    if (!layer || !stage) return;
    // Holds the button until the handler ends, in case a listener to the display state change
    // drops it.
    auto keep = weak_from_this().lock();
    const auto& vp = layer->viewPort();
    // Undoes the view port's offset and scale. With a view port at x 10, 960 wide, over a stage
    // 480 wide, sx is 2 and a native x of 110 becomes (110 - 10) / 2 = 50 on the layer's stage.
    const double sx = vp.width / layer->stage()->stageWidth();
    const double sy = vp.height / layer->stage()->stageHeight();
    // Written as a negation because comparisons with NaN are false: this rejects NaN along with
    // zero and negative scales.
    if (!(sx > 0) || !(sy > 0)) return;
    const auto local = globalToLocal({(nativeX - vp.x) / sx, (nativeY - vp.y) / sy});
    // The left and top edges belong to the button, the right and bottom ones do not: at width 80,
    // x = 0 hits and x = 80 misses.
    if (!(local.x >= 0 && local.y >= 0 && local.x < width() && local.y < height())) return;
    using platform::canvas::StageDisplayState;
    stage->setDisplayState(stage->displayState() == StageDisplayState::NORMAL ? StageDisplayState::FULL_SCREEN
                                                                              : StageDisplayState::NORMAL);
    // Read back from the stage rather than assumed, so the checked look follows the state actually
    // reached even if the switch did not take effect.
    const std::string& now = stage->displayState();
    setChecked(now == StageDisplayState::FULL_SCREEN || now == StageDisplayState::FULL_SCREEN_INTERACTIVE);
}

void TambriskButton::finalize() {
    // Leaving the parent may drop the last outside reference; this one keeps the members valid
    // down to dispose(). It is null when no shared_ptr owns the button, and the stay-top step is
    // then skipped.
    auto keep = std::static_pointer_cast<TambriskButton>(weak_from_this().lock());
    if (_fullScreenButton) setFullScreenButton(false);
    releaseInner();
    // A finalized control must not stay listed in front of the black level.
    if (keep)
        if (auto host = StayTopHost::current()) host->deleteStayTopControl(keep);
    _clickCallback = nullptr;
    _eventDispatcher->removeEventListeners();
    removeFromParent();
    dispose();
}

}  // namespace tambrisk::game

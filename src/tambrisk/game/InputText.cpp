/*
 * Runs a small text prompt made of two layers: a window drawn in the scene, and a native text
 * field that lies over it in screen pixels. Showing it builds the prompt, field and buttons in
 * that order, since each later step measures the earlier ones, and then hooks the stage's keys and
 * presses. A frame listener keeps the field aligned with the window when the view or the screen
 * changes. The buttons, the field's Enter key and the stage keys all end in one decision step,
 * which takes both layers off the screen and sets the result the owner polls; finalizing then
 * frees the parts.
 */
#include "tambrisk/game/InputText.h"

#include <algorithm>
#include <cmath>

#include "platform/system/InputEvent.h"
#include "platform/canvas/FocusEvent.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextFormat.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TouchEvent.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace canvas = platform::canvas;
namespace scene = platform::scene;

namespace {

struct Factors {
    double kx, ky, px, py;
};

// Game-view units and native pixels per design unit; a square screen counts as landscape.
Factors factors() {
    const double sw = GameScreen::screenRect.getWidth();
    const double sh = GameScreen::screenRect.getHeight();
    // A 640 x 960 screen is portrait, so the design is 320 x 480 and px and py are both 2. With a
    // game view of 320 x 480, kx and ky are 1. An empty screen rectangle counts as landscape and
    // gives px and py of 0.
    const bool portrait = sw < sh;
    const double dw = portrait ? 320 : 480;
    const double dh = portrait ? 480 : 320;
    return {GameScreen::scrWidth / dw, GameScreen::scrHeight / dh, sw / dw, sh / dh};
}

canvas::TextFormat blackText(double size) { return canvas::TextFormat(GameScreen::fontFace, size, 0x000000, false); }

}  // namespace

InputText::InputText() { setVisible(false); }

InputText::~InputText() = default;

// Before show there is no field, and the answer is an empty string.
std::string InputText::text() const { return _textField ? _textField->text() : std::string(); }

void InputText::show(const std::string& caption, const std::string& prompt, const std::string& text, bool notNull,
                     int maxChars) {
    const Factors f = factors();
    const bool embed = GameScreen::captionEmbedFonts;
    // Font sizes are cut to whole numbers: a ky of 1.3 gives 18.2 and so 18.
    const double textSize = std::trunc(14 * f.ky);

    textCaption()->embedFonts = embed;
    textCaption()->setDefaultTextFormat(blackText(textSize));
    captionX = 6 * f.kx;
    barPos = {2 * f.kx, 24 * f.ky};
    setCaption(caption);
    _notNull = notNull;

    buildPrompt(prompt, embed, textSize);
    // The listeners get a weak pointer, as a shared one stored in the dialog's own parts would
    // keep it alive for good. shared_from_this also requires that a shared_ptr already owns the
    // dialog when show is called.
    std::weak_ptr<InputText> self = std::static_pointer_cast<InputText>(shared_from_this());
    buildField(self, text, embed, maxChars);
    const canvas::Point corner = buildButtons(self);

    // The size must be set before placeWindow, which centres the window by its width and height.
    resize(platform::codec::toInt32(corner.x), platform::codec::toInt32(corner.y));
    placeWindow();
    // An owner that has already put the dialog under a parent keeps it there. The window is
    // attached before the native field is placed, because that place is worked out through the
    // window's parents.
    if (!parent() && GameScreen::scrBase) GameScreen::scrBase->addChild(self.lock());
    placeNativeField();
    listenToStage(self);

    // Remembering the present view and pixels keeps the first frame from placing everything again.
    _viewSize = canvas::Point{static_cast<double>(GameScreen::scrWidth), static_cast<double>(GameScreen::scrHeight)};
    _pixelPlace = pixelPlace();
    _frameToken = addEventListener(scene::SceneEvent::ENTER_FRAME, [self](platform::core::Event& e) {
        auto* frame = dynamic_cast<scene::EnterFrameEvent*>(&e);
        if (auto dlg = self.lock()) dlg->onEnterFrame(frame ? frame->passedMs() : 0);
    });
    setVisible(true);
}

void InputText::buildPrompt(const std::string& prompt, bool embed, double textSize) {
    const Factors f = factors();
    // This field is only a drawing tool: it is rendered into a bitmap, the bitmap becomes the
    // texture of the picture, and the field itself ends with this method.
    canvas::TextField promptField;
    promptField.embedFonts = embed;
    promptField.setDefaultTextFormat(blackText(textSize));
    promptField.setType(canvas::TextFieldType::DYNAMIC);
    promptField.setMultiline(false);
    promptField.setAutoSize(canvas::TextFieldAutoSize::LEFT);
    promptField.setMouseEnabled(false);
    promptField.setText(prompt);
    _promptBitmap = general::CGUtil::createBitmapDataFrom(promptField);
    _promptPicture = std::make_shared<scene::Image>(scene::Texture::fromImage(_promptBitmap->image()));
    _promptPicture->setTouchable(false);
    _promptPicture->setX(PROMPT_X * f.kx);
    _promptPicture->setY(PROMPT_Y * f.ky);
    addChild(_promptPicture);
}

void InputText::buildField(const std::weak_ptr<InputText>& self, const std::string& text, bool embed, int maxChars) {
    _textField = std::make_shared<canvas::TextField>();
    _textField->embedFonts = embed;
    _textField->setType(canvas::TextFieldType::INPUT);
    _textField->border = true;
    _textField->borderColor = 0x808080;
    _textField->background = true;
    _textField->backgroundColor = 0xFFFFFF;
    _textField->setMultiline(false);
    fitNativeField();
    // A negative limit becomes 0, which means no limit.
    _textField->maxChars = std::max(0, maxChars);
    _textField->setText(text);
    _focusToken = _textField->addEventListener(canvas::FocusEvent::FOCUS_IN, [self](platform::core::Event&) {
        if (auto dlg = self.lock()) dlg->onFocusIn();
    });
    _keyToken = _textField->addEventListener(canvas::KeyboardEvent::KEY_DOWN, [self](platform::core::Event& e) {
        if (auto dlg = self.lock()) dlg->onKeyDown(e);
    });
    // Without a spriteBase the field is on no stage, yet it still holds its text.
    if (GameScreen::spriteBase) GameScreen::spriteBase->addChild(_textField);
}

canvas::Point InputText::buildButtons(const std::weak_ptr<InputText>& self) {
    const Factors f = factors();
    // The field's room in window units: right of the prompt, centred on it.
    const double left = _promptPicture->x() + std::trunc(1.05 * _promptPicture->width());
    // Without a screen (an empty screen rectangle) the field has no pixels to place.
    const double fieldHeight = f.py > 0 ? _textField->height() / f.py : 0;
    const double top = _promptPicture->y() + (_promptPicture->height() - fieldHeight) / 2;
    const double right = left + TEXT_WIDTH * f.kx;
    const double bottom = top + TEXT_HEIGHT * f.ky;

    _btnOk = std::make_shared<TambriskButton>(TambriskButtonDisplayState::TAMBTN_STYLE_GREY);
    _btnOk->setText("OK");
    _btnOk->resize(BTN_WIDTH * f.kx, BTN_HEIGHT * f.ky, std::trunc(12 * f.ky));
    // The buttons end at the field's right edge with 4 units between them. With right at 194 and
    // scale 1, OK spans 50 to 120 and Cancel 124 to 194.
    _btnOk->setX(right - 2 * BTN_WIDTH * f.kx - 4 * f.kx);
    _btnOk->setY(bottom + 12 * f.ky);
    _btnOk->addEventListener(canvas::MouseEvent::CLICK, [self](platform::core::Event&) {
        auto dlg = self.lock();
        // A refused click leaves the dialog open and the result unchanged.
        if (!dlg || dlg->_earlyPress || (dlg->_notNull && dlg->text().empty())) return;
        dlg->decide(RESULT_OK);
    });
    addChild(_btnOk);

    _btnCancel = std::make_shared<TambriskButton>(TambriskButtonDisplayState::TAMBTN_STYLE_GREY);
    _btnCancel->setText(lang == "en" ? "Cancel" : "キャンセル");
    _btnCancel->resize(BTN_WIDTH * f.kx, BTN_HEIGHT * f.ky, 12 * f.ky);
    _btnCancel->setX(right - BTN_WIDTH * f.kx);
    _btnCancel->setY(bottom + 12 * f.ky);
    _btnCancel->addEventListener(canvas::MouseEvent::CLICK, [self](platform::core::Event&) {
        if (auto dlg = self.lock(); dlg && !dlg->_earlyPress) dlg->decide(RESULT_CANCEL);
    });
    addChild(_btnCancel);
    // Touches on the buttons come up through the window.
    addEventListener(scene::SceneEvent::TOUCH, [self](platform::core::Event& e) {
        auto dlg = self.lock();
        auto* touch = dynamic_cast<scene::TouchEvent*>(&e);
        // The time is judged when the press begins, not when it is released: one begun at 400 ms
        // and let go at 700 ms is still refused, and one begun at exactly 500 ms counts. Each new
        // press sets the flag afresh.
        if (dlg && touch && touch->getTouch(dlg.get(), scene::TouchPhase::BEGAN))
            dlg->_earlyPress = dlg->_openMs < TAP_GUARD_MS;
    });
    // The lower right corner of the content plus a margin, which show uses as the window's size.
    return {right + 10 * f.kx, _btnOk->y() + _btnOk->height() + 12 * f.ky};
}

void InputText::listenToStage(const std::weak_ptr<InputText>& self) {
    auto stage = GameScreen::nativeStage();
    if (!stage) return;
    _stageKeyToken = stage->EventDispatcher::addEventListener(canvas::KeyboardEvent::KEY_DOWN,
                                                              [self](platform::core::Event& e) {
                                                                  if (auto dlg = self.lock()) dlg->onStageKeyDown(e);
                                                              });
    _stagePressToken = stage->EventDispatcher::addEventListener(canvas::MouseEvent::MOUSE_DOWN,
                                                                [self](platform::core::Event&) {
                                                                    if (auto dlg = self.lock()) dlg->onStagePress();
                                                                });
    // The stage is remembered so that the listeners are later removed from the very object they
    // were added to, whatever nativeStage gives by then. The pointer is weak, so the dialog does
    // not prolong the stage's life.
    _stageKeySource = stage;
    // A desktop player types at once: the field has the keyboard from the start.
    if (_textField->stage() == stage.get()) stage->setFocus(_textField);
}

InputText::PixelPlace InputText::pixelPlace() {
    PixelPlace p;
    // Without a renderer the view port keeps its default value, and only the screen size can show
    // a change.
    if (GameScreen::renderer) p.viewPort = GameScreen::renderer->viewPort();
    p.screenWidth = GameScreen::screenRect.getWidth();
    p.screenHeight = GameScreen::screenRect.getHeight();
    return p;
}

void InputText::placeWindow() {
    setX((GameScreen::scrWidth - width()) / 2);
    // One window height above the centred place, never above the top edge.
    setY(std::max(0.0, (GameScreen::scrHeight - height()) / 2 - height()));
}

void InputText::fitNativeField() {
    // The field is not scaled with the scene, so its size is computed in screen pixels: with px
    // and py of 2 it is 200 x 40 with a font of 28. The format is set twice, as the default for
    // new text and on the text already there.
    const Factors f = factors();
    const canvas::TextFormat format = blackText(std::trunc(14 * f.py));
    _textField->setDefaultTextFormat(format);
    _textField->setTextFormat(format);
    _textField->setWidth(TEXT_WIDTH * f.px);
    _textField->setHeight(TEXT_HEIGHT * f.py);
}

void InputText::placeNativeField() {
    if (!_textField || !_promptPicture) return;
    // The anchor is the point just right of the prompt, at half its height. It goes from the
    // picture's space to the scene stage, then to window pixels, and last into the space of the
    // field's parent.
    scene::Point p = _promptPicture->localToGlobal(
        {std::trunc(1.05 * _promptPicture->width()), _promptPicture->height() / 2});
    if (const auto& layer = GameScreen::renderer) {
        const auto& vp = layer->viewPort();
        const auto& stage = *layer->stage();
        if (stage.stageWidth() > 0 && stage.stageHeight() > 0) {
            // With a stage 320 wide and a view port 640 wide at x 10, a point at 100 becomes 100 *
            // 2 + 10 = 210. A stage without size is passed over, since it would be a division by
            // zero.
            p.x = p.x * (vp.width / stage.stageWidth()) + vp.x;
            p.y = p.y * (vp.height / stage.stageHeight()) + vp.y;
        }
    }
    canvas::Point native{p.x, p.y};
    if (auto stage = GameScreen::nativeStage()) native = stage->globalToLocal(native);
    // The field lies in its parent's space; the native stage's root space is the window's.
    if (auto parent = _textField->parent()) native = parent->globalToLocal(native);
    _textField->setX(native.x);
    // The anchor marks the middle of the line, so the field moves up by half its own height.
    _textField->setY(native.y - _textField->height() / 2);
}

void InputText::onEnterFrame(double passedMs) {
    // Time off the stage does not count towards the tap guard.
    if (!stage()) return;
    _openMs += passedMs;
    const canvas::Point now{static_cast<double>(GameScreen::scrWidth), static_cast<double>(GameScreen::scrHeight)};
    const bool viewChanged = !_viewSize || _viewSize->x != now.x || _viewSize->y != now.y;
    const PixelPlace pixels = pixelPlace();
    const bool pixelsChanged = _pixelPlace != pixels;
    // The order matters: the field's place depends on where the window stands and on the field's
    // own height, so both are brought up to date before it is placed. A changed view moves the
    // window but does not lay out its contents again.
    if (viewChanged) placeWindow();
    if (pixelsChanged) fitNativeField();
    if (viewChanged || pixelsChanged) placeNativeField();
    _viewSize = now;
    _pixelPlace = pixels;
}

void InputText::onStagePress() {
    auto stage = GameScreen::nativeStage();
    if (!stage || result != RESULT_NONE || !visible() || _textField->stage() != stage.get()) return;
    // Focus that another object holds is left alone; only a stage with none gives it to the field.
    if (!stage->focus()) stage->setFocus(_textField);
}

void InputText::onFocusIn() {
    // Every focus switches the input method on again, also after the player dismissed it.
    if (auto stage = GameScreen::nativeStage(); stage && stage->onTextInputFocus) stage->onTextInputFocus(true);
}

void InputText::onKeyDown(platform::core::Event& e) {
    auto* key = dynamic_cast<canvas::KeyboardEvent*>(&e);
    if (!key || (_notNull && text().empty())) return;
    // Line feed and carriage return both count as Enter.
    if (key->charCode != 10 && key->charCode != 13) return;
    // Leaving the parent in decide may drop the last outside reference, so this one keeps the
    // dialog alive until the method ends.
    auto keep = std::static_pointer_cast<InputText>(shared_from_this());
    if (auto stage = GameScreen::nativeStage()) stage->setFocus(nullptr);
    decide(RESULT_OK);
}

void InputText::onStageKeyDown(platform::core::Event& e) {
    auto* key = dynamic_cast<canvas::KeyboardEvent*>(&e);
    // A key another listener has already claimed is ignored, and so is one arriving after the
    // decision, such as an Enter that the field itself has just handled.
    if (!key || e.isDefaultPrevented() || result != RESULT_NONE || !visible()) return;
    if (key->keyCode == platform::system::KEY_BACK) {
        e.preventDefault();
        e.stopImmediatePropagation();
        decide(RESULT_CANCEL);
    } else if (key->charCode == 10 || key->charCode == 13) {
        // Enter is consumed before the empty check, so a refused one does not reach later
        // listeners either.
        e.preventDefault();
        e.stopImmediatePropagation();
        if (_notNull && text().empty()) return;
        decide(RESULT_OK);
    }
}

void InputText::decide(int decision) {
    auto keep = std::static_pointer_cast<InputText>(shared_from_this());
    // The stage outlives the dialog's time on screen, so its listeners go first and no further key
    // or press can reach a decided dialog from there.
    if (auto src = _stageKeySource.lock()) {
        src->removeEventListener(_stageKeyToken);
        src->removeEventListener(_stagePressToken);
    }
    _stageKeySource.reset();
    _stageKeyToken = _stagePressToken = platform::core::NO_LISTENER;
    // The input method goes off with the field.
    if (auto stage = GameScreen::nativeStage(); stage && _textField && stage->focus() == _textField)
        stage->setFocus(nullptr);
    // Only the display is undone here. The buttons, the picture and the field object remain until
    // finalize, and the frame listener stays too but does nothing without a stage.
    removeFromParent();
    if (_textField) _textField->removeEventListener(_focusToken);
    _focusToken = platform::core::NO_LISTENER;
    result = decision;
    setVisible(false);
    if (_textField) {
        if (auto parent = _textField->parent()) parent->removeChild(_textField);
    }
}

void InputText::finalize() {
    // Needs a living shared owner, as shared_from_this throws without one; it therefore cannot be
    // left to the destructor.
    auto keep = std::static_pointer_cast<InputText>(shared_from_this());
    removeEventListener(_frameToken);
    _frameToken = platform::core::NO_LISTENER;
    if (_textField) {
        _textField->removeEventListener(_focusToken);
        _textField->removeEventListener(_keyToken);
    }
    _focusToken = _keyToken = platform::core::NO_LISTENER;
    // After a decision the source is already empty and this is skipped; it matters when the owner
    // finalizes a dialog that is still open.
    if (auto src = _stageKeySource.lock()) {
        src->removeEventListener(_stageKeyToken);
        src->removeEventListener(_stagePressToken);
    }
    _stageKeySource.reset();
    _stageKeyToken = _stagePressToken = platform::core::NO_LISTENER;
    for (const auto& b : {_btnOk, _btnCancel}) {
        if (b) b->removeEventListener(canvas::MouseEvent::CLICK, platform::core::NO_LISTENER);
    }
    removeEventListeners();
    // The loop goes over the addresses of the members, because resetting copies would leave the
    // dialog holding its buttons.
    for (auto* b : {&_btnOk, &_btnCancel}) {
        if (*b) (*b)->finalize();
        b->reset();
    }
    // The picture is given up before the bitmap its texture was made from.
    general::CGUtil::deleteRendererObject(_promptPicture);
    _promptPicture.reset();
    if (_promptBitmap) _promptBitmap->dispose();
    _promptBitmap.reset();
    // The field leaves the display but the member is kept, so text() still answers afterwards.
    if (_textField) {
        if (auto parent = _textField->parent()) parent->removeChild(_textField);
    }
    CustomWindow::finalize();
}

}  // namespace tambrisk::game

/*
 * Builds a question window in one pass and brings every answer, by button or by key, to the same
 * closing step. show fills the window from the top down, measures it, centres it and starts
 * listening for keys. A button's click listener and onKeyDown both end in onButtonClick, which
 * stores the id, takes the dialog off the screen and sends the closing event. Closing releases
 * neither the buttons nor the pictures; that is left to finalize.
 */
#include "tambrisk/game/MessageDlg.h"

#include <cmath>
#include <stdexcept>

#include "platform/system/InputEvent.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/canvas/TextField.h"
#include "platform/canvas/TextFormat.h"
#include "platform/codec/Numbers.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace canvas = platform::canvas;
namespace scene = platform::scene;

// Both tables are indexed by button id, so their order must follow the BTN_ constants.
const std::array<const char*, MessageDlg::BUTTON_KINDS> MessageDlg::BTN_CAPTIONS_EN = {"OK", "Cancel", "Yes", "No"};
const std::array<const char*, MessageDlg::BUTTON_KINDS> MessageDlg::BTN_CAPTIONS_JP = {"OK", "キャンセル", "はい",
                                                                                       "いいえ"};

MessageDlg::MessageDlg() : _closedDispatcher(std::make_shared<platform::core::EventDispatcher>()) { setVisible(false); }

MessageDlg::~MessageDlg() = default;

const std::shared_ptr<TambriskButton>& MessageDlg::button(int id) const {
    // The return type is a reference, so the empty answer needs an object that outlives the call.
    // A kind that was not asked for gives an empty pointer too.
    static const std::shared_ptr<TambriskButton> none;
    return id >= 0 && id < BUTTON_KINDS ? _buttons[static_cast<std::size_t>(id)] : none;
}

// The dialog must already be owned by a shared_ptr, because buildButtons and present call
// shared_from_this. Nothing here takes down an earlier message or row, which is why a dialog is
// shown once. layOut needs the picture and the row, and present needs the final size.
void MessageDlg::show(const std::string& caption, const std::string& text, const std::vector<int>& buttons) {
    checkButtons(buttons);
    setCaption(caption);
    buildPrompt(text);
    const auto row = buildButtons(buttons);
    layOut(row);
    present();
}

void MessageDlg::checkButtons(const std::vector<int>& buttons) {
    if (buttons.empty()) throw std::invalid_argument("MessageDlg: no button");
    std::array<bool, BUTTON_KINDS> seen{};
    for (int id : buttons) {
        // The range check comes before the id is used as an index into seen.
        if (id < 0 || id >= BUTTON_KINDS)
            throw std::invalid_argument("MessageDlg: bad button id " + std::to_string(id));
        if (seen[static_cast<std::size_t>(id)])
            throw std::invalid_argument("MessageDlg: button id " + std::to_string(id) + " given twice");
        seen[static_cast<std::size_t>(id)] = true;
    }
}

void MessageDlg::buildPrompt(const std::string& text) {
    int tx = TEXT_X;
    if (icon) {
        icon->removeFromParent();
        icon->setX(TEXT_X);
        icon->setY(TEXT_Y);
        addChild(icon);
        // An icon 32 wide moves the text from x 10 to 10 + 32 + 4 = 46. On a screen 640 wide the
        // text then wraps at 640 - 10 - 46 - 20 = 564 instead of 600.
        tx = TEXT_X + platform::codec::toInt32(icon->width()) + 4;
    }

    auto field = std::make_shared<canvas::TextField>();
    field->setDefaultTextFormat(canvas::TextFormat(GameScreen::fontFace, fontSize(), 0x000000, false));
    field->setType(canvas::TextFieldType::DYNAMIC);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setAutoSize(canvas::TextFieldAutoSize::LEFT);
    field->setMouseEnabled(false);
    field->selectable = false;
    field->setText(text);
    field->setWidth(GameScreen::scrWidth - 10 - tx - 20);
    // The field lives only in this method and the picture is what stays, so text, format and width
    // have to be set before this call.
    _textPicture = general::CGUtil::createImageFrom(*field);
    _textPicture->setTouchable(false);
    _textPicture->setX(tx);
    _textPicture->setY(TEXT_Y);
    addChild(_textPicture);
}

std::vector<std::shared_ptr<TambriskButton>> MessageDlg::buildButtons(const std::vector<int>& buttons) {
    const auto& labels = GameScreen::lang == "en" ? BTN_CAPTIONS_EN : BTN_CAPTIONS_JP;
    // The dialog owns the buttons and they own their listeners; strong pointers in the listener
    // would close a circle and keep them all alive.
    std::weak_ptr<MessageDlg> self = std::static_pointer_cast<MessageDlg>(shared_from_this());
    std::vector<std::shared_ptr<TambriskButton>> row;
    for (int id : buttons) {
        auto b = std::make_shared<TambriskButton>(TambriskButtonDisplayState::TAMBTN_STYLE_GREY);
        b->setText(labels[static_cast<std::size_t>(id)]);
        b->resize(BTN_WIDTH, BTN_HEIGHT, 12);
        std::weak_ptr<TambriskButton> weakButton = b;
        b->addEventListener(TambriskEvent::CLICK, [self, weakButton](platform::core::Event&) {
            auto dlg = self.lock();
            auto pressed = weakButton.lock();
            if (dlg && pressed) dlg->onButtonClick(pressed);
        });
        addChild(b);
        // Filed by id for the key lookup and for finding the id of a pressed button, while row
        // keeps the caller's order for the layout.
        _buttons[static_cast<std::size_t>(id)] = b;
        row.push_back(b);
    }
    return row;
}

// Two buttons need 2 * 70 + 4 = 144. With a picture 200 wide at x 10 the window is max(220, 144) =
// 220 wide, and the buttons stand at x 38 and 112. A text narrower than the row leaves the width
// to the buttons, which then start at x 0. The row must not be empty, as checkButtons ensures.
void MessageDlg::layOut(const std::vector<std::shared_ptr<TambriskButton>>& row) {
    const int n = static_cast<int>(row.size());
    const int bw = n * BTN_WIDTH + (n - 1) * BTN_PAD;
    const int w = std::max(platform::codec::toInt32(_textPicture->x() + _textPicture->width() + 10), bw);
    double bottom = std::trunc(_textPicture->y() + _textPicture->height());
    // The buttons have to clear the taller of the two: a text ending at 76 beside an icon ending
    // at 84 puts them at y 96.
    if (icon) bottom = std::max(bottom, icon->y() + icon->height());
    const int x0 = (w - bw) / 2;
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i]->setX(x0 + static_cast<double>(i) * (BTN_WIDTH + BTN_PAD));
        row[i]->setY(bottom + 12);
    }
    resize(w, platform::codec::toInt32(row.front()->y() + row.front()->height() + 12));
}

void MessageDlg::present() {
    std::weak_ptr<MessageDlg> self = std::static_pointer_cast<MessageDlg>(shared_from_this());
    setX((GameScreen::scrWidth - width()) / 2);
    setY((GameScreen::scrHeight - height()) / 2);
    // A dialog that already has a parent stays there. With neither a parent nor a base it remains
    // unattached, and onKeyDown then ignores keys.
    if (!parent() && GameScreen::scrBase) GameScreen::scrBase->addChild(self.lock());
    // Listening from now on: a screen below that already takes the Back key keeps it.
    if (const auto stage = GameScreen::nativeStage(); stage && _keyToken == platform::core::NO_LISTENER) {
        // The qualified call takes EventDispatcher's own method, matching stopKeys, which removes
        // the token through an EventDispatcher pointer.
        _keyToken = stage->EventDispatcher::addEventListener(canvas::KeyboardEvent::KEY_DOWN,
                                                             [self](platform::core::Event& e) {
                                                                 if (auto dlg = self.lock()) dlg->onKeyDown(e);
                                                             });
        _keySource = stage;
    }
    setVisible(true);
}

// A key already handled elsewhere is left alone. The first button present in each list wins: with
// OK and Cancel the Back key presses Cancel, with OK alone it presses OK. With Yes alone Back
// finds nothing, and the event travels on unchanged.
void MessageDlg::onKeyDown(platform::core::Event& e) {
    auto* key = dynamic_cast<canvas::KeyboardEvent*>(&e);
    if (!key || e.isDefaultPrevented() || !visible() || !parent()) return;
    auto first = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            if (const auto& b = _buttons[static_cast<std::size_t>(id)]) return b;
        return std::shared_ptr<TambriskButton>();
    };
    std::shared_ptr<TambriskButton> pressed;
    if (key->keyCode == platform::system::KEY_BACK)
        pressed = first({BTN_CANCEL, BTN_NO, BTN_OK});
    else if (key->charCode == 13 || key->charCode == 10)
        pressed = first({BTN_OK, BTN_YES});
    if (!pressed) return;
    // Marked as handled before the press is carried out, so that no other listener on the stage
    // answers the same key.
    e.preventDefault();
    e.stopImmediatePropagation();
    onButtonClick(pressed);
}

void MessageDlg::stopKeys() {
    if (auto src = _keySource.lock()) src->removeEventListener(_keyToken);
    _keySource.reset();
    _keyToken = platform::core::NO_LISTENER;
}

// keep holds the dialog to the end, since leaving the parent or a listener's reaction may drop its
// last other owner. pressed must not be null, as it would match an empty slot; both callers check
// this. Keys, parent, result and visibility are settled before the event goes out, so a listener
// sees a dialog that is fully closed.
void MessageDlg::onButtonClick(const std::shared_ptr<TambriskButton>& pressed) {
    auto keep = std::static_pointer_cast<MessageDlg>(shared_from_this());
    int id = BTN_NONE;
    for (int i = 0; i < BUTTON_KINDS; ++i) {
        if (_buttons[static_cast<std::size_t>(i)] == pressed) id = i;
    }
    if (id == BTN_NONE) return;
    stopKeys();
    removeFromParent();
    result = id;
    setVisible(false);
    TambriskEvent closed(keep, TambriskEvent::CLOSED);
    closed.nValue = id;
    _closedDispatcher->dispatchEvent(closed);
}

platform::core::ListenerToken MessageDlg::addEventListener(const std::string& type, Listener listener, int priority) {
    if (type == TambriskEvent::CLOSED) return _closedDispatcher->addEventListener(type, std::move(listener), priority);
    return CustomWindow::addEventListener(type, std::move(listener), priority);
}

// A token belongs to the dispatcher that issued it, so type must be the one given to
// addEventListener.
bool MessageDlg::removeEventListener(const std::string& type, platform::core::ListenerToken token) {
    if (type == TambriskEvent::CLOSED) return _closedDispatcher->removeEventListener(token);
    return CustomWindow::removeEventListener(token);
}

void MessageDlg::finalize() {
    stopKeys();
    for (auto& b : _buttons) {
        if (!b) continue;
        removeChild(b);
        b->finalize();
        b.reset();
    }
    general::CGUtil::deleteRendererObject(_textPicture);
    _textPicture.reset();
    // The icon's children are released while it still holds them, then the icon itself is
    // disposed.
    if (icon) {
        while (icon->numChildren() > 0) general::CGUtil::deleteRendererObject(icon->getChildAt(0));
        removeChild(icon);
        icon->dispose();
        icon.reset();
    }
    _closedDispatcher->removeEventListeners();
    CustomWindow::finalize();
}

}  // namespace tambrisk::game

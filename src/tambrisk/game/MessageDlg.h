#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/scene/DisplayObjectContainer.h"
#include "platform/scene/Image.h"
#include "tambrisk/game/CustomWindow.h"

namespace tambrisk::game {

class TambriskButton;

// A question in a drawn window: caption, optional icon, word-wrapped message and a centred row of
// buttons of four fixed kinds. The pressed button's id goes to result and out with "closed"
// (nValue = the id) on the dialog's own dispatcher. Not modal: only the buttons take touches.
class MessageDlg : public CustomWindow {
public:
    static constexpr int BTN_NONE = -1;
    static constexpr int BTN_OK = 0;
    static constexpr int BTN_CANCEL = 1;
    static constexpr int BTN_YES = 2;
    static constexpr int BTN_NO = 3;
    static constexpr int BUTTON_KINDS = 4;
    static const std::array<const char*, BUTTON_KINDS> BTN_CAPTIONS_EN;
    static const std::array<const char*, BUTTON_KINDS> BTN_CAPTIONS_JP;

    static constexpr int TEXT_X = 10;
    static constexpr int TEXT_Y = 36;
    static constexpr int BTN_WIDTH = 70;
    static constexpr int BTN_HEIGHT = 20;
    static constexpr int BTN_PAD = 4;

    // Hidden, without parent, result -1.
    MessageDlg();
    ~MessageDlg() override;

    // Lays out, places and shows the dialog; once per dialog. Each id of buttons (left to right)
    // must be one of the four kinds and appear once: anything else throws before anything changes.
    void show(const std::string& caption, const std::string& text, const std::vector<int>& buttons);

    // "closed" goes to the dialog's own dispatcher, every other type to the GPU container.
    platform::core::ListenerToken addEventListener(const std::string& type, Listener listener, int priority = 0);
    bool removeEventListener(const std::string& type, platform::core::ListenerToken token);

    // Buttons, message picture and icon (with its children's textures), then the window.
    void finalize() override;

    int result = BTN_NONE;
    // Set before show; the dialog owns it from then on.
    std::shared_ptr<platform::scene::DisplayObjectContainer> icon;

    [[nodiscard]] const std::shared_ptr<TambriskButton>& button(int id) const;
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& textPicture() const { return _textPicture; }

private:
    // The steps of show, in order.
    static void checkButtons(const std::vector<int>& buttons);
    // The icon and the message picture beside it.
    void buildPrompt(const std::string& text);
    // One button a kind, left to right, each answering a press.
    std::vector<std::shared_ptr<TambriskButton>> buildButtons(const std::vector<int>& buttons);
    // The buttons centred under the prompt and the window sized around both.
    void layOut(const std::vector<std::shared_ptr<TambriskButton>>& row);
    // Centred on the screen, on the screen's base, taking keys and visible.
    void present();

    void onButtonClick(const std::shared_ptr<TambriskButton>& pressed);
    // The keyboard while shown: Enter presses OK (or Yes), the Back key (Escape) Cancel (or No).
    void onKeyDown(platform::core::Event& e);
    void stopKeys();

    std::shared_ptr<platform::scene::Image> _textPicture;
    std::array<std::shared_ptr<TambriskButton>, BUTTON_KINDS> _buttons;
    std::shared_ptr<platform::core::EventDispatcher> _closedDispatcher;
    std::weak_ptr<platform::core::EventDispatcher> _keySource;
    platform::core::ListenerToken _keyToken = platform::core::NO_LISTENER;
};

}  // namespace tambrisk::game

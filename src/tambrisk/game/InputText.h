#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Point.h"
#include "platform/canvas/TextField.h"
#include "platform/core/EventDispatcher.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Image.h"
#include "tambrisk/game/CustomWindow.h"

namespace tambrisk::game {

class TambriskButton;

// Asks for one line of text: a drawn window with caption and prompt, a native input field laid
// over the GPU layer on GameScreen::spriteBase (focused when the dialog opens), and OK and Cancel.
// Sends no event: the owner polls result once per frame and then reads text. Laid out for a 320 x 480 portrait (480 x 320
// landscape) design and scaled to the game view and the device; the field follows the window's
// pixels at every change of their size. Not modal.
class InputText : public CustomWindow {
public:
    static constexpr int RESULT_NONE = 0;
    static constexpr int RESULT_OK = 1;
    static constexpr int RESULT_CANCEL = 2;
    static constexpr int TEXT_WIDTH = 100;
    static constexpr int TEXT_HEIGHT = 20;
    static constexpr int PROMPT_X = 10;
    static constexpr int PROMPT_Y = 40;
    static constexpr int BTN_WIDTH = 70;
    static constexpr int BTN_HEIGHT = 20;

    // Hidden, result RESULT_NONE.
    InputText();
    ~InputText() override;

    // "en" labels Cancel in English, anything else in Japanese; set before show.
    std::string lang;
    int result = RESULT_NONE;

    // Builds, places and shows the dialog; once per dialog. With notNull, OK and Enter are refused
    // while the field is empty; maxChars limits typing (0: no limit).
    void show(const std::string& caption, const std::string& prompt, const std::string& text = "", bool notNull = true,
              int maxChars = 0);
    // The field's content as typed, also after the decision and after finalize.
    [[nodiscard]] std::string text() const;

    void finalize() override;

    [[nodiscard]] const std::shared_ptr<platform::canvas::TextField>& nativeField() const { return _textField; }
    [[nodiscard]] const std::shared_ptr<TambriskButton>& okButton() const { return _btnOk; }
    [[nodiscard]] const std::shared_ptr<TambriskButton>& cancelButton() const { return _btnCancel; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& promptPicture() const { return _promptPicture; }

private:
    // Where the game view lies in the window's pixels, and the screen's size in them.
    struct PixelPlace {
        platform::scene::Rectangle viewPort;
        int screenWidth = 0, screenHeight = 0;
        bool operator==(const PixelPlace&) const = default;
    };
    // Presses that begin this soon after the dialog opened are taps aimed at what lay under it.
    static constexpr double TAP_GUARD_MS = 500;

    // The steps of show: the prompt as a picture, the native field, the buttons (giving the
    // window's size), the stage's keys and presses.
    void buildPrompt(const std::string& prompt, bool embed, double textSize);
    void buildField(const std::weak_ptr<InputText>& self, const std::string& text, bool embed, int maxChars);
    platform::canvas::Point buildButtons(const std::weak_ptr<InputText>& self);
    void listenToStage(const std::weak_ptr<InputText>& self);
    static PixelPlace pixelPlace();
    void placeWindow();
    // The field's size and font in native pixels, for the screen's present scale.
    void fitNativeField();
    void placeNativeField();
    void onEnterFrame(double passedMs);
    // A press outside the field leaves the keyboard with it while the dialog is open.
    void onStagePress();
    void onKeyDown(platform::core::Event& e);
    // The keyboard wherever the focus is: the Back key (Escape) cancels, Enter confirms.
    void onStageKeyDown(platform::core::Event& e);
    void onFocusIn();
    // Leaves the screen with the decision; the field goes with the window.
    void decide(int decision);

    std::shared_ptr<TambriskButton> _btnOk;
    std::shared_ptr<TambriskButton> _btnCancel;
    bool _notNull = true;
    std::shared_ptr<platform::canvas::TextField> _textField;
    std::shared_ptr<platform::scene::Image> _promptPicture;
    std::shared_ptr<platform::canvas::BitmapData> _promptBitmap;
    std::optional<platform::canvas::Point> _viewSize;
    std::optional<PixelPlace> _pixelPlace;
    double _openMs = 0;
    bool _earlyPress = false;  // the present press began within TAP_GUARD_MS
    platform::core::ListenerToken _frameToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _focusToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _keyToken = platform::core::NO_LISTENER;
    std::weak_ptr<platform::core::EventDispatcher> _stageKeySource;
    platform::core::ListenerToken _stageKeyToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _stagePressToken = platform::core::NO_LISTENER;
};

}  // namespace tambrisk::game

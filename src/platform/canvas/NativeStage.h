#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/InputEvent.h"
#include "platform/canvas/DisplayObjectContainer.h"
#include "platform/core/Image.h"

namespace platform::canvas {

class TextField;

struct StageDisplayState {
    static constexpr const char* NORMAL = "normal";
    static constexpr const char* FULL_SCREEN = "fullScreen";
    static constexpr const char* FULL_SCREEN_INTERACTIVE = "fullScreenInteractive";
};

// The native stage that lies over the GPU view, in window (device) pixels: its own display list
// (tool tips, native text and input fields, native panels), the pointer, key presses, keyboard
// focus, display state and a per-frame event. The backend hands it every input first.
class NativeStage : public DisplayObjectContainer {
public:
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* FULL_SCREEN = "fullScreen";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    // Sent by an input field whose text the player changed.
    static constexpr const char* CHANGE = "change";

    static std::shared_ptr<NativeStage> create(int width = 0, int height = 0);

    [[nodiscard]] int stageWidth() const { return _stageWidth; }
    [[nodiscard]] int stageHeight() const { return _stageHeight; }
    // Sends "resize" when the size changes.
    void setSize(int width, int height);
    [[nodiscard]] double mouseX() const { return _mouseX; }
    [[nodiscard]] double mouseY() const { return _mouseY; }

    [[nodiscard]] const std::string& displayState() const { return _displayState; }
    // One of StageDisplayState; another text throws. A change calls onDisplayStateChange (the
    // backend's window) and then sends "fullScreen".
    void setDisplayState(const std::string& state);
    std::function<void(const std::string&)> onDisplayStateChange;

    [[nodiscard]] std::shared_ptr<DisplayObject> focus() const { return _focus.lock(); }
    // Sends focusOut to the old and focusIn to the new focus; none clears it.
    void setFocus(const std::shared_ptr<DisplayObject>& object);
    // Told whether an input field now has the focus, so the backend can switch text input (the
    // input method) on and off.
    std::function<void(bool)> onTextInputFocus;

    // One input of the window. True when it was consumed here: a pointer event on a native
    // object that takes the pointer, or a key press whose default action a listener prevented
    // (or that edited the focused input field). Escape is this desktop's Back key: it is sent as
    // platform::system::KEY_BACK.
    bool handleInput(const platform::system::InputEvent& input);
    // Typed text for the focused input field; true when it took it.
    bool handleTextInput(const std::string& utf8);
    // The clipboard that Ctrl+C and Ctrl+V in an input field use (the window's); without them
    // the stage keeps a clipboard of its own.
    std::function<std::string()> clipboardRead;
    std::function<void(const std::string&)> clipboardWrite;

    // The per-frame event: a core::FrameEvent sent on the stage.
    void enterFrame(double passedMs);

    // The display list drawn over a transparent picture of the stage's size times scale.
    void render(core::Image& out, double scale = 1) const;
    // Whether anything of the display list would be drawn.
    [[nodiscard]] bool hasVisibleContent() const;

    // The object that takes the pointer at a stage point (none: the stage itself).
    [[nodiscard]] std::shared_ptr<DisplayObject> hitTarget(double x, double y) const;

private:
    NativeStage() = default;
    struct Hit {
        bool hit = false;
        std::shared_ptr<DisplayObject> target;
    };
    static Hit hitTest(const std::shared_ptr<DisplayObject>& object, const Matrix& parentToStage, double x, double y);
    bool pointer(const char* type, double x, double y);
    void updateHover(const std::shared_ptr<DisplayObject>& target);
    bool key(const platform::system::KeyDown& down);
    // The editing keys of a focused input field; true when the key was one.
    bool editField(TextField& field, const platform::system::KeyDown& down);

    int _stageWidth = 0, _stageHeight = 0;
    double _mouseX = 0, _mouseY = 0;
    bool _buttonDown = false;
    std::string _displayState = StageDisplayState::NORMAL;
    std::weak_ptr<DisplayObject> _focus;
    std::weak_ptr<DisplayObject> _downTarget;
    std::vector<std::weak_ptr<DisplayObject>> _hover;
    std::string _clipboard;
};

}  // namespace platform::canvas

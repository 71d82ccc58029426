#pragma once

#include <cstdint>

#include "platform/core/Event.h"

namespace platform::scene {

// Event types of the GPU display list.
struct SceneEvent {
    static constexpr const char* ADDED = "added";                          // bubbles
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";          // each object of the subtree
    static constexpr const char* REMOVED = "removed";                      // bubbles
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";  // each object of the subtree
    static constexpr const char* ENTER_FRAME = "enterFrame";               // every listening object on stage
    static constexpr const char* RESIZE = "resize";                        // the stage, window pixels
    static constexpr const char* TRIGGERED = "triggered";                  // a button's completed tap; bubbles
    static constexpr const char* TOUCH = "touch";                          // bubbles
    static constexpr const char* KEY_DOWN = "keyDown";                     // the stage
};

// The per-frame event of the display list: the time since the previous frame.
class EnterFrameEvent : public core::Event {
public:
    explicit EnterFrameEvent(double passedMs) : Event(SceneEvent::ENTER_FRAME), _passedMs(passedMs) {}
    [[nodiscard]] double passedMs() const { return _passedMs; }
    // In seconds.
    [[nodiscard]] double passedTime() const { return _passedMs / 1000.0; }

private:
    double _passedMs;
};

// The window (the device's screen) changed size; sizes in pixels.
class ResizeEvent : public core::Event {
public:
    ResizeEvent(int width, int height) : Event(SceneEvent::RESIZE), _width(width), _height(height) {}
    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }

private:
    int _width, _height;
};

// A key press that reached the GPU stage; key codes are those of platform/app/InputEvent.h.
class KeyboardEvent : public core::Event {
public:
    explicit KeyboardEvent(std::uint32_t keyCode) : Event(SceneEvent::KEY_DOWN, false, true), _keyCode(keyCode) {}
    [[nodiscard]] std::uint32_t keyCode() const { return _keyCode; }

private:
    std::uint32_t _keyCode;
};

}  // namespace platform::scene

#pragma once

#include <cstdint>

#include "platform/core/Event.h"

namespace platform::canvas {

// A key press, sent to the focused object (or the stage) and bubbling up to the stage. It is
// cancelable: preventing its default keeps the platform's own action (the Back key leaving the
// application) from taking place.
class KeyboardEvent : public core::Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";

    KeyboardEvent(std::string_view type, std::uint32_t keyCode, std::uint32_t charCode);

    std::uint32_t keyCode;
    std::uint32_t charCode;
    bool ctrlKey = false;
    bool shiftKey = false;
};

}  // namespace platform::canvas

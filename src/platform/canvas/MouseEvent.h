#pragma once

#include "platform/core/Event.h"

namespace platform::canvas {

// A pointer event of the native stage; positions in stage pixels and in the target's coordinates.
class MouseEvent : public core::Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* CLICK = "click";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";

    MouseEvent(std::string_view type, bool bubbles, double stageX, double stageY, double localX, double localY,
               bool buttonDown);

    double stageX, stageY, localX, localY;
    bool buttonDown;
};

}  // namespace platform::canvas

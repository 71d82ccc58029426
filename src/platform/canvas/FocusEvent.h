#pragma once

#include "platform/core/Event.h"

namespace platform::canvas {

// The keyboard focus of the native stage arriving at (focusIn) or leaving (focusOut) an object.
class FocusEvent : public core::Event {
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";

    explicit FocusEvent(std::string_view type);
};

}  // namespace platform::canvas

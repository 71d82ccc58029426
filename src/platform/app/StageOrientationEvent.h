/*
 * An event that carries two orientation strings, before and after, along with the usual type,
 * bubbling and cancelling flags of its base class.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace platform::app {

// The stage's notice that the orientation changed, with the orientations before and after.
class StageOrientationEvent : public core::Event {
public:
    static constexpr const char* ORIENTATION_CHANGE = "orientationChange";
    static constexpr const char* ORIENTATION_CHANGING = "orientationChanging";

    // Both strings are taken by value and moved into the fields, which saves a second copy.
    StageOrientationEvent(std::string_view type, bool bubbles, bool cancelable, std::string beforeOrientation_,
                          std::string afterOrientation_)
        : Event(type, bubbles, cancelable),
          beforeOrientation(std::move(beforeOrientation_)),
          afterOrientation(std::move(afterOrientation_)) {}

    std::string beforeOrientation;
    std::string afterOrientation;
};

}  // namespace platform::app

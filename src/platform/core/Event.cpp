/*
 * Builds an event around an interned type name, so the event holds a pointer and no text of its
 * own, and renders its state as a string.
 */
#include "platform/core/Event.h"

#include "platform/core/EventTypeNames.h"

namespace platform::core {

Event::Event(std::string_view type, bool bubbles, bool cancelable)
    : _type(&EventTypeNames::intern(type)), _bubbles(bubbles), _cancelable(cancelable) {}

std::string Event::toString() const {
    return "[Event type=\"" + *_type + "\" bubbles=" + (_bubbles ? "true" : "false") +
           " cancelable=" + (_cancelable ? "true" : "false") + " eventPhase=" + std::to_string(_eventPhase) + "]";
}

}  // namespace platform::core

#include "platform/core/Event.h"

namespace platform::core {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : _type(std::move(type)), _bubbles(bubbles), _cancelable(cancelable) {}

std::string Event::toString() const {
    return "[Event type=\"" + _type + "\" bubbles=" + (_bubbles ? "true" : "false") +
           " cancelable=" + (_cancelable ? "true" : "false") +
           " eventPhase=" + std::to_string(_eventPhase) + "]";
}

}  // namespace platform::core

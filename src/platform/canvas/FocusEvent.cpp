/*
 * Builds focus events by passing type and fixed flags to Event.
 */
#include "platform/canvas/FocusEvent.h"

namespace platform::canvas {

FocusEvent::FocusEvent(std::string_view type) : Event(type, true, false) {}

}  // namespace platform::canvas

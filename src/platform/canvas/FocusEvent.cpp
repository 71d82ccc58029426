#include "platform/canvas/FocusEvent.h"

namespace platform::canvas {

FocusEvent::FocusEvent(std::string type) : Event(std::move(type), true, false) {}

}  // namespace platform::canvas

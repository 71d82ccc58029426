#include "platform/canvas/KeyboardEvent.h"

namespace platform::canvas {

KeyboardEvent::KeyboardEvent(std::string type, std::uint32_t keyCode_, std::uint32_t charCode_)
    : Event(std::move(type), true, true), keyCode(keyCode_), charCode(charCode_) {}

}  // namespace platform::canvas

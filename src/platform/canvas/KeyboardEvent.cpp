#include "platform/canvas/KeyboardEvent.h"

namespace platform::canvas {

KeyboardEvent::KeyboardEvent(std::string type, std::uint32_t keyCode, std::uint32_t charCode)
    : Event(std::move(type), true, true), keyCode(keyCode), charCode(charCode) {}

}  // namespace platform::canvas

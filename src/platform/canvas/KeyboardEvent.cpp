/*
 * Builds a key event; ctrlKey and shiftKey stay false until the sender sets them.
 */
#include "platform/canvas/KeyboardEvent.h"

namespace platform::canvas {

KeyboardEvent::KeyboardEvent(std::string_view type, std::uint32_t keyCode_, std::uint32_t charCode_)
    : Event(type, true, true), keyCode(keyCode_), charCode(charCode_) {}

}  // namespace platform::canvas

/*
 * Builds a one-line bracketed text from an event's type, its two flags and its numeric phase.
 */
#include "tambrisk/game/TambriskEvent.h"

namespace tambrisk::game {

std::string TambriskEvent::toString() const {
    return "[TambriskEvent type=\"" + type() + "\" bubbles=" + (bubbles() ? "true" : "false") +
           " cancelable=" + (cancelable() ? "true" : "false") + " eventPhase=" + std::to_string(eventPhase()) + "]";
}

}  // namespace tambrisk::game

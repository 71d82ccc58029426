#include "tambrisk/game/TambriskRendererEvent.h"

namespace tambrisk::game {

// The GPU layer's events print with the same class word as the native ones.
std::string TambriskRendererEvent::toString() const {
    return "[TambriskEvent type=\"" + type() + "\" bubbles=" + (bubbles() ? "true" : "false") + "]";
}

}  // namespace tambrisk::game

/*
 * Builds a pointer event that cannot be cancelled; the caller chooses whether it bubbles and
 * supplies both pairs of coordinates.
 */
#include "platform/canvas/MouseEvent.h"

namespace platform::canvas {

MouseEvent::MouseEvent(std::string_view type, bool bubbles, double stageX_, double stageY_, double localX_,
                       double localY_, bool buttonDown_)
    : Event(type, bubbles, false),
      stageX(stageX_),
      stageY(stageY_),
      localX(localX_),
      localY(localY_),
      buttonDown(buttonDown_) {}

}  // namespace platform::canvas

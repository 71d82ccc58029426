#include "platform/canvas/MouseEvent.h"

namespace platform::canvas {

MouseEvent::MouseEvent(std::string type, bool bubbles, double stageX, double stageY, double localX, double localY,
                       bool buttonDown)
    : Event(std::move(type), bubbles, false), stageX(stageX), stageY(stageY), localX(localX), localY(localY),
      buttonDown(buttonDown) {}

}  // namespace platform::canvas

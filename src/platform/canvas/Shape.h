#pragma once

#include "platform/canvas/DisplayObject.h"
#include "platform/canvas/VectorDrawing.h"

namespace platform::canvas {

// A vector drawing without children; it takes no pointer events itself.
class Shape : public VectorDrawing<DisplayObject> {};

}  // namespace platform::canvas

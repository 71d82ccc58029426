#pragma once

#include "platform/canvas/DisplayObjectContainer.h"
#include "platform/canvas/VectorDrawing.h"

namespace platform::canvas {

// A container with a vector drawing of its own beneath its children.
class Sprite : public VectorDrawing<DisplayObjectContainer> {};

}  // namespace platform::canvas

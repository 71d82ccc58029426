#pragma once

#include "platform/scene/DisplayObjectContainer.h"

namespace platform::scene {

// The plain container that callers build their screens from.
class Sprite : public DisplayObjectContainer {};

}  // namespace platform::scene

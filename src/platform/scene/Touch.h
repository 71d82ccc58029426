#pragma once

#include <memory>

#include "platform/scene/Geometry.h"

namespace platform::scene {

class DisplayObject;

enum class TouchPhase { BEGAN, MOVED, ENDED };

// One finger (or the mouse) on the GPU stage, in stage units. It stays with the object on which
// it began until it ends.
class Touch {
public:
    int id = 0;
    TouchPhase phase = TouchPhase::BEGAN;
    double globalX = 0, globalY = 0;
    double previousGlobalX = 0, previousGlobalY = 0;
    double timestamp = 0;  // ms of the clock
    std::weak_ptr<DisplayObject> target;

    // The point in the space of the given object (nullptr: the stage's).
    [[nodiscard]] Point getLocation(const DisplayObject* space) const;
    [[nodiscard]] Point getPreviousLocation(const DisplayObject* space) const;
    [[nodiscard]] Point getMovement(const DisplayObject* space) const;
    // The touch's target is the object or lies inside it.
    [[nodiscard]] bool isTouching(const DisplayObject* object) const;
};

}  // namespace platform::scene

/*
 * Converts a touch's stored stage positions into an object's space and tests its target's chain of
 * parents.
 */
#include "platform/scene/Touch.h"

#include "platform/scene/DisplayObjectContainer.h"

namespace platform::scene {

Point Touch::getLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal({globalX, globalY}) : Point{globalX, globalY};
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal({previousGlobalX, previousGlobalY}) : Point{previousGlobalX, previousGlobalY};
}

Point Touch::getMovement(const DisplayObject* space) const {
    // Both points are converted before subtracting, so the object's scale counts: 10 stage units
    // are 5 inside an object scaled by 2.
    const Point a = getLocation(space), b = getPreviousLocation(space);
    return {a.x - b.x, a.y - b.y};
}

bool Touch::isTouching(const DisplayObject* object) const {
    // A target that no longer exists gives false.
    auto t = target.lock();
    for (const DisplayObject* o = t.get(); o; o = o->parentPtr())
        if (o == object) return true;
    return false;
}

}  // namespace platform::scene

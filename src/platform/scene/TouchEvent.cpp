/*
 * Finds an event's touches on a display object by scanning its list in order, filtered by phase
 * when one is given.
 */
#include "platform/scene/TouchEvent.h"

namespace platform::scene {

const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase) const {
    for (const auto& t : _touches)
        if ((!phase || t.phase == *phase) && t.isTouching(target)) return &t;
    return nullptr;
}

// The pointers refer to elements of _touches, not to copies, so they last only as long as those
// elements.
std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target, std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (const auto& t : _touches)
        if ((!phase || t.phase == *phase) && t.isTouching(target)) out.push_back(&t);
    return out;
}

}  // namespace platform::scene

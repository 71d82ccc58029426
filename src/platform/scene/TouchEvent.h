#pragma once

#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Touch.h"

namespace platform::scene {

// Sent (bubbling) to the object a touch belongs to whenever the touch changes.
class TouchEvent : public core::Event {
public:
    explicit TouchEvent(std::vector<Touch> touches) : Event(SceneEvent::TOUCH, true), _touches(std::move(touches)) {}

    [[nodiscard]] const std::vector<Touch>& touches() const { return _touches; }
    // The first touch on the object (or inside it), in the phase when one is given; nullptr if none.
    [[nodiscard]] const Touch* getTouch(const DisplayObject* target,
                                        std::optional<TouchPhase> phase = std::nullopt) const;
    [[nodiscard]] std::vector<const Touch*> getTouches(const DisplayObject* target,
                                                       std::optional<TouchPhase> phase = std::nullopt) const;
    [[nodiscard]] bool interactsWith(const DisplayObject* target) const { return getTouch(target) != nullptr; }
    // Hands the list back to its sender once the event has been sent, for the next event.
    std::vector<Touch> releaseTouches() { return std::move(_touches); }

private:
    std::vector<Touch> _touches;
};

}  // namespace platform::scene

#pragma once

#include <memory>

#include "platform/scene/DisplayObject.h"

namespace tambrisk::game {

// The overlay layer's list of controls that stand in front of its black level, as the toolkit
// sees it. The overlay layer implements it and installs itself as the current host; widgets that
// register themselves take themselves off again when they are finalized.
class StayTopHost {
public:
    virtual ~StayTopHost() = default;

    // Registers a child of the layer; registering one twice changes nothing.
    virtual void addStayTopControl(const std::shared_ptr<platform::scene::DisplayObject>& control) = 0;
    // Forgets it; nothing for an object that is not registered.
    virtual void deleteStayTopControl(const std::shared_ptr<platform::scene::DisplayObject>& control) = 0;

    // The host of the running program, or none (held weakly: the layer owns itself).
    static std::shared_ptr<StayTopHost> current() { return _current.lock(); }
    static void setCurrent(const std::shared_ptr<StayTopHost>& host) { _current = host; }

private:
    static inline std::weak_ptr<StayTopHost> _current;
};

}  // namespace tambrisk::game

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/system/InputEvent.h"
#include "platform/core/EventDispatcher.h"

namespace platform::scene {
class Stage;
}

namespace platform::app {

// Hands each input event first to the pre-handlers (the native stage, which lies over the GPU
// view), in the order they were added, and then, unless one consumed it, to the GPU stage:
// pointer positions go from window pixels through the viewport into stage units.
class InputRouter {
public:
    // Returns true to consume the event.
    using PreHandler = std::function<bool(const system::InputEvent&)>;

    core::ListenerToken addPreHandler(PreHandler handler);
    bool removePreHandler(core::ListenerToken token);
    [[nodiscard]] std::size_t preHandlerCount() const { return _handlers.size(); }

    // Returns true when a pre-handler consumed the event. Lifecycle events only reach the
    // pre-handlers.
    bool route(const system::InputEvent& event, scene::Stage& stage);

private:
    struct Entry {
        core::ListenerToken token;
        std::shared_ptr<PreHandler> handler;
    };
    std::vector<Entry> _handlers;
    std::vector<Entry> _routing;  // route's copy of _handlers, kept for its buffer
};

}  // namespace platform::app

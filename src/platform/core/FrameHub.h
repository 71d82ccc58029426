#pragma once

#include <functional>
#include <memory>

#include "platform/core/EventDispatcher.h"

namespace platform::core {

// The per-frame event: sent once per display frame with the milliseconds since the last one.
class FrameEvent : public Event {
public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    explicit FrameEvent(double passedMs_) : Event(ENTER_FRAME), passedMs(passedMs_) {}
    double passedMs;
};

class FrameHub {
public:
    using Callback = std::function<void(double passedMs)>;

    // The program's one frame hub, stepped by the main loop.
    static FrameHub& main();

    ListenerToken subscribe(Callback cb, int priority = 0);
    bool unsubscribe(ListenerToken token);
    void dispatch(double passedMs);
    [[nodiscard]] std::size_t subscriberCount() const { return _dispatcher->listenerCount(); }
    [[nodiscard]] long frameCount() const { return _frames; }

    FrameHub();

private:
    std::shared_ptr<EventDispatcher> _dispatcher;
    long _frames = 0;
};

}  // namespace platform::core

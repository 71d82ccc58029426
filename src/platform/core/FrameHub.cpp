/*
 * Turns each step of the main loop into one FrameEvent, sent through a private dispatcher that
 * supplies the priorities, tokens and error barrier.
 */
#include "platform/core/FrameHub.h"

namespace platform::core {

FrameHub::FrameHub() : _dispatcher(std::make_shared<EventDispatcher>()) {}

FrameHub& FrameHub::main() {
    // Never destroyed, like the timer service: statics may unsubscribe during exit.
    static FrameHub* hub = new FrameHub;
    return *hub;
}

ListenerToken FrameHub::subscribe(Callback cb, int priority) {
    if (!cb) return NO_LISTENER;
    // The static cast in the wrapper holds because only dispatch sends on this dispatcher, and it
    // sends a FrameEvent.
    return _dispatcher->addEventListener(
        FrameEvent::ENTER_FRAME, [cb = std::move(cb)](Event& e) { cb(static_cast<FrameEvent&>(e).passedMs); },
        priority);
}

bool FrameHub::unsubscribe(ListenerToken token) { return _dispatcher->removeEventListener(token); }

void FrameHub::dispatch(double passedMs) {
    // Raised first, so callbacks in the first frame read 1.
    ++_frames;
    FrameEvent e(passedMs);
    _dispatcher->dispatchEvent(e);
}

}  // namespace platform::core

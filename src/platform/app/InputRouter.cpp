/*
 * Offers an event to a snapshot of the pre-handlers and, if none takes it, turns it into a touch,
 * key or resize call on the stage. Both steps run inside an ErrorBarrier. Adding or removing
 * handlers while one runs affects later events, not the one in progress.
 */
#include "platform/app/InputRouter.h"

#include <algorithm>

#include "platform/core/ErrorBarrier.h"
#include "platform/scene/Stage.h"

namespace platform::app {

namespace {
// Joins several lambdas into one callable, so std::visit picks the branch by event type; an event
// type without a branch does not compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

core::ListenerToken InputRouter::addPreHandler(PreHandler handler) {
    if (!handler) return core::NO_LISTENER;
    const core::ListenerToken token = core::nextListenerToken();
    // Held by shared pointer so that route's copy keeps a handler alive even if it removes itself
    // while running.
    _handlers.push_back({token, std::make_shared<PreHandler>(std::move(handler))});
    return token;
}

bool InputRouter::removePreHandler(core::ListenerToken token) {
    return std::erase_if(_handlers, [&](const Entry& e) { return e.token == token; }) > 0;
}

bool InputRouter::route(const system::InputEvent& event, scene::Stage& stage) {
    // A copy: a handler may add or remove handlers. Its buffer is kept between events; an event
    // routed from inside a handler makes its own.
    auto handlers = std::move(_routing);
    handlers.assign(_handlers.begin(), _handlers.end());
    bool consumed = false;
    for (const auto& h : handlers) {
        // consumed is set only when the handler returns; one that throws has not taken the event.
        core::ErrorBarrier::run("input handler", [&] { consumed = (*h.handler)(event); });
        if (consumed) break;
    }
    // Lets go of the handlers but keeps the buffer's capacity for the next event.
    handlers.clear();
    _routing = std::move(handlers);
    if (consumed) return true;
    core::ErrorBarrier::run("stage input", [&] {
        std::visit(Overloaded{
                       [&](const system::PointerDown& e) {
                           const auto p = stage.windowToStage(e.x, e.y);
                           stage.touchBegan(0, p.x, p.y);
                       },
                       [&](const system::PointerMove& e) {
                           const auto p = stage.windowToStage(e.x, e.y);
                           // Moves without a press, such as a hovering mouse, do not reach the
                           // stage.
                           if (e.pressed) stage.touchMoved(0, p.x, p.y);
                       },
                       [&](const system::PointerUp& e) {
                           const auto p = stage.windowToStage(e.x, e.y);
                           stage.touchEnded(0, p.x, p.y);
                       },
                       [&](const system::KeyDown& e) { stage.dispatchKeyDown(e.keyCode); },
                       [&](const system::WindowResized& e) { stage.dispatchResize(e.width, e.height); },
                       [&](const system::Deactivate&) {},
                       [&](const system::Activate&) {},
                       [&](const system::WindowShown&) {},
                       [&](const system::WindowFocus&) {},
                   },
                   event);
    });
    return false;
}

}  // namespace platform::app

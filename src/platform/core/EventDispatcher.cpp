/*
 * Keeps listeners in one list sorted by priority and sends an event first to its target, then up
 * the chain of bubbleParent. While _dispatching is above zero the list keeps its size and order:
 * additions go to _pending and removals only mark their entry. When the outermost invoke on this
 * object ends, compact drops the marked entries and merges the pending ones.
 */
#include "platform/core/EventDispatcher.h"

#include <algorithm>

#include "platform/core/ErrorBarrier.h"
#include "platform/core/EventTypeNames.h"

namespace platform::core {

// Counts up from 1, so no token equals NO_LISTENER.
ListenerToken nextListenerToken() {
    static ListenerToken next = 0;
    return ++next;
}

ListenerToken EventDispatcher::addEventListener(std::string_view type, Listener listener, int priority) {
    // An empty function would throw at every call, so it is never stored.
    if (!listener) return NO_LISTENER;
    Entry entry{nextListenerToken(), &EventTypeNames::intern(type), priority,
                std::make_shared<Listener>(std::move(listener))};
    const ListenerToken token = entry.token;
    // Inserting now could move entries under the loop in invoke.
    if (_dispatching > 0)
        _pending.push_back(std::move(entry));
    else
        insert(std::move(entry));
    return token;
}

void EventDispatcher::insert(Entry entry) {
    // Stops at the first strictly lower priority, which puts equals in order of addition: into 5,
    // 0, 0 a new 3 goes second and a new 0 goes last.
    auto pos = std::find_if(_entries.begin(), _entries.end(),
                            [&](const Entry& e) { return e.priority < entry.priority; });
    _entries.insert(pos, std::move(entry));
}

bool EventDispatcher::removeEventListener(ListenerToken token) {
    if (token == NO_LISTENER) return false;
    for (auto& e : _entries) {
        if (e.token == token && !e.removed) {
            e.removed = true;
            _dirty = true;
            if (_dispatching == 0) compact();
            return true;
        }
    }
    // Pending entries are not being iterated, so they can be erased at once.
    auto it = std::find_if(_pending.begin(), _pending.end(), [&](const Entry& e) { return e.token == token; });
    if (it != _pending.end()) {
        _pending.erase(it);
        return true;
    }
    return false;
}

void EventDispatcher::removeEventListeners(std::string_view type) {
    for (auto& e : _entries) {
        if (type.empty() || *e.type == type) {
            e.removed = true;
            _dirty = true;
        }
    }
    std::erase_if(_pending, [&](const Entry& e) { return type.empty() || *e.type == type; });
    if (_dispatching == 0) compact();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    auto live = [&](const Entry& e) { return !e.removed && *e.type == type; };
    return std::any_of(_entries.begin(), _entries.end(), live) || std::any_of(_pending.begin(), _pending.end(), live);
}

std::size_t EventDispatcher::listenerCount() const {
    std::size_t n = _pending.size();
    for (const auto& e : _entries) n += e.removed ? 0 : 1;
    return n;
}

// Must run only with _dispatching at zero, since it shifts indexes.
void EventDispatcher::compact() {
    if (_dirty) {
        std::erase_if(_entries, [](const Entry& e) { return e.removed; });
        _dirty = false;
    }
    if (!_pending.empty()) {
        auto pending = std::move(_pending);
        _pending.clear();
        for (auto& e : pending) insert(std::move(e));
    }
}

void EventDispatcher::invoke(Event& event) {
    event._currentTarget = this;
    ++_dispatching;
    // Indexes stay valid: additions are deferred and removals only mark their entry.
    const std::size_t n = _entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Comparing addresses is enough because both names come from the same intern table.
        if (_entries[i].removed || _entries[i].type != event._type) continue;
        // Held so that the listener may remove itself (and its captures) while it runs.
        std::shared_ptr<Listener> fn = _entries[i].listener;
        // The barrier also keeps the counter right: an exception leaving this loop would skip the
        // decrement, and additions would stay pending for good.
        ErrorBarrier::run("event listener", [&] { (*fn)(event); });
        if (event._stoppedImmediate) break;
    }
    --_dispatching;
    if (_dispatching == 0) compact();
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Hold the sender (and along the way each parent) for the whole dispatch.
    std::shared_ptr<EventDispatcher> self = weak_from_this().lock();
    event._target = this;
    event._eventPhase = Event::AT_TARGET;
    event._stopped = false;
    event._stoppedImmediate = false;
    invoke(event);
    if (event.bubbles() && !event._stopped) {
        // The parent is asked for after the listeners have run, so a listener that moves the
        // object changes the event's route.
        std::shared_ptr<EventDispatcher> node = bubbleParent();
        while (node && !event._stopped) {
            event._eventPhase = Event::BUBBLING_PHASE;
            node->invoke(event);
            node = node->bubbleParent();
        }
    }
    event._currentTarget = nullptr;
    return !event.isDefaultPrevented();
}

bool EventDispatcher::dispatchEventWith(std::string_view type, bool bubbles) {
    Event e(type, bubbles);
    return dispatchEvent(e);
}

}  // namespace platform::core

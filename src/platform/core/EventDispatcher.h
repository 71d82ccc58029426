#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace platform::core {

// Every subscription gets its own token; removing by token is exact.
using ListenerToken = std::uint64_t;
constexpr ListenerToken NO_LISTENER = 0;

ListenerToken nextListenerToken();

// Sends events to listeners by type. Listeners may be added or removed, and the dispatcher
// finalized, while it dispatches: additions wait for the next dispatch, removals take effect at
// once, and the dispatcher is kept alive by a strong reference for the whole call when it is
// owned by a shared_ptr. Each listener runs behind the error barrier.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Higher priority runs first; equal priorities run in the order they were added.
    ListenerToken addEventListener(std::string_view type, Listener listener, int priority = 0);

    // A listener for a derived event class; events of another class are passed over.
    template <class E>
    ListenerToken on(std::string_view type, std::function<void(E&)> fn, int priority = 0) {
        return addEventListener(
            type,
            [fn = std::move(fn)](Event& e) {
                if (auto* typed = dynamic_cast<E*>(&e)) fn(*typed);
            },
            priority);
    }

    bool removeEventListener(ListenerToken token);
    // Every listener of the type, or every listener at all when the type is empty.
    void removeEventListeners(std::string_view type = {});
    [[nodiscard]] bool hasEventListener(std::string_view type) const;
    [[nodiscard]] std::size_t listenerCount() const;

    // Returns false when a listener prevented the default action.
    bool dispatchEvent(Event& event);

    // A plain notice without a payload.
    bool dispatchEventWith(std::string_view type, bool bubbles = false);

protected:
    // The next object a bubbling event visits; the display lists override it.
    [[nodiscard]] virtual std::shared_ptr<EventDispatcher> bubbleParent() const { return nullptr; }

private:
    struct Entry {
        ListenerToken token;
        const std::string* type;  // the stored name, matched to an event's by address
        int priority;
        std::shared_ptr<Listener> listener;
        bool removed = false;
    };

    void invoke(Event& event);
    void insert(Entry entry);
    void compact();

    std::vector<Entry> _entries;
    std::vector<Entry> _pending;  // added during a dispatch
    int _dispatching = 0;
    bool _dirty = false;
};

}  // namespace platform::core

/*
 * Carries one notice through a dispatch. EventDispatcher, a friend, writes the phase, the two
 * targets and the stop flags as it visits each object; listeners read them and answer through the
 * prevent and stop methods, which only set flags for the dispatcher to check between steps.
 */
#pragma once

#include <string>
#include <string_view>

namespace platform::core {

class EventDispatcher;

// A notice with a type text: listeners subscribe by type on the sender.
class Event {
public:
    // EventDispatcher sends in the other two phases only.
    static constexpr int CAPTURING_PHASE = 1;
    static constexpr int AT_TARGET = 2;
    static constexpr int BUBBLING_PHASE = 3;

    explicit Event(std::string_view type, bool bubbles = false, bool cancelable = false);
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;
    virtual ~Event() = default;

    [[nodiscard]] const std::string& type() const { return *_type; }
    [[nodiscard]] bool bubbles() const { return _bubbles; }
    [[nodiscard]] bool cancelable() const { return _cancelable; }
    [[nodiscard]] int eventPhase() const { return _eventPhase; }
    // Valid only during the dispatch.
    [[nodiscard]] EventDispatcher* target() const { return _target; }
    [[nodiscard]] EventDispatcher* currentTarget() const { return _currentTarget; }

    // Ignored on an event that is not cancelable, so dispatchEvent then returns true whatever its
    // listeners do.
    void preventDefault() {
        if (_cancelable) _defaultPrevented = true;
    }
    [[nodiscard]] bool isDefaultPrevented() const { return _defaultPrevented; }
    // The current object's remaining listeners still run; only its parents are skipped. The
    // immediate form skips both.
    void stopPropagation() { _stopped = true; }
    void stopImmediatePropagation() {
        _stopped = true;
        _stoppedImmediate = true;
    }
    [[nodiscard]] bool propagationStopped() const { return _stopped; }
    [[nodiscard]] bool immediatePropagationStopped() const { return _stoppedImmediate; }

    [[nodiscard]] virtual std::string toString() const;

private:
    friend class EventDispatcher;
    const std::string* _type;  // the stored name (EventTypeNames)
    bool _bubbles;
    bool _cancelable;
    // 0 until the first dispatch.
    int _eventPhase = 0;
    EventDispatcher* _target = nullptr;
    EventDispatcher* _currentTarget = nullptr;
    bool _defaultPrevented = false;
    bool _stopped = false;
    bool _stoppedImmediate = false;
};

}  // namespace platform::core

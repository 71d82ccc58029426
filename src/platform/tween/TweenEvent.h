#pragma once

#include <memory>

#include "platform/core/Event.h"

namespace platform::tween {

class Tween;

// Sent by a tween when its last pass is over; a stopped tween sends nothing.
class TweenEvent : public core::Event {
public:
    static constexpr const char* COMPLETE = "complete";

    TweenEvent(const char* type, std::shared_ptr<Tween> tween_) : Event(type), tween(std::move(tween_)) {}

    // The tween that sent it, held for the whole dispatch.
    std::shared_ptr<Tween> tween;
};

}  // namespace platform::tween

#pragma once

#include <any>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "tambrisk/game/TambriskEventTypes.h"

namespace tambrisk::game {

// The framework's notice on native objects and on the plain dispatchers its classes keep.
class TambriskEvent : public platform::core::Event, public TambriskEventTypes {
public:
    TambriskEvent(std::any object, std::string_view type, bool bubbles = false, bool cancelable = false)
        : Event(type, bubbles, cancelable), TambriskEventTypes(std::move(object)) {}

    [[nodiscard]] std::string toString() const override;
};

}  // namespace tambrisk::game

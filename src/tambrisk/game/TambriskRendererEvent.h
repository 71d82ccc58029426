#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "tambrisk/game/TambriskEventTypes.h"

namespace tambrisk::game {

// The framework's notice on objects of the GPU display layer; never cancelable.
class TambriskRendererEvent : public platform::core::Event, public TambriskEventTypes {
public:
    TambriskRendererEvent(std::any object, std::string_view type, bool bubbles = false)
        : Event(type, bubbles, false), TambriskEventTypes(std::move(object)) {}

    std::int32_t index = 0;

    [[nodiscard]] std::string toString() const override;
};

}  // namespace tambrisk::game

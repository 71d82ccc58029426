#pragma once

#include <string>

#include "platform/core/Event.h"

namespace platform::web {

// Sent by a web view before its page goes to another address (a link, a redirection, a script);
// preventDefault() keeps the view where it is. The program's own loadURL and reload send none.
class LocationChangeEvent : public core::Event {
public:
    static constexpr const char* LOCATION_CHANGING = "locationChanging";

    explicit LocationChangeEvent(std::string location_)
        : Event(LOCATION_CHANGING, false, true), location(std::move(location_)) {}

    std::string location;
};

}  // namespace platform::web

#pragma once

#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace platform::net {

// The answer to an HTTP request: "result" for a reply with a success status, "fault" for
// everything else (no connection, time-out, an error status, a reply over the size cap).
class HttpEvent : public core::Event {
public:
    static constexpr const char* RESULT = "result";
    static constexpr const char* FAULT = "fault";
    // The faultString of a reply that passed its size cap (the server did answer).
    static constexpr const char* REPLY_TOO_LARGE = "reply too large";

    HttpEvent(std::string_view type, long status_, std::string text_, std::string faultString_)
        : Event(type), status(status_), text(std::move(text_)), faultString(std::move(faultString_)) {}

    // The HTTP status of the reply; 0 when none came.
    long status;
    // The reply body as text; a fault's carries the body of an error status, else it is empty.
    std::string text;
    // Why a fault happened; empty for a result.
    std::string faultString;
};

}  // namespace platform::net

#pragma once

#include <string>
#include <string_view>

namespace platform::core {

// Each event type name is stored once for the life of the program: events and listeners keep a
// pointer to the stored name, so an event of a type seen before is made without allocating and
// listeners are matched to it by address.
class EventTypeNames {
public:
    // The stored name equal to `name`; the first use of a name stores it.
    static const std::string& intern(std::string_view name);
};

}  // namespace platform::core

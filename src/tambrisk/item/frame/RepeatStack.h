#pragma once

#include <cstdint>
#include <string>

namespace tambrisk::item::frame {

// One open repeated section of a running timeline.
struct RepeatStack {
    std::string name;
    std::int32_t index = 0;
    std::int32_t repeatCount = 0;
    std::int32_t playCount = 0;
};

}  // namespace tambrisk::item::frame

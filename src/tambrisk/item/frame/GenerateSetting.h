#pragma once

#include <cstdint>

#include "tambrisk/general/Rect.h"

namespace tambrisk::item::frame {

// Generation settings; no frame carries one in the current format.
class GenerateSetting {
public:
    std::int32_t genType = 0;
    std::int32_t genDelayMin = 0;
    std::int32_t genDelayMax = 0;
    std::int32_t genXMin = 0;
    std::int32_t genXMax = 0;
    std::int32_t genYMin = 0;
    std::int32_t genYMax = 0;
    general::Rect genClipRect;
};

}  // namespace tambrisk::item::frame

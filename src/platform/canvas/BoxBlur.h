#pragma once

#include <cstdint>
#include <vector>

namespace platform::canvas {

// Our own blur (cairo has none): repeated box blurs of one 8-bit channel, approaching a Gaussian
// after three passes; pixels beyond the edges count as 0.
class BoxBlur {
public:
    static void blur(std::vector<std::uint8_t>& channel, int width, int height, int radiusX, int radiusY, int passes);
};

}  // namespace platform::canvas

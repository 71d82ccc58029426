/*
 * Blurs one 8-bit channel in place, with a horizontal and then a vertical box average in each
 * round. The same sweep serves both directions by swapping line count, length and strides, so its
 * cost per value does not grow with the radius.
 */
#include "platform/canvas/BoxBlur.h"

#include <algorithm>

namespace platform::canvas {

namespace {

// One pass along lines of n values spaced by step, line starts spaced by lineStep.
void pass(std::vector<std::uint8_t>& data, std::vector<std::uint32_t>& line, int lines, int n, int step, int lineStep,
          int r) {
    if (r <= 0 || n <= 0) return;
    const std::uint32_t window = static_cast<std::uint32_t>(2 * r + 1);
    line.resize(static_cast<std::size_t>(n));
    for (int l = 0; l < lines; ++l) {
        std::uint8_t* base = data.data() + static_cast<std::ptrdiff_t>(l) * lineStep;
        // The sums read this copy, because the value that leaves the window has already been
        // overwritten in base.
        for (int i = 0; i < n; ++i) line[static_cast<std::size_t>(i)] = base[static_cast<std::ptrdiff_t>(i) * step];
        std::uint32_t sum = 0;
        for (int i = 0; i <= std::min(r, n - 1); ++i) sum += line[static_cast<std::size_t>(i)];
        for (int i = 0; i < n; ++i) {
            base[static_cast<std::ptrdiff_t>(i) * step] = static_cast<std::uint8_t>((sum + window / 2) / window);
            const int add = i + r + 1, drop = i - r;
            if (add < n) sum += line[static_cast<std::size_t>(add)];
            if (drop >= 0) sum -= line[static_cast<std::size_t>(drop)];
        }
    }
}

}  // namespace

void BoxBlur::blur(std::vector<std::uint8_t>& channel, int width, int height, int radiusX, int radiusY, int passes) {
    if (width <= 0 || height <= 0 || channel.size() < static_cast<std::size_t>(width) * height) return;
    std::vector<std::uint32_t> line;
    for (int p = 0; p < passes; ++p) {
        pass(channel, line, height, width, 1, width, radiusX);
        pass(channel, line, width, height, width, 1, radiusY);
    }
}

}  // namespace platform::canvas

#pragma once

#include <cstdint>
#include <stdexcept>

namespace tambrisk::item {

// What one item read with its pixels may allocate for pictures and bitmaps, and how many pixels it
// may draw placing its layers; data that asks for more is refused before the memory is taken or
// the drawing done.
class PixelBudget {
public:
    explicit PixelBudget(std::int64_t bytes = kDefault, std::int64_t work = kDefaultWork)
        : _left(bytes), _workLeft(work) {}

    static constexpr std::int64_t kDefault = std::int64_t{256} << 20;
    // Each pixel held may be drawn a few times (cleared, placed, flattened).
    static constexpr std::int64_t kDefaultWork = kDefault * 4;

    void take(std::int64_t bytes) {
        if (bytes < 0 || bytes > _left) throw std::runtime_error("item is too large");
        _left -= bytes;
    }
    // Pixels about to be drawn; a layer counts at least one, so a flood of empty layers is bounded too.
    void work(std::int64_t pixels) {
        if (pixels < 0 || pixels > _workLeft) throw std::runtime_error("item takes too much drawing");
        _workLeft -= pixels;
    }
    [[nodiscard]] std::int64_t left() const { return _left; }
    [[nodiscard]] std::int64_t workLeft() const { return _workLeft; }

private:
    std::int64_t _left;
    std::int64_t _workLeft;
};

}  // namespace tambrisk::item

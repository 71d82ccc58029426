#pragma once

#include <cstdint>
#include <stdexcept>

namespace tambrisk::item {

// What one item read with its pixels may allocate for pictures and bitmaps; data that asks for
// more is refused before the memory is taken.
class PixelBudget {
public:
    explicit PixelBudget(std::int64_t bytes = kDefault) : _left(bytes) {}

    static constexpr std::int64_t kDefault = std::int64_t{256} << 20;

    void take(std::int64_t bytes) {
        if (bytes < 0 || bytes > _left) throw std::runtime_error("item is too large");
        _left -= bytes;
    }
    [[nodiscard]] std::int64_t left() const { return _left; }

private:
    std::int64_t _left;
};

}  // namespace tambrisk::item

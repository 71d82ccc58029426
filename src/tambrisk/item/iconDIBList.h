#pragma once

#include <cstdint>
#include <vector>

#include "tambrisk/item/DIB.h"

namespace tambrisk::item {

class PixelBudget;

// The pixel bank of one item; width and height are the item's canvas, not the bank pictures'.
class iconDIBList {
public:
    std::vector<DIB> items;
    std::int32_t width = 0;
    std::int32_t height = 0;

    iconDIBList(std::int32_t w, std::int32_t h) : width(w), height(h) {}

    void loadFromBytes(platform::core::ByteArray& bytes, int version, bool skip, PixelBudget* budget = nullptr);
    // Copies the whole bank picture onto dst at (x, y), every pixel included.
    bool retrieveDIB(DIB& dst, int index, std::int32_t x, std::int32_t y) const;
    // Pixels retrieveDIB draws for that block at (x, y) on a canvas of the bank's size.
    [[nodiscard]] std::int64_t placedArea(int index, std::int32_t x, std::int32_t y) const;
};

}  // namespace tambrisk::item

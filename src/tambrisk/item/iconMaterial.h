#pragma once

#include <memory>
#include <vector>

#include "tambrisk/item/iconMaterialLayer.h"

namespace tambrisk::item {

// One picture of an item, made of layers (bottom first).
class iconMaterial {
public:
    std::vector<iconMaterialLayer> items;
    // Four margins (left, top, right, bottom) cut from the canvas by a trim.
    general::Rect trimRect;
    // Only object animations show this material.
    bool forObjAnime = false;

    void loadFromBytes(platform::core::ByteArray& bytes, const iconDIBList& bank, int version, bool skip = false,
                       PixelBudget* budget = nullptr);
    void loadFromBitmapData(const platform::core::Image& bitmap, RGBQuads& palette);
    void assign(const iconMaterial& m) { *this = m; }
    [[nodiscard]] iconMaterial clone() const { return *this; }
    [[nodiscard]] iconMaterial cloneIn(const general::Rect& rect) const;
    void mergeLayers(std::int32_t w, std::int32_t h);
    [[nodiscard]] std::shared_ptr<platform::core::Image> buildBitmap(const RGBQuads& palette) const;
    [[nodiscard]] std::shared_ptr<platform::core::Image> buildBitmapRect(const RGBQuads& palette,
                                                                         const general::Rect& rect) const;
    [[nodiscard]] bool isPixelEmpty() const;
    [[nodiscard]] general::Rect getFitRect(const RGBQuads& palette) const;
    [[nodiscard]] bool equals(const iconMaterial& m) const;
    void trimIn(const general::Rect& rect);
    void stretch(double factor);
    void listUsedColors(std::vector<int>& list) const;
    [[nodiscard]] int numUsedColors() const;
};

}  // namespace tambrisk::item

/*
 * Joins a name and a visible flag to one picture of palette indices, and passes sizing, trimming
 * and pixel comparison straight to that picture. The layer stores no size of its own, so its width
 * and height change whenever the picture is replaced, trimmed or stretched.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/core/Image.h"
#include "tambrisk/item/DIB.h"

namespace tambrisk::item {

class iconDIBList;
class PixelBudget;
class RGBQuads;

// One layer of a material; index 255 is transparent.
class iconMaterialLayer {
public:
    std::string name;
    bool visible = true;
    DIB dib;

    void assign(const iconMaterialLayer& l) { *this = l; }
    [[nodiscard]] iconMaterialLayer clone() const { return *this; }
    [[nodiscard]] iconMaterialLayer cloneIn(const general::Rect& rect) const;
    [[nodiscard]] std::int32_t width() const { return dib.width; }
    [[nodiscard]] std::int32_t height() const { return dib.height; }
    void setSize(std::int32_t w, std::int32_t h) { dib.setSize(w, h); }
    // With skip set, the canvas size is kept but no pixels are, so the layer can be measured but
    // not drawn.
    void loadFromBytes(platform::core::ByteArray& bytes, const iconDIBList& bank, int version, bool skip = false,
                       PixelBudget* budget = nullptr);
    void loadFromBitmapData(const platform::core::Image& bitmap, RGBQuads& palette);
    [[nodiscard]] std::shared_ptr<platform::core::Image> buildBitmap(const RGBQuads& palette) const;
    [[nodiscard]] std::shared_ptr<platform::core::Image> buildBitmapRect(const RGBQuads& palette,
                                                                         const general::Rect& rect) const;
    // Looks for an index from 0 to 254; a picture of nothing but 255 is empty.
    [[nodiscard]] bool isPixelEmpty() const { return !dib.hasPixel(0, 254); }
    [[nodiscard]] general::Rect getFitRect(const RGBQuads& palette) const { return dib.getFitRect(palette); }
    // The name counts too: equal pixels under two names compare unequal.
    [[nodiscard]] bool equals(const iconMaterialLayer& l) const {
        return name == l.name && visible == l.visible && dib.equals(l.dib);
    }
    // Changes this layer in place; cloneIn trims a copy instead.
    void trimIn(const general::Rect& rect) { dib.trimIn(rect); }
    void stretch(double factor);
};

}  // namespace tambrisk::item

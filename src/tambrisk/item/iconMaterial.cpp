/*
 * Treats a stack of layers as one picture: trimming, stretching and comparing run over the layers
 * in order, while bitmap building reads the first layer alone. A material with several layers
 * therefore has to go through mergeLayers before it can be drawn whole. Pixels are palette
 * indices, so the palette is supplied by the caller wherever real colours are read or produced.
 */
#include "tambrisk/item/iconMaterial.h"

#include <algorithm>

#include "platform/core/ByteArray.h"
#include "tambrisk/item/PixelBudget.h"

namespace tambrisk::item {

void iconMaterial::loadFromBytes(platform::core::ByteArray& bytes, const iconDIBList& bank, int version, bool skip,
                                 PixelBudget* budget) {
    items.clear();
    const std::int32_t count = bytes.readInt();
    for (std::int32_t i = 0; i < count; ++i) {
        // A layer record is at least 9 bytes; a count beyond the data stops here, not in memory.
        if (bytes.bytesAvailable() < 9) throw platform::core::ByteArray::EndOfData();
        iconMaterialLayer l;
        l.loadFromBytes(bytes, bank, version, skip, budget);
        items.push_back(std::move(l));
    }
}

void iconMaterial::loadFromBitmapData(const platform::core::Image& bitmap, RGBQuads& palette) {
    // Built aside and put in last, so an exception during the conversion leaves the old layers in
    // place.
    iconMaterialLayer l;
    l.loadFromBitmapData(bitmap, palette);
    items.clear();
    items.push_back(std::move(l));
}

iconMaterial iconMaterial::cloneIn(const general::Rect& rect) const {
    iconMaterial m;
    for (const auto& l : items) m.items.push_back(l.cloneIn(rect));
    m.forObjAnime = forObjAnime;
    return m;
}

void iconMaterial::mergeLayers(std::int32_t w, std::int32_t h) {
    iconMaterialLayer merged;
    merged.setSize(w, h);
    // The canvas starts fully transparent, and the blits below skip index 255: over a lower pixel
    // of 3, an upper 255 leaves the 3 and an upper 7 replaces it.
    std::fill(merged.dib.pixels.begin(), merged.dib.pixels.end(), std::uint8_t{255});
    for (const auto& l : items)
        if (l.visible) merged.dib.bitblt(0, 0, l.width(), l.height(), l.dib, 0, 0, 255);
    // The old layers are the blit sources, so they can be dropped only now.
    items.clear();
    items.push_back(std::move(merged));
}

std::shared_ptr<platform::core::Image> iconMaterial::buildBitmap(const RGBQuads& palette) const {
    if (items.empty()) return nullptr;
    // The first layer is drawn even when its visible flag is off.
    return items.front().buildBitmap(palette);
}

std::shared_ptr<platform::core::Image> iconMaterial::buildBitmapRect(const RGBQuads& palette,
                                                                     const general::Rect& rect) const {
    if (items.empty()) return nullptr;
    return items.front().buildBitmapRect(palette, rect);
}

// Hidden layers are ignored, so a material with no layers, or with hidden ones only, counts as
// empty.
bool iconMaterial::isPixelEmpty() const {
    return std::none_of(items.begin(), items.end(),
                        [](const iconMaterialLayer& l) { return l.visible && !l.isPixelEmpty(); });
}

general::Rect iconMaterial::getFitRect(const RGBQuads& palette) const {
    general::Rect r;
    // Unlike the emptiness test, this takes hidden layers into account too.
    for (const auto& l : items) r.union_(l.getFitRect(palette));
    return r;
}

bool iconMaterial::equals(const iconMaterial& m) const {
    if (items.size() != m.items.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].equals(m.items[i])) return false;
    return trimRect.isEqual(m.trimRect) && forObjAnime == m.forObjAnime;
}

void iconMaterial::trimIn(const general::Rect& rect) {
    for (auto& l : items) l.trimIn(rect);
}

void iconMaterial::stretch(double factor) {
    for (auto& l : items) l.stretch(factor);
}

void iconMaterial::listUsedColors(std::vector<int>& list) const {
    for (const auto& l : items) l.dib.listUsedColors(list);
}

int iconMaterial::numUsedColors() const {
    std::vector<int> list;
    listUsedColors(list);
    return static_cast<int>(list.size());
}

}  // namespace tambrisk::item

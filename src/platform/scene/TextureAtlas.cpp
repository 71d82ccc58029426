/*
 * Keeps sub-textures of one sheet in a map sorted by name, making each when its region is added
 * and handing out that same object on look-up.
 */
#include "platform/scene/TextureAtlas.h"

namespace platform::scene {

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame) {
    // Holders of a replaced texture keep their old view. Without a sheet, nullptr is stored under
    // the name.
    _regions[name] = Texture::fromTexture(_sheet, region, frame);
}

void TextureAtlas::removeRegion(const std::string& name) { _regions.erase(name); }

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
    auto it = _regions.find(name);
    return it == _regions.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    // Names sharing a prefix lie side by side in the sorted map, so the walk starts at the first
    // candidate and stops at the first mismatch: "run" takes run1 and run2 and ends at sun.
    for (auto it = _regions.lower_bound(prefix); it != _regions.end() && it->first.rfind(prefix, 0) == 0; ++it)
        out.push_back(it->second);
    return out;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = _regions.lower_bound(prefix); it != _regions.end() && it->first.rfind(prefix, 0) == 0; ++it)
        out.push_back(it->first);
    return out;
}

void TextureAtlas::dispose() {
    if (_sheet) _sheet->dispose();
}

}  // namespace platform::scene

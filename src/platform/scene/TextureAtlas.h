#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Texture.h"

namespace platform::scene {

// Named regions of one sheet. A look-up gives the same sub-texture object every time, so callers
// may compare textures; releasing one leaves the sheet and later look-ups intact.
class TextureAtlas {
public:
    explicit TextureAtlas(std::shared_ptr<Texture> sheet) : _sheet(std::move(sheet)) {}

    // region and frame in the sheet's logical units; a later region of a name replaces the earlier one.
    void addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame = std::nullopt);
    void removeRegion(const std::string& name);
    // nullptr for a name the atlas does not hold.
    [[nodiscard]] std::shared_ptr<Texture> getTexture(const std::string& name) const;
    // Every texture whose name begins with the prefix, in name order.
    [[nodiscard]] std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = {}) const;
    [[nodiscard]] std::vector<std::string> getNames(const std::string& prefix = {}) const;
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return _sheet; }
    [[nodiscard]] std::size_t size() const { return _regions.size(); }
    // Releases the sheet itself.
    void dispose();

private:
    std::shared_ptr<Texture> _sheet;
    std::map<std::string, std::shared_ptr<Texture>> _regions;
};

}  // namespace platform::scene

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Point.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/TextureAtlas.h"
#include "tambrisk/game/MapCharSprite.h"

namespace tambrisk::game {

// A row of bitmap-font glyphs at the pitch of the cell width. Glyphs are kept from one text to
// the next: only positions that had none get one, only surplus positions lose theirs.
class MapStringSprite : public platform::scene::Sprite {
public:
    MapStringSprite() = default;

    void initialize(std::shared_ptr<platform::canvas::BitmapData> grid, const std::string& map, int cellWidth,
                    int cellHeight);
    void initializeAtlas(std::shared_ptr<platform::scene::TextureAtlas> atlas, const std::string& prefix,
                         const std::string& map, int cellWidth, int cellHeight);

    [[nodiscard]] const std::string& text() const { return _text; }
    void setText(const std::string& text);
    [[nodiscard]] platform::canvas::Point charSize() const { return _charSize; }
    [[nodiscard]] const std::shared_ptr<platform::canvas::BitmapData>& bitmap() const { return _bitmap; }
    void setBitmap(std::shared_ptr<platform::canvas::BitmapData> grid) { _bitmap = std::move(grid); }
    // One slot per character position: a glyph, or none for a character outside the map.
    [[nodiscard]] const std::vector<std::shared_ptr<MapCharSprite>>& slots() const { return _slots; }

    // The extent of the glyphs' images: a position that shows nothing adds no width.
    [[nodiscard]] platform::scene::Rectangle getBounds(
        const platform::scene::DisplayObject* targetSpace) const override;

    void finalize();

private:
    void dropGlyphs();
    void reserveRoom();

    std::shared_ptr<platform::canvas::BitmapData> _bitmap;
    std::string _map;
    platform::canvas::Point _charSize;
    std::string _text;
    std::shared_ptr<platform::scene::TextureAtlas> _atlas;
    std::string _prefix;
    std::vector<std::shared_ptr<MapCharSprite>> _slots;
    std::vector<std::string> _chars;  // setText's characters, kept for the buffer
};

}  // namespace tambrisk::game

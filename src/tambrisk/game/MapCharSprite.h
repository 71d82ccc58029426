#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/BitmapData.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureAtlas.h"
#include "tambrisk/game/TextureRegionList.h"

namespace tambrisk::game {

// One glyph of the bitmap font: it shows the cell of one character. The cells come from atlas
// regions named prefix + row + "_" + column, or are cut from a grid picture; the character map's
// lines are the rows of the grid (the first occurrence of a character counts).
class MapCharSprite : public platform::scene::Sprite {
public:
    MapCharSprite() = default;
    ~MapCharSprite() override;

    // Cuts every cell of the map out of the picture (parts outside it opaque white) and adds it to
    // the list as prefix + row + "_" + column.
    static void prepareTexture(const platform::canvas::BitmapData& picture, TextureRegionList& regions,
                               const std::string& prefix, const std::string& map, int cellWidth, int cellHeight);
    static std::shared_ptr<MapCharSprite> createDirect(double x, double y, const std::string& ch,
                                                       const platform::canvas::BitmapData& grid, const std::string& map,
                                                       int cellWidth, int cellHeight);
    static std::shared_ptr<MapCharSprite> createDirectTextureAtlas(double x, double y, const std::string& ch,
                                                                   std::shared_ptr<platform::scene::TextureAtlas> atlas,
                                                                   const std::string& prefix, const std::string& map,
                                                                   int cellWidth, int cellHeight);

    // Grid form: the glyph cuts and owns one texture per cell.
    void initialize(const platform::canvas::BitmapData& grid, const std::string& map, int cellWidth, int cellHeight);
    // Atlas form: the cells are views of the atlas sheet.
    void initializeAtlas(std::shared_ptr<platform::scene::TextureAtlas> atlas, const std::string& prefix,
                         const std::string& map, int cellWidth, int cellHeight);
    void setChars(const std::string& map);
    [[nodiscard]] const std::vector<std::string>& chars() const { return _chars; }

    [[nodiscard]] const std::string& getChar() const { return _char; }
    // Shows the cell of the value's first character; nothing when the map lacks it.
    void setChar(const std::string& value);

    [[nodiscard]] int charWidth() const { return _charWidth; }
    [[nodiscard]] int charHeight() const { return _charHeight; }
    // The image shown now, or none.
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& image() const { return _image; }

    void finalize();

    // The text's characters (UTF-8 sequences) one by one.
    static std::vector<std::string> splitCharacters(const std::string& text);
    // The same into `out`, whose buffer is kept.
    static void splitCharacters(const std::string& text, std::vector<std::string>& out);

private:
    using CellMaker = std::function<std::shared_ptr<platform::scene::Texture>(std::size_t row, std::size_t column)>;
    // Takes the map and the cell size, drops the old cells and makes one per character of the map.
    void buildCells(const std::string& map, int cellWidth, int cellHeight, const CellMaker& cell);
    void releaseCells();
    void removeImage();
    void show(const std::shared_ptr<platform::scene::Texture>& texture);

    int _charWidth = 10;
    int _charHeight = 10;
    std::string _char;
    std::string _prefix;
    std::shared_ptr<platform::scene::TextureAtlas> _atlas;
    std::vector<std::string> _chars;
    std::vector<std::vector<std::shared_ptr<platform::scene::Texture>>> _cells;
    bool _ownsCells = false;
    std::shared_ptr<platform::scene::Texture> _blank;
    std::shared_ptr<platform::scene::Image> _image;
};

}  // namespace tambrisk::game

/*
 * Shows one character of a bitmap font as a sprite. initialize and initializeAtlas both fill
 * _cells through buildCells, in the same rows and columns as the map held in _chars, so setChar
 * looks a character up in the map and shows the texture at the same position. Textures cut from a
 * picture belong to the glyph and are disposed with its cells; atlas textures are only referred
 * to. Either initializer may be called again and then shows the current character from the new
 * cells.
 */
#include "tambrisk/game/MapCharSprite.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace tambrisk::game {

using platform::canvas::BitmapData;
using platform::scene::Texture;

namespace {

// Empty lines are kept so that line numbers match the grid's rows: a map whose second line is
// empty still has its third line in row 2. An empty map gives one empty line.
std::vector<std::string> splitLines(const std::string& map) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = map.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(map.substr(start));
            return lines;
        }
        lines.push_back(map.substr(start, nl - start));
        start = nl + 1;
    }
}

// prepareTexture files the cells under this name and initializeAtlas looks them up by it, so both
// depend on its form: prefix "d", row 0 and column 10 give "d0_10".
std::string regionName(const std::string& prefix, std::size_t row, std::size_t column) {
    return prefix + std::to_string(row) + "_" + std::to_string(column);
}

std::shared_ptr<BitmapData> cutCell(const BitmapData& source, std::size_t row, std::size_t column, int w, int h,
                                    std::uint32_t fill) {
    // The copy covers only what the source has, so a cell reaching past the picture keeps the fill
    // there. With cells of 16 by 22, row 0 and column 10 start at x 160.
    auto cell = std::make_shared<BitmapData>(w, h, true, fill);
    cell->copyPixels(
        source,
        {static_cast<double>(column) * w, static_cast<double>(row) * h, static_cast<double>(w), static_cast<double>(h)},
        {0, 0});
    return cell;
}

// The length of the UTF-8 sequence at i; a broken sequence counts as one byte.
std::size_t characterLength(std::string_view text, std::size_t i) {
    // i must lie inside the text. The result is at least 1, so loops that step by it always move
    // on, even through broken text.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + n > text.size()) n = 1;
    // Setting n to 1 also ends the loop. The bytes E2 82 AC count as one character of 3 bytes; E2
    // 41 41 fails at the second byte and gives 1.
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = 1;
    return n;
}

}  // namespace

MapCharSprite::~MapCharSprite() { releaseCells(); }

std::vector<std::string> MapCharSprite::splitCharacters(const std::string& text) {
    std::vector<std::string> out;
    splitCharacters(text, out);
    return out;
}

// Counts first, so that the buffer grows at most once. text must not be an element of out, which
// is cleared before text is read.
void MapCharSprite::splitCharacters(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) i += characterLength(text, i);
    out.reserve(count);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = characterLength(text, i);
        out.emplace_back(text, i, n);
        i += n;
    }
}

void MapCharSprite::prepareTexture(const BitmapData& picture, TextureRegionList& regions, const std::string& prefix,
                                   const std::string& map, int cellWidth, int cellHeight) {
    const auto lines = splitLines(map);
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const auto row = splitCharacters(lines[r]);
        for (std::size_t c = 0; c < row.size(); ++c)
            regions.addBitmapData(cutCell(picture, r, c, cellWidth, cellHeight, 0xFFFFFFFFu), regionName(prefix, r, c));
    }
}

std::shared_ptr<MapCharSprite> MapCharSprite::createDirect(double x, double y, const std::string& ch,
                                                           const BitmapData& grid, const std::string& map,
                                                           int cellWidth, int cellHeight) {
    auto glyph = std::make_shared<MapCharSprite>();
    glyph->initialize(grid, map, cellWidth, cellHeight);
    // An empty ch changes nothing, and the glyph keeps the blank cell that initialize has put up.
    glyph->setChar(ch);
    glyph->setX(x);
    glyph->setY(y);
    return glyph;
}

std::shared_ptr<MapCharSprite> MapCharSprite::createDirectTextureAtlas(
    double x, double y, const std::string& ch, std::shared_ptr<platform::scene::TextureAtlas> atlas,
    const std::string& prefix, const std::string& map, int cellWidth, int cellHeight) {
    auto glyph = std::make_shared<MapCharSprite>();
    glyph->initializeAtlas(std::move(atlas), prefix, map, cellWidth, cellHeight);
    glyph->setChar(ch);
    glyph->setX(x);
    glyph->setY(y);
    return glyph;
}

// Replaces the map alone. The cells stay as they were, and a character at a position without a
// cell shows nothing.
void MapCharSprite::setChars(const std::string& map) { _chars = splitLines(map); }

void MapCharSprite::releaseCells() {
    if (_ownsCells)
        for (auto& row : _cells)
            for (auto& t : row)
                if (t) t->dispose();
    _cells.clear();
    _ownsCells = false;
}

void MapCharSprite::buildCells(const std::string& map, int cellWidth, int cellHeight, const CellMaker& cell) {
    setChars(map);
    _charWidth = cellWidth;
    _charHeight = cellHeight;
    // Drops the old textures under the old ownership flag and leaves the flag false, which is why
    // initialize sets it to true only after buildCells.
    releaseCells();
    _cells.reserve(_chars.size());
    for (std::size_t r = 0; r < _chars.size(); ++r) {
        auto& row = _cells.emplace_back();
        const auto chars = splitCharacters(_chars[r]);
        row.reserve(chars.size());
        for (std::size_t c = 0; c < chars.size(); ++c) row.push_back(cell(r, c));
    }
}

void MapCharSprite::initialize(const BitmapData& grid, const std::string& map, int cellWidth, int cellHeight) {
    buildCells(map, cellWidth, cellHeight, [&](std::size_t r, std::size_t c) {
        return Texture::fromImage(cutCell(grid, r, c, cellWidth, cellHeight, 0)->image());
    });
    _ownsCells = true;
    _atlas.reset();
    if (!_image) {
        // A blank cell, so that the glyph has its size before any character is set.
        if (!_blank) _blank = Texture::fromImage(platform::core::Image(cellWidth, cellHeight, 0));
        show(_blank);
    }
    // setChar ignores a value equal to the current one, so _char is emptied first. Otherwise the
    // image could go on showing a texture that buildCells has just disposed.
    const std::string shown = std::exchange(_char, std::string());
    setChar(shown);
}

void MapCharSprite::initializeAtlas(std::shared_ptr<platform::scene::TextureAtlas> atlas, const std::string& prefix,
                                    const std::string& map, int cellWidth, int cellHeight) {
    _atlas = std::move(atlas);
    _prefix = prefix;
    buildCells(map, cellWidth, cellHeight, [&](std::size_t r, std::size_t c) {
        return _atlas ? _atlas->getTexture(regionName(prefix, r, c)) : nullptr;
    });
    const std::string shown = std::exchange(_char, std::string());
    setChar(shown);
}

void MapCharSprite::removeImage() {
    if (!_image) return;
    auto image = std::move(_image);
    removeChild(image);
    image->dispose();
}

void MapCharSprite::show(const std::shared_ptr<Texture>& texture) {
    if (!texture) {
        removeImage();
        return;
    }
    if (_image) {
        // The shown image takes the next cell: a counting score makes no image per change.
        _image->setTexture(texture);
        _image->readjustSize();
        return;
    }
    _image = std::make_shared<platform::scene::Image>(texture);
    addChild(_image);
}

void MapCharSprite::setChar(const std::string& value) {
    const std::string_view first(value.data(), value.empty() ? 0 : characterLength(value, 0));
    if (first == _char) return;
    // Kept even if the map lacks it: getChar then returns the character while no image is shown.
    _char = first;
    for (std::size_t r = 0; r < _chars.size(); ++r) {
        const std::string_view row = _chars[r];
        // i counts bytes and c characters, so c stays the cell's column when the map holds
        // multi-byte characters. In the map "0123456789:" the value ":" is found at column 10 and
        // shows _cells[0][10]. An empty value matches nothing, and the image is removed below.
        for (std::size_t i = 0, c = 0; i < row.size(); ++c) {
            const std::size_t n = characterLength(row, i);
            if (row.substr(i, n) == first) {
                show(r < _cells.size() && c < _cells[r].size() ? _cells[r][c] : nullptr);
                return;
            }
            i += n;
        }
    }
    removeImage();
}

void MapCharSprite::finalize() {
    // The image goes first, so that it is not left with a disposed texture. The atlas came from
    // outside and is let go, not disposed.
    removeImage();
    releaseCells();
    if (_blank) {
        _blank->dispose();
        _blank.reset();
    }
    _atlas.reset();
    removeFromParent();
    dispose();
}

}  // namespace tambrisk::game

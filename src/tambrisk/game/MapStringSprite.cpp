/*
 * Lays a text out as a row of glyph sprites, each one cell width further right. initialize or
 * initializeAtlas chooses the source and drops what was shown; setText then makes glyphs from that
 * source as positions need them. _slots runs parallel to the characters of the text, and each
 * glyph gets the whole map, so it can be switched to another character later without being
 * rebuilt.
 */
#include "tambrisk/game/MapStringSprite.h"

#include <algorithm>

#include "platform/codec/Numbers.h"

namespace tambrisk::game {

void MapStringSprite::dropGlyphs() {
    // Each glyph takes itself off this sprite in finalize; clearing the slots alone would leave it
    // among the children.
    for (auto it = _slots.rbegin(); it != _slots.rend(); ++it)
        if (*it) (*it)->finalize();
    _slots.clear();
}

void MapStringSprite::reserveRoom() {
    // Room for the longest reading, a 32-bit number with its sign or unit: a reading that grows by
    // a digit moves no buffer of its own.
    constexpr std::size_t ROOM = 12;
    _slots.reserve(ROOM);
    _chars.reserve(ROOM);
}

void MapStringSprite::initialize(std::shared_ptr<platform::canvas::BitmapData> grid, const std::string& map,
                                 int cellWidth, int cellHeight) {
    _bitmap = std::move(grid);
    // setText prefers the atlas when both sources are set, so it has to go for the grid to be
    // used.
    _atlas.reset();
    _map = map;
    _charSize = {static_cast<double>(cellWidth), static_cast<double>(cellHeight)};
    // With the stored text emptied, the next setText is not skipped when it repeats the text shown
    // before.
    _text.clear();
    dropGlyphs();
    reserveRoom();
}

void MapStringSprite::initializeAtlas(std::shared_ptr<platform::scene::TextureAtlas> atlas, const std::string& prefix,
                                      const std::string& map, int cellWidth, int cellHeight) {
    _atlas = std::move(atlas);
    _prefix = prefix;
    _map = map;
    _charSize = {static_cast<double>(cellWidth), static_cast<double>(cellHeight)};
    _text.clear();
    dropGlyphs();
    reserveRoom();
}

// With cells 14 wide, going from "12" to "105" switches the glyphs at x 0 and 14 and makes one at
// 28; going on to "7" finalizes the last two.
void MapStringSprite::setText(const std::string& text) {
    if (text == _text) return;
    _text = text;
    MapCharSprite::splitCharacters(text, _chars);
    const int cw = platform::codec::toInt32(_charSize.x), ch = platform::codec::toInt32(_charSize.y);
    double x = 0;
    for (std::size_t i = 0; i < _chars.size(); ++i) {
        const std::string& c = _chars[i];
        const bool exists = i < _slots.size();
        if (exists && _slots[i]) {
            _slots[i]->setChar(c);
            _slots[i]->setX(x);
        } else if (_map.find(c) != std::string::npos) {
            std::shared_ptr<MapCharSprite> glyph;
            if (_atlas)
                glyph = MapCharSprite::createDirectTextureAtlas(x, 0, c, _atlas, _prefix, _map, cw, ch);
            else if (_bitmap)
                glyph = MapCharSprite::createDirect(x, 0, c, *_bitmap, _map, cw, ch);
            if (glyph) {
                glyph->setTouchable(false);
                addChild(glyph);
            }
            if (exists)
                _slots[i] = std::move(glyph);
            else
                _slots.push_back(std::move(glyph));
        } else if (!exists) {
            // An empty slot keeps the indexes in step, and x still advances: with a map of digits
            // only, "1 2" puts the 2 at x 28 when cells are 14 wide.
            _slots.push_back(nullptr);
        }
        x += _charSize.x;
    }
    while (_slots.size() > _chars.size()) {
        if (_slots.back()) _slots.back()->finalize();
        _slots.pop_back();
    }
}

platform::scene::Rectangle MapStringSprite::getBounds(const platform::scene::DisplayObject* targetSpace) const {
    bool any = false;
    platform::scene::Rectangle r;
    for (const auto& glyph : _slots) {
        if (!glyph || !glyph->image()) continue;
        const auto b = glyph->getBounds(targetSpace);
        // The first box is taken as it is, since joining it to the empty r would stretch the
        // result to the origin.
        if (!any)
            r = b;
        else {
            // Boxes from x 0 to 14 and from 28 to 42 join into one at x 0 with width 42.
            const double l = std::min(r.x, b.x), t = std::min(r.y, b.y);
            r = {l, t, std::max(r.right(), b.right()) - l, std::max(r.bottom(), b.bottom()) - t};
        }
        any = true;
    }
    return any ? r : Sprite::getBounds(targetSpace);
}

void MapStringSprite::finalize() {
    dropGlyphs();
    removeFromParent();
    dispose();
}

}  // namespace tambrisk::game

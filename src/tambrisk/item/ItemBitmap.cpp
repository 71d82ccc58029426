/*
 * Turns a stored item into indexed materials, palettes, scripts and ready bitmaps. loadFrom runs a
 * chain over one stream: wrapper, settings, palettes, materials, scripts; each stage starts where
 * the last one stopped, so their order is fixed. dibMaterials and colors are the source, while
 * _materials caches the bitmaps made from them per palette, so a change to the source shows only
 * after a rebuild. prepareTextures registers cached bitmaps by name, and the texture getters look
 * them up by the same name. Some load failures return false with lastError set and others throw,
 * so callers must expect both.
 */
#include "tambrisk/item/ItemBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/core/ByteArray.h"
#include "tambrisk/general/CRC32.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/general/KeyArray.h"
#include "tambrisk/general/SimpleStream.h"
#include "tambrisk/game/TambriskEventTypes.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/item/PixelBudget.h"
#include "tambrisk/item/iconDIBList.h"

namespace tambrisk::item {

using general::IntPoint;
using general::Rect;
using platform::core::ByteArray;

namespace {

// Eight digits and the terminator are the most this can need, so 16 bytes are enough.
std::string hexOf(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

// Skips UTF-8 continuation bytes, which have the form 10xxxxxx. A letter stored as C3 A9 thus
// counts once.
std::size_t characterCount(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Three ASCII bytes read as a leading integer: blanks, a sign, decimal digits up to the first
// other byte; no digit gives 0.
int parseVersion(const std::vector<std::uint8_t>& b) {
    std::size_t i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\n' || b[i] == '\r')) ++i;
    bool negative = false;
    // The index moves past the sign whether it is plus or minus; only a minus sets the flag.
    if (i < b.size() && (b[i] == '+' || b[i] == '-')) negative = b[i++] == '-';
    int v = 0;
    // Callers pass three bytes, so the value stays at or below 999 and cannot overflow. "203"
    // gives 203, and "20x" gives 20.
    for (; i < b.size() && b[i] >= '0' && b[i] <= '9'; ++i) v = v * 10 + (b[i] - '0');
    return negative ? -v : v;
}

// Two null bitmaps are equal and a null differs from a picture; beyond that, size and pixel
// content decide, not the pointer.
bool isBitmapEqual(const ItemBitmap::Bitmap& a, const ItemBitmap::Bitmap& b) {
    if (!a || !b) return a == b;
    return a->width == b->width && a->height == b->height && a->pixels == b->pixels;
}

// Replaces an empty fit by one pixel in the middle of the top row, so a fully transparent material
// still gives a cut with an area. For width 33 this is 16, 0, 17, 1.
Rect fitOrDot(const Rect& fit, std::int32_t width) {
    if (!fit.isEmpty()) return fit;
    const std::int32_t x = width / 2;
    return Rect(x, 0, x + 1, 1);
}

}  // namespace

// Gives each slot its own script object, which lets the rest of the class use frames and objFrames
// without null checks.
ItemBitmap::ItemBitmap() : objFrames(std::make_shared<objframe::ObjFrameCollection>()) {
    for (auto& f : frames) f = std::make_shared<frame::ItemFrames>();
}

// Registration and lookup both build their key here, so the format must stay common to them.
// Prefix "a", palette 0, material 2, mirrored gives "a_0_2_1".
std::string ItemBitmap::textureNameOf(const std::string& prefix, int palette, int material, bool mirrored) {
    return prefix + "_" + std::to_string(palette) + "_" + std::to_string(material) + "_" + (mirrored ? "1" : "0");
}

// A key missing from the "Common" section takes the default given in its call. The counts go out
// through parameters because they only steer the rest of the load, while the other values stay in
// the item.
void ItemBitmap::readSettings(const std::string& text, std::int32_t& materialCount, std::int32_t& colourCount,
                              std::int32_t& otherColours, std::int32_t& lastWhen) {
    general::IniArray ini;
    ini.loadFrom(text);
    const char* s = "Common";
    name = ini.readString(s, "Name", "");
    note = ini.readString(s, "Content", "");
    width = ini.readInteger(s, "Width", 0);
    height = ini.readInteger(s, "Height", 0);
    materialCount = ini.readInteger(s, "Materials", 0);
    colourCount = ini.readInteger(s, "Colors", 0);
    otherColours = ini.readInteger(s, "OtherColors", 0);
    iconType = ini.readInteger(s, "Type", 0);
    itemType = ini.readInteger(s, "Mode", 0);
    justSize = ini.readBool(s, "JustSize", false);
    leftSpace = ini.readInteger(s, "LeftSpace", 0);
    rightSpace = ini.readInteger(s, "RightSpace", 0);
    bottomSpace = ini.readInteger(s, "BottomSpace", 0);
    basePos = ini.readInteger(s, "BasePos", 0);
    tall = ini.readInteger(s, "Tall", 0);
    charaBasePos.setXY(ini.readInteger(s, "CharaX", 0), ini.readInteger(s, "CharaY", 0));
    // -1 stands for no chosen material; getLayoutIndex then falls back to the scripts.
    indexOnLayout = {ini.readInteger(s, "IndexOnLayout0", -1), ini.readInteger(s, "IndexOnLayout1", -1)};
    lastWhen = ini.readInteger(s, "LastWhen", ICON_WHEN_ACTION);
    group = ini.readString(s, "Group", "");
    skipOnFirst = ini.readBool(s, "SkipOnFirst", false);
    flipDisabled = ini.readBool(s, "FlipDisabled", false);
    charaCond = ini.readInteger(s, "CharaCond", 0);
    charaCondTag = ini.readString(s, "CharaCondTag", "");
    // One bit per direction: CharaCondDir0 and CharaCondDir2 set give 1 | 4 = 5.
    charaCondDirs = 0;
    for (int k = 0; k < 4; ++k)
        if (ini.readBool(s, "CharaCondDir" + std::to_string(k), false)) charaCondDirs |= 1 << k;
    charaCondObjDir = ini.readInteger(s, "CharaCondObjDir", CHARA_ACTION_COND_OBJDIR_BOTH);
}

bool ItemBitmap::loadFrom(const general::KeyArray& src, bool skipbmp) {
    author = src.getValue("author");
    authorName = src.getValue("author_name");
    authorScreenName = src.getValue("author_screen_name");
    const std::string data = src.getValue("data");
    if (data.empty()) {
        lastError = "data is empty";
        return false;
    }
    ByteArray head = decodeWrapper(data);
    int version = 0;
    auto payload = checkWrapper(head, data, version);
    if (!payload) return false;
    ByteArray body = unpackBody(std::move(*payload));
    const auto text = takeSettingsText(body);
    if (!text) return false;
    const WrapperCounts counts = readCounts(*text, body);
    readPalettes(body, counts);
    // The same budget runs through the material stage and the bitmap stage, so its limits cover
    // the item as a whole and not a single picture.
    PixelBudget budget;
    readMaterials(body, version, counts, skipbmp, budget);
    readScripts(body, version, counts);
    // Gives each palette a list that exists but is empty. getMaterial builds on demand only when a
    // list does not exist, so after a load with skipbmp it returns null instead of building
    // pictures from materials without bytes.
    _materials.assign(colors.size(), std::vector<Bitmap>{});
    if (!skipbmp)
        for (const auto& m : dibMaterials) pixelEmpty.push_back(m.isPixelEmpty());
    // Must come after the scripts are read and before the bitmaps are built, because trim cuts the
    // marked materials differently.
    markObjAnimeMaterials();
    if (!skipbmp) buildBitmaps(budget);
    return true;
}

ByteArray ItemBitmap::decodeWrapper(const std::string& data) {
    auto decoded = platform::codec::base64Decode(data);
    if (!decoded) throw std::runtime_error("data is not Base64");
    ByteArray head(std::move(*decoded));
    head.setEndian(ByteArray::Endian::LITTLE);
    return head;
}

// The wrapper is 12 signature bytes, 3 version characters, a 32-bit CRC and then the payload up to
// the end. A mismatch sets lastError and returns nothing; data too short for the header is left to
// the stream's own reads.
std::optional<std::vector<std::uint8_t>> ItemBitmap::checkWrapper(ByteArray& head, const std::string& data,
                                                                  int& version) {
    const std::vector<std::uint8_t> sig = head.readBytes(12);
    if (!std::equal(sig.begin(), sig.end(), signature)) {
        lastError = "signature is not correct";
        return std::nullopt;
    }
    version = parseVersion(head.readBytes(3));
    if (version < kMinVersion || version > kMaxVersion) {
        lastError = "ver is " + std::to_string(version);
        return std::nullopt;
    }
    // The checksum covers the payload as stored, still scrambled and compressed, so it has to be
    // compared before unpackBody changes the bytes.
    const std::uint32_t stored = head.readUnsignedInt();
    std::vector<std::uint8_t> payload(head.data().begin() + static_cast<std::ptrdiff_t>(head.position()),
                                      head.data().end());
    const std::uint32_t computed = general::CRC32::check(payload.data(), payload.size());
    if (computed != stored) {
        lastError = "crc is " + hexOf(stored) + " current is " + hexOf(computed) + " buffsize is " +
                    std::to_string(payload.size()) + " data is " + std::to_string(characterCount(data));
        return std::nullopt;
    }
    return payload;
}

// The XOR runs over the whole payload first, since the zlib stream does not exist until it is
// undone.
ByteArray ItemBitmap::unpackBody(std::vector<std::uint8_t> payload) {
    for (auto& b : payload) b ^= scramble;
    ByteArray body(platform::codec::zlibInflate(payload, kMaxBody));
    body.setEndian(ByteArray::Endian::LITTLE);
    return body;
}

// The text is preceded by its length. A negative or too large length is reported through lastError
// here rather than thrown; a length equal to what is left is accepted.
std::optional<std::vector<std::uint8_t>> ItemBitmap::takeSettingsText(ByteArray& body) {
    const std::int32_t n = body.readInt();
    if (n < 0 || static_cast<std::size_t>(n) > body.bytesAvailable()) {
        lastError = "data is not enough";
        return std::nullopt;
    }
    return body.readBytes(static_cast<std::size_t>(n));
}

// Converts the settings from code page 932 to UTF-8 and bounds the counts before they drive loops.
// The upper limits matter because colours later indexes palette entries and lastWhen indexes
// frames. The material count is checked later, once the bank has been read.
ItemBitmap::WrapperCounts ItemBitmap::readCounts(const std::vector<std::uint8_t>& text, const ByteArray& body) {
    WrapperCounts c;
    readSettings(platform::codec::cp932ToUtf8(text), c.materials, c.colours, c.otherColours, c.lastWhen);

    if (c.colours > RGBQuads::kSize) throw std::runtime_error("Colors is " + std::to_string(c.colours));
    if (c.lastWhen > ICON_WHEN_BACKACTION) throw std::runtime_error("LastWhen is " + std::to_string(c.lastWhen));
    // Negative counts are treated as zero instead of being refused.
    c.colours = std::max(c.colours, 0);
    c.otherColours = std::max(c.otherColours, 0);
    // Palettes without stored entries take no bytes, so only a fixed cap bounds them.
    if (c.otherColours >= kMaxPalettes) throw std::runtime_error("OtherColors is " + std::to_string(c.otherColours));
    // Each colour takes three bytes in each palette, and there is one palette more than
    // otherColours says. 16 colours with 2 other palettes need 16 * 3 * 3 = 144 bytes. The product
    // is taken in 64 bits so that it cannot wrap.
    if (static_cast<std::uint64_t>(c.colours) * 3u * (static_cast<std::uint64_t>(c.otherColours) + 1u) >
        body.bytesAvailable())
        throw ByteArray::EndOfData();
    return c;
}

void ItemBitmap::readPalettes(ByteArray& body, const WrapperCounts& counts) {
    // The bound is inclusive because the main palette is not part of otherColours, so colors[0]
    // exists even when that count is 0.
    for (std::int32_t p = 0; p <= counts.otherColours; ++p) {
        RGBQuads palette;
        palette.loadFromBytes(body, counts.colours, true);
        // Set after loading, so these three entries are the same in each palette even if the
        // stored colours reach their indexes.
        palette.setRGBColor(128, ICON_LINECOLOR1);
        palette.setRGBColor(129, ICON_LINECOLOR2);
        palette.setRGBColor(255, ICON_BGCOLOR);
        colors.push_back(palette);
    }
}

void ItemBitmap::readMaterials(ByteArray& body, int version, const WrapperCounts& counts, bool skipbmp,
                               PixelBudget& budget) {
    // The bank comes first in the stream and is handed to each material as it loads, so it must be
    // read before the loop.
    iconDIBList bank(width, height);
    bank.loadFromBytes(body, version, skipbmp, skipbmp ? nullptr : &budget);

    // Asks for at least four bytes per material, so an absurd count fails here and not after many
    // rounds of the loop. A count of zero or less skips both the check and the loop.
    if (counts.materials > 0 && static_cast<std::uint64_t>(counts.materials) * 4u > body.bytesAvailable())
        throw ByteArray::EndOfData();
    for (std::int32_t m = 0; m < counts.materials; ++m) {
        iconMaterial material;
        material.loadFromBytes(body, bank, version, skipbmp, skipbmp ? nullptr : &budget);
        if (!skipbmp) {
            const std::int64_t area = DIB::checkedArea(width, height);
            // Both charges are made before mergeLayers, so the budget sees the cost ahead of the
            // work. Three layers of 32 x 32 are charged (3 + 1) * 1024 = 4096 units of work.
            budget.take(area);
            budget.work(static_cast<std::int64_t>(material.items.size() + 1) * area);
            material.mergeLayers(width, height);
        }
        dibMaterials.push_back(std::move(material));
    }
}

void ItemBitmap::readScripts(ByteArray& body, int version, const WrapperCounts& counts) {
    // Scripts are stored for states 0 up to and including lastWhen; later states keep the script
    // made by the constructor. A negative lastWhen reads none.
    for (std::int32_t s = 0; s <= counts.lastWhen; ++s) frames[static_cast<std::size_t>(s)]->loadFrom(body, version);

    // The rgbReserved bytes are stored once, after the scripts, for the first palette; the loop
    // below copies them to the others. Fit rectangles depend on them, so no fit may be measured
    // before this point.
    for (std::int32_t i = 0; i < counts.colours; ++i)
        colors[0].data[static_cast<std::size_t>(i)].rgbReserved = body.readUnsignedByte();
    for (std::size_t p = 1; p < colors.size(); ++p)
        for (std::int32_t i = 0; i < counts.colours; ++i)
            colors[p].data[static_cast<std::size_t>(i)].rgbReserved =
                colors[0].data[static_cast<std::size_t>(i)].rgbReserved;

    if (version >= 203)
        objFrames->loadFromStream(body);
    else
        objFrames->clear();
}

// Marks a material when an image frame of an object animation uses it, no image frame of a state
// script does, and it is not one of the two layout pictures. A material used by both kinds of
// script stays unmarked.
void ItemBitmap::markObjAnimeMaterials() {
    std::set<int> inStates, inObjects;
    for (const auto& script : frames)
        for (const auto& f : script->items)
            if (f->frameType() == frame::ItemFrames::FRAMETYPE_IMAGE) inStates.insert(f->materialIndex());
    for (const auto& anim : objFrames->items)
        for (const auto& f : anim->frames->items)
            if (f->frameType() == frame::ItemFrames::FRAMETYPE_IMAGE) inObjects.insert(f->materialIndex());
    for (std::size_t i = 0; i < dibMaterials.size(); ++i) {
        const int mi = static_cast<int>(i);
        dibMaterials[i].forObjAnime = mi != indexOnLayout[0] && mi != indexOnLayout[1] && !inStates.count(mi) &&
                                      inObjects.count(mi);
    }
}

// Checks the total at four bytes per pixel, then builds. Two palettes with ten materials of 64 x
// 64 need 2 * 10 * 4096 * 4 = 327680 bytes. The sum is done in double because the integer product
// could overflow.
void ItemBitmap::buildBitmaps(const PixelBudget& budget) {
    // Every palette gets a bitmap of every material: bound that before building them.
    const double bitmapBytes = static_cast<double>(colors.size()) * static_cast<double>(dibMaterials.size()) *
                               static_cast<double>(DIB::checkedArea(width, height)) * 4.0;
    if (bitmapBytes > static_cast<double>(budget.left())) throw std::runtime_error("item is too large");
    // trim builds cropped bitmaps and returns true, or does nothing and returns false; in that
    // case the full-size ones are built through an operation that changes nothing.
    if (!trim()) retouch([](iconMaterial&) {});
}

// Returns the shared cached bitmap, or with fit a new picture built on each call and not cached.
// An index out of range gives null.
ItemBitmap::Bitmap ItemBitmap::getMaterial(int palette, int material, bool fit) {
    if (palette < 0 || palette >= static_cast<int>(_materials.size())) return nullptr;
    auto& list = _materials[static_cast<std::size_t>(palette)];
    if (!list) {
        list.emplace();
        for (const auto& m : dibMaterials) list->push_back(m.buildBitmap(colors[static_cast<std::size_t>(palette)]));
    }
    if (material < 0 || material >= static_cast<int>(list->size())) return nullptr;
    if (!fit) return (*list)[static_cast<std::size_t>(material)];
    const iconMaterial& m = dibMaterials.at(static_cast<std::size_t>(material));
    // The fit is measured with the first palette, so a material has the same cut in whichever
    // palette it is drawn. A material with nothing opaque shrinks to its top left pixel.
    Rect r = m.getFitRect(colors[0]);
    if (r.isEmpty()) r = Rect(0, 0, 1, 1);
    return m.buildBitmapRect(colors[static_cast<std::size_t>(palette)], r);
}

// Drops the cached bitmaps and draws them again uncropped from dibMaterials and colors, so the
// caller must have finished its changes to those. Bitmaps handed out earlier live on with their
// holders and keep the old picture.
void ItemBitmap::rebuildFull() {
    _materials.assign(colors.size(), std::vector<Bitmap>{});
    for (std::size_t p = 0; p < colors.size(); ++p)
        for (const auto& m : dibMaterials) _materials[p]->push_back(m.buildBitmap(colors[p]));
}

void ItemBitmap::retouch(const std::function<void(iconMaterial&)>& operation) {
    for (auto& m : dibMaterials) operation(m);
    rebuildFull();
}

// The new size is cut toward zero: 33 at a factor of 1.5 becomes 49. The rebuild may run before
// the size changes because it does not read width or height.
void ItemBitmap::stretch(double factor) {
    for (auto& m : dibMaterials) m.stretch(factor);
    rebuildFull();
    width = platform::codec::toInt32(std::trunc(width * factor));
    height = platform::codec::toInt32(std::trunc(height * factor));
}

// Stores margins, not coordinates: with width 64, a rectangle from 10 to 50 gives trimLeft 10 and
// trimRight 14. width and height keep their values, so the margins still relate to the untrimmed
// size. An empty or full rectangle changes nothing.
void ItemBitmap::trimIn(const Rect& rect) {
    if (rect.isEmpty() || rect.isEqual(Rect(0, 0, width, height))) return;
    trimLeft = rect.left;
    trimRight = width - rect.right;
    trimTop = rect.top;
    trimBottom = height - rect.bottom;
    for (auto& m : dibMaterials) {
        m.trimIn(rect);
        // Materials marked for object animations keep their own trimRect, since trim measures them
        // one by one.
        if (!m.forObjAnime) m.trimRect = Rect(trimLeft, trimTop, trimRight, trimBottom);
    }
    rebuildFull();
}

// Copies sourceRect layer by layer into the materials and layers that both items have, giving
// source colours new indexes after those counted here. With 12 colours in use, source indexes 7,
// 3, 7 become 12, 13, 12. The cached bitmaps keep showing the old pixels until a rebuild.
void ItemBitmap::merge(std::int32_t x, std::int32_t y, const ItemBitmap& source, const Rect& sourceRect) {
    const int base = numUsedColors();
    // Shared by the whole merge, so a source colour gets one index however many layers it appears
    // in.
    std::vector<int> met;
    const std::size_t materials = std::min(dibMaterials.size(), source.dibMaterials.size());
    for (std::size_t m = 0; m < materials; ++m) {
        auto& dst = dibMaterials[m];
        const auto& src = source.dibMaterials[m];
        const std::size_t layers = std::min(dst.items.size(), src.items.size());
        for (std::size_t l = 0; l < layers; ++l) {
            DIB& d = dst.items[l].dib;
            const DIB& s = src.items[l].dib;
            for (std::int32_t j = 0; j < sourceRect.getHeight(); ++j) {
                for (std::int32_t i = 0; i < sourceRect.getWidth(); ++i) {
                    const std::int32_t sx = sourceRect.left + i, sy = sourceRect.top + j;
                    if (!s.contains(sx, sy)) continue;
                    const int v = s.at(sx, sy);
                    // Index 255 is background and leaves the target pixel as it is.
                    if (v == 255) continue;
                    auto it = std::find(met.begin(), met.end(), v);
                    const int k = static_cast<int>(it - met.begin());
                    const int index = base + k;
                    if (index > 255) throw std::runtime_error("merged picture has too many colours");
                    if (it == met.end()) {
                        met.push_back(v);
                        colors.at(0).data[static_cast<std::size_t>(index)] =
                            source.colors.at(0).data[static_cast<std::size_t>(v)];
                    }
                    // setPixel ignores points outside the target, so a source hanging over the
                    // edge is simply cut off.
                    d.setPixel(x + i, y + j, static_cast<std::uint8_t>(index));
                }
            }
        }
    }
}

// Takes the settings and scripts from a full clone, then replaces the size and the materials by
// the cut ones and redraws. The cut reads this item's materials, which stay unchanged.
std::shared_ptr<ItemBitmap> ItemBitmap::cloneIn(const Rect& rect) const {
    auto c = clone();
    c->_materials.clear();
    c->width = rect.getWidth();
    c->height = rect.getHeight();
    c->dibMaterials.clear();
    for (const auto& m : dibMaterials) c->dibMaterials.push_back(m.cloneIn(rect));
    c->rebuildFull();
    return c;
}

// Makes an independent copy: bitmaps are duplicated, and scripts are assigned into the objects the
// new item's constructor made, because sharing those pointers would tie the two items together.
// The region list and name from prepareTextures are not carried over, so the clone needs its own
// call before it can give textures.
std::shared_ptr<ItemBitmap> ItemBitmap::clone() const {
    auto c = std::make_shared<ItemBitmap>();
    c->_materials.clear();
    for (const auto& list : _materials) {
        // A list that was not built yet stays that way in the clone and is built on demand there.
        if (!list) {
            c->_materials.emplace_back();
            continue;
        }
        std::vector<Bitmap> copy;
        for (const auto& b : *list) copy.push_back(b ? std::make_shared<platform::core::Image>(*b) : nullptr);
        c->_materials.emplace_back(std::move(copy));
    }
    c->author = author;
    c->authorName = authorName;
    c->authorScreenName = authorScreenName;
    c->name = name;
    c->note = note;
    c->width = width;
    c->height = height;
    c->colors = colors;
    c->iconType = iconType;
    c->itemType = itemType;
    c->justSize = justSize;
    c->leftSpace = leftSpace;
    c->rightSpace = rightSpace;
    c->bottomSpace = bottomSpace;
    c->basePos = basePos;
    c->tall = tall;
    c->charaBasePos = charaBasePos;
    c->indexOnLayout = indexOnLayout;
    c->dibMaterials = dibMaterials;
    c->group = group;
    c->skipOnFirst = skipOnFirst;
    c->flipDisabled = flipDisabled;
    for (std::size_t s = 0; s < frames.size(); ++s) c->frames[s]->assign(*frames[s]);
    c->charaCond = charaCond;
    c->charaCondTag = charaCondTag;
    c->charaCondDirs = charaCondDirs;
    c->charaCondObjDir = charaCondObjDir;
    c->lastError = lastError;
    c->trimLeft = trimLeft;
    c->trimRight = trimRight;
    c->trimTop = trimTop;
    c->trimBottom = trimBottom;
    c->objFrames->assign(*objFrames);
    return c;
}

// Compares the cached bitmaps as well as the source data, so two items with the same content
// differ when only one has its bitmaps built. lastError and the trim margins count too.
bool ItemBitmap::equals(const ItemBitmap& o) const {
    if (_materials.size() != o._materials.size()) return false;
    for (std::size_t p = 0; p < _materials.size(); ++p) {
        const auto& a = _materials[p];
        const auto& b = o._materials[p];
        // A list not yet built has length 0 and so equals an empty one.
        const std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
        if (na != nb) return false;
        for (std::size_t m = 0; m < na; ++m)
            if (!isBitmapEqual((*a)[m], (*b)[m])) return false;
    }
    if (author != o.author || authorName != o.authorName || authorScreenName != o.authorScreenName || name != o.name ||
        note != o.note || width != o.width || height != o.height || colors.size() != o.colors.size())
        return false;
    for (std::size_t p = 0; p < colors.size(); ++p)
        if (!colors[p].equals(o.colors[p])) return false;
    if (iconType != o.iconType || itemType != o.itemType || justSize != o.justSize || leftSpace != o.leftSpace ||
        rightSpace != o.rightSpace || bottomSpace != o.bottomSpace || basePos != o.basePos || tall != o.tall ||
        !charaBasePos.equals(o.charaBasePos) || indexOnLayout != o.indexOnLayout ||
        dibMaterials.size() != o.dibMaterials.size())
        return false;
    for (std::size_t m = 0; m < dibMaterials.size(); ++m)
        if (!dibMaterials[m].equals(o.dibMaterials[m])) return false;
    if (group != o.group || skipOnFirst != o.skipOnFirst || flipDisabled != o.flipDisabled) return false;
    for (std::size_t s = 0; s < frames.size(); ++s)
        if (!frames[s]->equals(*o.frames[s])) return false;
    return charaCond == o.charaCond && charaCondTag == o.charaCondTag && charaCondDirs == o.charaCondDirs &&
           charaCondObjDir == o.charaCondObjDir && lastError == o.lastError && trimLeft == o.trimLeft &&
           trimRight == o.trimRight && trimTop == o.trimTop && trimBottom == o.trimBottom &&
           objFrames->equals(*o.objFrames);
}

// One list passes through the materials, so a colour used in several of them is listed once.
void ItemBitmap::listUsedColors(std::vector<int>& list) const {
    for (const auto& m : dibMaterials) m.listUsedColors(list);
}

int ItemBitmap::numUsedColors() const {
    std::vector<int> list;
    listUsedColors(list);
    return static_cast<int>(list.size());
}

// An unknown index answers false, which also holds after a load with skipbmp, where pixelEmpty is
// not filled.
bool ItemBitmap::isPixelEmpty(int material) const {
    if (material < 0 || material >= static_cast<int>(pixelEmpty.size())) return false;
    return pixelEmpty[static_cast<std::size_t>(material)];
}

// Joins the fits of the materials a state uses. A state out of range, such as -1, or one whose
// script has no frames applies no filter, so the materials not marked for object animations all
// count.
Rect ItemBitmap::getFitRect(int state) const {
    const frame::ItemFrames* script = nullptr;
    if (state >= 0 && state < static_cast<int>(frames.size()) && frames[static_cast<std::size_t>(state)]->length() > 0)
        script = frames[static_cast<std::size_t>(state)].get();
    Rect r;
    if (colors.empty()) return r;
    for (std::size_t i = 0; i < dibMaterials.size(); ++i) {
        const auto& m = dibMaterials[i];
        if (m.forObjAnime) continue;
        if (script && !script->isMaterialUsed(static_cast<int>(i))) continue;
        r.union_(m.getFitRect(colors[0]));
    }
    return r;
}

// Crops the bitmaps but not dibMaterials, which keep their full size; trimRect records how much
// was taken from each side. Returns false, with the cache untouched, for the types listed and when
// the fit already fills the picture.
bool ItemBitmap::trim() {
    switch (iconType) {
        case ICON_TYPE_NORMAL:
        case ICON_TYPE_PICT:
        case ICON_TYPE_WALL:
        case ICON_TYPE_FLOOR:
        case ICON_TYPE_MAHJONG:
        case ICON_TYPE_PCARD: return false;
        default: break;
    }
    Rect r = fitOrDot(getFitRect(-1), width);
    if (r.isEqual(Rect(0, 0, width, height))) return false;
    // When a frame is flipped, the cut is widened to equal margins so that the mirrored picture
    // fits the same place. With width 64 and a fit from 10 to 50, the margins 10 and 14 both
    // become 10, giving 10 to 54.
    if (iconType != ICON_TYPE_CHARA && hasFlip()) {
        const std::int32_t m = std::min(r.left, width - r.right);
        r.left = m;
        r.right = width - m;
    }
    trimLeft = r.left;
    trimRight = width - r.right;
    trimTop = r.top;
    trimBottom = height - r.bottom;
    for (auto& m : dibMaterials) {
        if (m.forObjAnime) {
            const Rect fit = fitOrDot(m.getFitRect(colors[0]), width);
            m.trimRect = Rect(fit.left, fit.top, width - fit.right, height - fit.bottom);
        } else {
            m.trimRect = Rect(trimLeft, trimTop, trimRight, trimBottom);
        }
    }
    _materials.assign(colors.size(), std::vector<Bitmap>{});
    for (std::size_t p = 0; p < colors.size(); ++p) {
        for (const auto& m : dibMaterials) {
            // Has to match the rectangle used for trimRect above, or the bitmap would not agree
            // with its recorded margins.
            const Rect cut = m.forObjAnime ? fitOrDot(m.getFitRect(colors[0]), width) : r;
            _materials[p]->push_back(m.buildBitmapRect(colors[p], cut));
        }
    }
    return true;
}

// Tries the index from the settings, then the first material of the script for that side, and ends
// at 0. The result can therefore be 0 even when there is no material.
int ItemBitmap::getLayoutIndex(bool back) const {
    const std::size_t side = back ? 1 : 0;
    const int count = length();
    if (indexOnLayout.size() > side) {
        const int i = indexOnLayout[side];
        if (i >= 0 && i < count) return i;
    }
    const auto& script = frames[back ? ICON_WHEN_BACK : ICON_WHEN_NORMAL];
    if (script->length() == 0) return 0;
    const int first = script->getFirstMaterialIndex();
    return first >= 0 && first < count ? first : 0;
}

// Returns the corners of the ground diamond in the order front, right, back, left. For 64 x 64
// with no spaces and bp 0, the front is at a = 32 and the others follow at half slope: (32, 63),
// (63, 48), (31, 32), (0, 47).
std::array<IntPoint, 4> ItemBitmap::getIconGroundPos(int type, std::int32_t w, std::int32_t h, std::int32_t ls,
                                                     std::int32_t rs, std::int32_t bs, std::int32_t bp,
                                                     const IntPoint& anchor, bool mirror) {
    // Without a width there is nothing to measure, so a fixed diamond 32 pixels wide is returned.
    if (w == 0) return {IntPoint(16, 31), IntPoint(31, 24), IntPoint(15, 16), IntPoint(0, 23)};
    if (type == ICON_TYPE_CHARA) {
        // A character stands on a diamond of fixed size around its anchor. Mirroring moves the
        // anchor to w - x and swaps the longer and shorter side.
        const std::int32_t ax = mirror ? w - anchor.x : anchor.x, ay = anchor.y;
        if (mirror)
            return {IntPoint(ax, ay + 10), IntPoint(ax + 20, ay), IntPoint(ax + 1, ay - 10), IntPoint(ax - 19, ay)};
        return {IntPoint(ax, ay + 10), IntPoint(ax + 19, ay), IntPoint(ax - 1, ay - 10), IntPoint(ax - 20, ay)};
    }
    // 64-bit sums: the spaces come from data and must not overflow.
    const std::int64_t a = bp == 0 ? std::int64_t{ls} + (std::int64_t{w} - ls - rs) / 2 : std::int64_t{ls} + bp;
    // b and c are the distances from the front corner to the right and left edges; each side rises
    // by half its distance.
    const std::int64_t b = std::int64_t{w} - rs - 1 - a;
    const std::int64_t c = a - ls;
    const std::int64_t fy = std::int64_t{h} - bs - 1;
    const std::int64_t rx = std::int64_t{w} - rs - 1, ry = fy - b / 2;
    std::array<std::int64_t, 8> p{a, fy, rx, ry, rx - c, ry - c / 2, ls, fy - c / 2};
    // Mirroring turns x into w - 1 - x, after which right and left must change places to keep the
    // corner order. With w and h 64, no spaces and bp 20, the right corner (63, 42) ends up as the
    // left corner (0, 42), and the front moves from 20 to 43.
    if (mirror && a != w / 2) {
        for (int i = 0; i < 8; i += 2)
            p[static_cast<std::size_t>(i)] = std::int64_t{w} - 1 - p[static_cast<std::size_t>(i)];
        std::swap(p[2], p[6]);
        std::swap(p[3], p[7]);
    }
    auto pt = [&](int i) {
        return IntPoint(static_cast<double>(p[static_cast<std::size_t>(i)]),
                        static_cast<double>(p[static_cast<std::size_t>(i) + 1]));
    };
    return {pt(0), pt(2), pt(4), pt(6)};
}

// Takes the middle between the left and right corners for x and between back and front for y: the
// 64 x 64 diamond above gives (31, 47). Types other than the three tested get a default point.
IntPoint ItemBitmap::getIconGenBasePos(int type, std::int32_t w, std::int32_t h, std::int32_t ls, std::int32_t rs,
                                       std::int32_t bs, std::int32_t bp, const IntPoint& anchor, bool mirror) {
    if (type != ICON_TYPE_NORMAL && type != ICON_TYPE_HIGHGRADE && type != ICON_TYPE_CHARA) return IntPoint();
    const auto g = getIconGroundPos(type, w, h, ls, rs, bs, bp, anchor, mirror);
    const std::int64_t x = std::int64_t{g[3].x} + (std::int64_t{g[1].x} - g[3].x) / 2;
    const std::int64_t y = std::int64_t{g[2].y} + (std::int64_t{g[0].y} - g[2].y) / 2;
    return IntPoint(static_cast<double>(x), static_cast<double>(y));
}

std::array<IntPoint, 4> ItemBitmap::getGroundPos(bool mirror) const {
    return getIconGroundPos(iconType, width, height, leftSpace, rightSpace, bottomSpace, basePos, charaBasePos, mirror);
}

IntPoint ItemBitmap::getGenBasePos(bool mirror) const {
    return getIconGenBasePos(iconType, width, height, leftSpace, rightSpace, bottomSpace, basePos, charaBasePos,
                             mirror);
}

// Replaces the materials and palettes by a single one of each; names, scripts and spaces stay as
// they were.
void ItemBitmap::loadFromBitmapData(const platform::core::Image& bitmap) {
    width = bitmap.width;
    height = bitmap.height;
    RGBQuads palette;
    iconMaterial material;
    // Fills the palette while indexing the pixels, so the palette may be copied into colors only
    // afterwards.
    material.loadFromBitmapData(bitmap, palette);
    dibMaterials.clear();
    dibMaterials.push_back(std::move(material));
    colors.clear();
    colors.push_back(palette);
    rebuildFull();
}

// Column x goes to width - 1 - x: in a picture 4 wide, column 0 lands in column 3.
platform::core::Image ItemBitmap::mirroredImage(const platform::core::Image& src) {
    platform::core::Image out(src.width, src.height, 0u);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) out.at(src.width - 1 - x, y) = src.at(x, y);
    return out;
}

// Adds the cached bitmaps of one palette to the region list, plus flipped copies on request. Names
// already present are passed over, so a repeated call adds just what is missing, and items sharing
// a list need different prefixes.
void ItemBitmap::prepareTextures(const std::shared_ptr<game::TextureRegionList>& regions, const std::string& prefix,
                                 int palette, bool mirroredVariants) {
    // Stored before the checks, so the getters use this list and prefix even when nothing is
    // added.
    textureRegions = regions;
    textureName = prefix;
    if (!regions || palette < 0 || palette >= static_cast<int>(_materials.size())) return;
    const auto& list = _materials[static_cast<std::size_t>(palette)];
    // A list not built yet is not built here; getMaterial or a rebuild has to come first.
    if (!list) return;
    for (std::size_t m = 0; m < list->size(); ++m) {
        for (int v = 0; v < (mirroredVariants ? 2 : 1); ++v) {
            const std::string regionName = textureNameOf(prefix, palette, static_cast<int>(m), v == 1);
            if (regions->findRegion(regionName)) continue;
            const auto& bitmap = (*list)[m];
            if (!bitmap || bitmap->empty()) continue;  // the atlas takes no picture without pixels
            auto data = std::make_shared<platform::canvas::BitmapData>(v == 1 ? mirroredImage(*bitmap) : *bitmap);
            regions->addBitmapData(data, regionName, false);
        }
    }
}

// Null until prepareTextures has supplied a region list that has an atlas.
std::shared_ptr<platform::scene::Texture> ItemBitmap::getTexture(int palette, int material, bool mirrored) const {
    if (!textureRegions || !textureRegions->textureAtlas) return nullptr;
    return textureRegions->textureAtlas->getTexture(textureNameOf(textureName, palette, material, mirrored));
}

std::shared_ptr<platform::canvas::BitmapData> ItemBitmap::getTextureBitmapData(int palette, int material,
                                                                               bool mirrored) const {
    if (!textureRegions) return nullptr;
    const auto region = textureRegions->findRegion(textureNameOf(textureName, palette, material, mirrored));
    return region ? region->bitmapData : nullptr;
}

std::shared_ptr<platform::canvas::BitmapData> ItemBitmap::getBitmapDataFromTexture(
    const std::shared_ptr<platform::scene::Texture>& texture) const {
    if (!textureRegions) return nullptr;
    const auto region = textureRegions->findRegionFromTexture(texture);
    return region ? region->bitmapData : nullptr;
}

// Starts a load that ends in one of two listeners: success calls onLoaded, failure sets _loadError
// and does not call it.
void ItemBitmap::loadFromFile(const std::string& url) {
    _loading = true;
    auto loader = std::make_shared<general::SimpleStream>();
    loader->raiseException = false;
    _loader = loader;
    // The listeners hold the loader weakly, because a strong pointer inside its own listeners
    // would form a cycle and keep it alive for good.
    const std::weak_ptr<general::SimpleStream> weak = loader;
    // The loader lives in this picture: its callbacks never outlive it.
    auto fail = [this] {
        _loading = false;
        _loadError = "can not load a picture";
        _loader.reset();
    };
    loader->addEventListener(game::TambriskEventTypes::ERROR, [weak, fail](platform::core::Event&) {
        const auto keep = weak.lock();  // forgetting the loader must not end it mid-dispatch
        fail();
    });
    loader->addEventListener(game::TambriskEventTypes::LOADED, [this, weak, fail](platform::core::Event&) {
        // This strong pointer keeps the loader, and the listener now running in it, alive past the
        // _loader.reset() calls on either path.
        const auto l = weak.lock();
        platform::core::Image picture;
        if (!l || !l->bytes || !platform::core::readPngBytes(l->bytes->data(), picture)) {
            fail();
            return;
        }
        loadFromBitmapData(picture);
        _loading = false;
        _loader.reset();
        // Called last, when the picture is ready and the loading state is cleared, so the callback
        // may start another load without it being undone here.
        if (onLoaded) onLoaded(*this);
    });
    // Started after both listeners are in place, so no event can be missed.
    loader->loadFromFile(url);
}

// Looks at the state scripts alone; the next method covers object animations.
bool ItemBitmap::isUsedMaterial(int material) const {
    return std::any_of(frames.begin(), frames.end(), [&](const auto& f) { return f->isMaterialUsed(material); });
}

bool ItemBitmap::isUsedMaterialInObjAnime(int material) const {
    return std::any_of(objFrames->items.begin(), objFrames->items.end(),
                       [&](const auto& a) { return a->frames->isMaterialUsed(material); });
}

// Object animations are not looked at, which fits trim: it evens out the margins of the shared
// cut, while materials marked for object animations get their own.
bool ItemBitmap::hasFlip() const {
    for (const auto& script : frames)
        for (const auto& f : script->items)
            if (f->hFlip()) return true;
    return false;
}

}  // namespace tambrisk::item

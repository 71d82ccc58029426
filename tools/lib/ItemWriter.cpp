/*
 * Serialises an item description into packed binary data and the text that wraps it.
 * fromItemBitmap fills an Item from a loaded picture, buildBody writes its sections one after
 * another, pack compresses and scrambles them behind a short head, and itemText adds the Base64
 * form to an [item] section. The body has no section table or offsets, so the order of writes and
 * the version tests are the format itself: changing one shifts everything behind it. An Item only
 * points at its frame scripts, so their owner must outlive it.
 */
#include "ItemWriter.h"

#include <stdexcept>

#include "platform/codec/Codec.h"
#include "tambrisk/general/CRC32.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/frame/OptionMenus.h"

namespace tools {

using platform::core::ByteArray;
using tambrisk::item::ItemBitmap;
using tambrisk::item::frame::ItemFrames;

namespace {

ByteArray littleEndian() {
    ByteArray b;
    b.setEndian(ByteArray::Endian::LITTLE);
    return b;
}

void writeRect(ByteArray& out, const tambrisk::general::Rect& r) {
    out.writeInt(r.left);
    out.writeInt(r.top);
    out.writeInt(r.right);
    out.writeInt(r.bottom);
}

// No body length is stored, so a reader can find the next frame only by knowing the type and v. A
// jump, for example, is just its target at version 107 and gains a condition type and value at
// 108.
void writeFrameBody(ByteArray& out, const tambrisk::item::frame::ItemFrame& f, int v) {
    switch (f.frameType()) {
        case ItemFrames::FRAMETYPE_IMAGE:
            out.writeInt(f.materialIndex());
            out.writeBoolean(f.hFlip());
            out.writeInt(f.delay());
            break;
        case ItemFrames::FRAMETYPE_GENERATE:
            ItemWriter::writeText(out, f.objName());
            out.writeBoolean(f.stopped());
            break;
        case ItemFrames::FRAMETYPE_MESSAGE:
            ItemWriter::writeText(out, f.text());
            if (v >= 105) {
                out.writeInt(f.delay());
                out.writeInt(100);  // option block version
                const auto menus = f.optionMenus();
                // A missing menu collection is written as a count of 0, the same as an empty one.
                out.writeInt(menus ? menus->length() : 0);
                if (menus)
                    for (const auto& o : menus->items) {
                        out.writeInt(o->optionType());
                        out.writeInt(o->jumpType);
                        ItemWriter::writeText(out, o->jumpTo);
                        ItemWriter::writeText(out, o->text);
                    }
            }
            break;
        case ItemFrames::FRAMETYPE_REPEATPOINT:
            if (v >= 106) out.writeInt(f.repeatCount());
            if (v >= 107) {
                ItemWriter::writeText(out, f.name());
                out.writeInt(f.repeatCountMax());
            }
            break;
        case ItemFrames::FRAMETYPE_LABEL: ItemWriter::writeText(out, f.name()); break;
        case ItemFrames::FRAMETYPE_JUMP:
            ItemWriter::writeText(out, f.jumpTo());
            if (v >= 108) {
                out.writeInt(f.condType());
                ItemWriter::writeText(out, f.condValue());
            }
            break;
        case ItemFrames::FRAMETYPE_REPEAT:
            if (v >= 107) ItemWriter::writeText(out, f.name());
            break;
        case ItemFrames::FRAMETYPE_MARK: out.writeInt(f.markType()); break;
        case ItemFrames::FRAMETYPE_OPACITY:
            out.writeInt(f.opacity());
            out.writeInt(f.opacityDelay());
            break;
        case ItemFrames::FRAMETYPE_GROUP: ItemWriter::writeText(out, f.group()); break;
        default: break;  // select, exit, break: no body
    }
}

}  // namespace

void ItemWriter::Item::set(const std::string& key, const std::string& value) {
    // Replacing in place keeps the key's original position, and buildBody writes the settings in
    // this order.
    for (auto& kv : common)
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    common.emplace_back(key, value);
}

void ItemWriter::writeText(ByteArray& out, std::string_view utf8) {
    // Conversion comes first because the length counts CP932 bytes: a katakana letter of three
    // UTF-8 bytes is stored with length 2.
    const Bytes b = platform::codec::utf8ToCp932(utf8);
    out.writeInt(static_cast<std::int32_t>(b.size()));
    out.writeBytes(b);
}

// Two versions act here: containerVersion decides whether the sound fields exist, while
// frameVersion shapes the frame bodies and is the only one written. The container's own version is
// stored by the caller, in the collection or in the item head.
void ItemWriter::writeFrames(ByteArray& out, const ItemFrames& frames, int containerVersion, int frameVersion) {
    out.writeInt(frameVersion);
    out.writeBoolean(frames.repeated);
    out.writeInt(frames.repeatIndex);
    out.writeInt(frames.repeatCount);
    if (containerVersion >= 101) {
        out.writeInt(frames.se);
        out.writeBoolean(frames.seRepeated);
    }
    out.writeInt(frames.length());
    for (const auto& f : frames.items) {
        // The type has to precede the body, whose layout depends on it.
        out.writeInt(f->frameType());
        out.writeBoolean(f->enabled);
        writeFrameBody(out, *f, frameVersion);
    }
}

void ItemWriter::writeObjFrames(ByteArray& out, const tambrisk::item::objframe::ObjFrameCollection& collection,
                                int version, int frameVersion) {
    out.writeInt(version);
    out.writeInt(collection.length());
    for (const auto& a : collection.items) {
        writeText(out, a->name);
        writeRect(out, a->genRect);
        out.writeDouble(a->genAmount);
        out.writeBoolean(a->genOneTime);
        out.writeInt(a->trackType);
        out.writeDouble(a->trackXMin);
        out.writeDouble(a->trackXMax);
        out.writeDouble(a->trackYMin);
        out.writeDouble(a->trackYMax);
        out.writeDouble(a->trackAddX);
        out.writeDouble(a->trackAddY);
        writeRect(out, a->clipRect);
        out.writeBoolean(a->imageFlipDisabled);
        out.writeBoolean(a->trackFlipDisabled);
        out.writeBoolean(a->freeOnTransparent);
        out.writeBoolean(a->freeOnOutBounds);
        if (version >= 101) out.writeBoolean(a->farSide);
        // The collection's version is passed on as the container version, so at 100 both farSide
        // and the sound fields are absent.
        writeFrames(out, *a->frames, version, frameVersion);
    }
}

Bytes ItemWriter::buildBody(const Item& item) {
    ByteArray out = littleEndian();
    std::string settings = "[Common]\n";
    for (const auto& kv : item.common) settings += kv.first + "=" + kv.second + "\n";
    writeText(out, settings);
    const tambrisk::item::RGBQuads blank;
    // At least one palette is written: with none given, a default RGBQuads takes its place.
    const std::size_t paletteCount = std::max<std::size_t>(item.palettes.size(), 1);
    for (std::size_t p = 0; p < paletteCount; ++p) {
        const auto& pal = p < item.palettes.size() ? item.palettes[p] : blank;
        // Three bytes a colour, so 256 colours take 768 bytes per palette. The index into the
        // palette is unchecked, so colorCount must not exceed its size.
        for (int i = 0; i < item.colorCount; ++i) {
            const auto& q = pal.data[static_cast<std::size_t>(i)];
            out.writeByte(q.rgbRed);
            out.writeByte(q.rgbGreen);
            out.writeByte(q.rgbBlue);
        }
    }
    out.writeInt(static_cast<std::int32_t>(item.bank.size()));
    for (const auto& d : item.bank) {
        out.writeInt(d.width);
        out.writeInt(d.height);
        // Only width and height precede the pixels, so a wrong pixel count would displace all data
        // after it. Throwing discards the partly built local buffer.
        if (d.pixels.size() != static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height))
            throw std::invalid_argument("bank picture without its pixels");
        out.writeBytes(d.pixels);
    }
    // The number of materials is not stored here, nor is that of palettes or states above and
    // below. fromItemBitmap puts them in the settings as Materials, OtherColors and LastWhen, and
    // an Item filled by hand needs keys that agree with its fields.
    for (const auto& m : item.materials) {
        out.writeInt(static_cast<std::int32_t>(m.layers.size()));
        for (const auto& l : m.layers) {
            writeText(out, l.name);
            out.writeBoolean(l.visible);
            out.writeInt(l.bankIndex);
            if (l.bankIndex >= 0) {
                out.writeInt(l.x);
                out.writeInt(l.y);
            }
        }
    }
    const ItemFrames empty;
    // lastWhen is inclusive: 1 writes states 0 and 1. A null state becomes an empty script rather
    // than being skipped, so later states keep their places.
    for (int s = 0; s <= item.lastWhen && s < 4; ++s) {
        const ItemFrames* f = item.states[static_cast<std::size_t>(s)];
        writeFrames(out, f ? *f : empty, item.version, item.frameVersion);
    }
    const auto& alphas = item.palettes.empty() ? blank : item.palettes[0];
    for (int i = 0; i < item.colorCount; ++i) out.writeByte(alphas.data[static_cast<std::size_t>(i)].rgbReserved);
    if (item.version >= 203) {
        const tambrisk::item::objframe::ObjFrameCollection none;
        // From version 203 on the block is present even without objects; a null pointer is written
        // as an empty collection.
        writeObjFrames(out, item.objFrames ? *item.objFrames : none, item.objVersion, item.frameVersion);
    }
    return out.data();
}

Bytes ItemWriter::pack(const Bytes& body, std::string_view versionText, std::string_view signature) {
    Bytes payload = platform::codec::zlibDeflate(body);
    // XOR with a constant undoes itself, so a reader applies the same step before inflating.
    for (auto& b : payload) b ^= ItemBitmap::scramble;
    ByteArray out = littleEndian();
    out.writeBytes(reinterpret_cast<const std::uint8_t*>(signature.data()), signature.size());
    out.writeBytes(reinterpret_cast<const std::uint8_t*>(versionText.data()), versionText.size());
    // The checksum covers the payload after scrambling, so it must be verified before
    // unscrambling. With the default signature and version it sits after 12 + 3 bytes, and the
    // payload starts at byte 19.
    out.writeUnsignedInt(tambrisk::general::CRC32::check(payload.data(), payload.size()));
    out.writeBytes(payload);
    return out.data();
}

// The head takes the same version that buildBody tested, so the layout and its label agree.
Bytes ItemWriter::packItem(const Item& item) { return pack(buildBody(item), std::to_string(item.version)); }

std::string ItemWriter::itemText(const Item& item, const Bytes& packed) {
    std::string text = "[item]\n";
    text += "id=" + std::to_string(item.id) + "\n";
    text += "author=" + item.author + "\n";
    text += "author_name=" + item.authorName + "\n";
    text += "author_screen_name=" + item.authorScreenName + "\n";
    text += "data=" + platform::codec::base64Encode(packed) + "\n";
    return text;
}

ItemWriter::Item ItemWriter::fromItemBitmap(const ItemBitmap& p, int version) {
    Item item;
    item.version = version;
    item.author = p.author;
    item.authorName = p.authorName;
    item.authorScreenName = p.authorScreenName;
    item.set("Name", p.name);
    item.set("Content", p.note);
    item.set("Width", p.width);
    item.set("Height", p.height);
    item.set("Materials", static_cast<std::int64_t>(p.dibMaterials.size()));
    item.set("Colors", 256);
    // Counts the palettes beyond the first: three give 2, one gives 0. The empty case is separate
    // because 0 - 1 would wrap in an unsigned size; buildBody then still writes one palette,
    // matching 0.
    item.set("OtherColors", static_cast<std::int64_t>(p.colors.empty() ? 0 : p.colors.size() - 1));
    item.set("Type", p.iconType);
    item.set("Mode", p.itemType);
    item.set("JustSize", p.justSize ? 1 : 0);
    item.set("LeftSpace", p.leftSpace);
    item.set("RightSpace", p.rightSpace);
    item.set("BottomSpace", p.bottomSpace);
    item.set("BasePos", p.basePos);
    item.set("Tall", p.tall);
    item.set("CharaX", p.charaBasePos.x);
    item.set("CharaY", p.charaBasePos.y);
    item.set("IndexOnLayout0", p.indexOnLayout.size() > 0 ? p.indexOnLayout[0] : -1);
    item.set("IndexOnLayout1", p.indexOnLayout.size() > 1 ? p.indexOnLayout[1] : -1);
    item.set("Group", p.group);
    item.set("SkipOnFirst", p.skipOnFirst ? 1 : 0);
    item.set("FlipDisabled", p.flipDisabled ? 1 : 0);
    item.set("CharaCond", p.charaCond);
    item.set("CharaCondTag", p.charaCondTag);
    // One key per bit, lowest first: a value of 5 gives 1, 0, 1, 0 for directions 0 to 3.
    for (int k = 0; k < 4; ++k) item.set("CharaCondDir" + std::to_string(k), (p.charaCondDirs >> k) & 1);
    item.set("CharaCondObjDir", p.charaCondObjDir);
    // Drops empty states from the end only, and never below 1. Lengths 4, 0, 2, 0 give 2, so the
    // empty state 1 stays as a placeholder.
    int lastWhen = 3;
    while (lastWhen > 1 && p.frames[static_cast<std::size_t>(lastWhen)]->length() == 0) --lastWhen;
    item.lastWhen = lastWhen;
    item.set("LastWhen", lastWhen);
    item.colorCount = 256;
    item.palettes = p.colors;
    for (std::size_t m = 0; m < p.dibMaterials.size(); ++m) {
        const auto& mat = p.dibMaterials[m];
        Material out;
        for (const auto& l : mat.items) {
            // Starts without a picture; index -1 makes buildBody leave out the position as well.
            Layer layer{l.name, l.visible, -1, 0, 0};
            if (l.dib.width > 0 && l.dib.height > 0) {
                tambrisk::item::DIB d = l.dib;
                if (d.pixels.empty()) d.setSize(d.width, d.height);  // skipped pixels read as index 0
                // Taken before the push, the current size is the index this picture is about to
                // get: 0 for the first.
                layer.bankIndex = static_cast<std::int32_t>(item.bank.size());
                item.bank.push_back(std::move(d));
            }
            out.layers.push_back(std::move(layer));
        }
        item.materials.push_back(std::move(out));
    }
    // Borrowed pointers, valid only while p keeps its frames. States beyond lastWhen are copied
    // too, but buildBody does not reach them.
    for (int s = 0; s < 4; ++s) item.states[static_cast<std::size_t>(s)] = p.frames[static_cast<std::size_t>(s)].get();
    item.objFrames = p.objFrames.get();
    return item;
}

}  // namespace tools

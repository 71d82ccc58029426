#pragma once

// Writes the item formats that the game only reads: frame-script blocks, object-animation
// collections, packed item data (CRC, scramble, zlib) and the [item] text around it. Used by the
// asset tools and by tests for fixtures; never part of the game's run time.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ByteArray.h"
#include "tambrisk/item/DIB.h"
#include "tambrisk/item/RGBQuads.h"
#include "tambrisk/item/frame/ItemFrames.h"
#include "tambrisk/item/objframe/ObjFrameCollection.h"

namespace tambrisk::item {
class ItemBitmap;
}

namespace tools {

using Bytes = std::vector<std::uint8_t>;

class ItemWriter {
public:
    // Newest frame version: every optional field of every frame body is written.
    static constexpr int kFrameVersion = 108;

    struct Layer {
        std::string name;
        bool visible = true;
        std::int32_t bankIndex = 0;  // below 0: no picture, no position written
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    struct Material {
        std::vector<Layer> layers;
    };

    // Everything of one item's body and wrapper. The settings text is written from `common` in
    // order; `colorCount` entries of every palette are stored, the alphas from palette 0.
    struct Item {
        std::int64_t id = 0;
        std::string author;
        std::string authorName;
        std::string authorScreenName;
        int version = 203;
        std::vector<std::pair<std::string, std::string>> common;
        int colorCount = 0;
        std::vector<tambrisk::item::RGBQuads> palettes;
        std::vector<tambrisk::item::DIB> bank;
        std::vector<Material> materials;
        int lastWhen = 1;
        std::array<const tambrisk::item::frame::ItemFrames*, 4> states{};
        const tambrisk::item::objframe::ObjFrameCollection* objFrames = nullptr;
        int objVersion = tambrisk::item::objframe::ObjFrameCollection::ICONOBJECT_VER;
        int frameVersion = kFrameVersion;

        // Sets a [Common] key, replacing an earlier value of the same name.
        void set(const std::string& key, const std::string& value);
        void set(const std::string& key, std::int64_t value) { set(key, std::to_string(value)); }
    };

    // Text as the readers take it: int32 byte length, then CP932 bytes.
    static void writeText(platform::core::ByteArray& out, std::string_view utf8);
    static void writeFrames(platform::core::ByteArray& out, const tambrisk::item::frame::ItemFrames& frames,
                            int containerVersion, int frameVersion = kFrameVersion);
    static void writeObjFrames(platform::core::ByteArray& out,
                               const tambrisk::item::objframe::ObjFrameCollection& collection,
                               int version = tambrisk::item::objframe::ObjFrameCollection::ICONOBJECT_VER,
                               int frameVersion = kFrameVersion);

    // The body: settings text, palettes, pixel bank, materials, state scripts, alphas, objects.
    static Bytes buildBody(const Item& item);
    // Head, CRC and scrambled zlib payload around a body. The version is written as given
    // (three characters), so tests can write versions the reader refuses.
    static Bytes pack(const Bytes& body, std::string_view versionText = "203",
                      std::string_view signature = "TambriskIcon");
    static Bytes packItem(const Item& item);
    // The item text: an [item] section with id, author keys and the Base64 data.
    static std::string itemText(const Item& item, const Bytes& packed);
    static std::string itemText(const Item& item) { return itemText(item, packItem(item)); }

    // An item description that reads back as the given picture: every material becomes one
    // layer over a canvas-sized bank picture of its own, all 256 palette entries are stored.
    static Item fromItemBitmap(const tambrisk::item::ItemBitmap& picture, int version = 203);
};

}  // namespace tools

// The packed item reader against data made by the item writer.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "ItemWriter.h"
#include "platform/codec/Codec.h"
#include "tambrisk/general/CRC32.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/general/KeyArray.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/frame/ItemFrameImage.h"

namespace {

using tambrisk::general::KeyArray;
using tambrisk::item::DIB;
using tambrisk::item::ItemBitmap;
using tambrisk::item::RGBQuads;
using tambrisk::item::frame::ItemFrames;
using tools::Bytes;
using tools::ItemWriter;

// Tests how ItemBitmap reads packed item data and whether an item survives being written again.
// ItemWriter builds a body from an Item description and packs it behind a signature, a version and
// a checksum; wrapper puts that pack in base64 into the key list loadFrom takes, while sectionOf
// pulls the keys out of a complete item text, or none if the section is missing. Many tests start
// from SmallItem and alter one thing. Bad input is answered either by false with lastError set or
// by an exception, and the tests pin down which.
KeyArray sectionOf(const std::string& text) {
    tambrisk::general::IniArray ini;
    ini.loadFrom(text);
    const auto* s = ini.findSection("item");
    return s ? s->keys : KeyArray{};
}

// The author keys stand beside the data in plain text, so they can be read even when the data
// cannot.
KeyArray wrapper(const Bytes& packed) {
    KeyArray k;
    k.setValue("author", "a1");
    k.setValue("author_name", "Author");
    k.setValue("author_screen_name", "screen");
    k.setValue("data", platform::codec::base64Encode(packed));
    return k;
}

// The cast is right only because the frame has just been added as FRAMETYPE_IMAGE. The raw pointer
// stays usable since f holds the frame.
void addImage(ItemFrames& f, int material, int delay, bool flip = false) {
    auto* img = static_cast<tambrisk::item::frame::ItemFrameImage*>(f.add(ItemFrames::FRAMETYPE_IMAGE).get());
    img->enabled = true;
    img->fMaterialIndex = material;
    img->fDelay = delay;
    img->fHFlip = flip;
}

// px has to supply w * h colour indexes, because assign replaces the buffer with however many it
// is given.
DIB picture(int w, int h, std::initializer_list<std::uint8_t> px) {
    DIB d;
    d.setSize(w, h);
    d.pixels.assign(px);
    return d;
}

// The smallest item of the format's example: 2 x 1, one colour, one material, state 0 only.
struct SmallItem {
    // item.states[0] points at this member, so a copied SmallItem would still refer to the script
    // of the one it came from.
    ItemFrames state0;
    ItemWriter::Item item;
    SmallItem(int version = 200) {
        addImage(state0, 0, 100);
        item.version = version;
        item.set("Width", 2);
        item.set("Height", 1);
        item.set("Colors", 1);
        item.set("Materials", 1);
        item.set("LastWhen", 0);
        // Repeats the Colors key for the writer. The key is what the reader goes by, so a test can
        // set the key alone to make the two disagree; the same goes for LastWhen and lastWhen.
        item.colorCount = 1;
        item.palettes.resize(1);
        item.palettes[0].data[0] = tambrisk::item::RGBQuad(10, 20, 30);
        item.palettes[0].data[0].rgbReserved = 200;
        item.bank.push_back(picture(2, 1, {0, 7}));
        item.materials.push_back({{{"", true, 0, 0, 0}}});
        item.lastWhen = 0;
        item.states[0] = &state0;
    }
};

// Only for faults reported by false; an exception from loadFrom passes through and fails the
// calling test.
std::string lastErrorOf(const Bytes& packed) {
    ItemBitmap b;
    EXPECT_FALSE(b.loadFrom(wrapper(packed)));
    return b.lastError;
}

TEST(ItemDataReader, SmallItemReadsWithAndWithoutPixels) {
    SmallItem s;
    const Bytes packed = ItemWriter::packItem(s.item);
    ItemBitmap withPixels, skipped;
    // The second argument skips pixels: false decodes the pictures, true only steps over them.
    ASSERT_TRUE(withPixels.loadFrom(wrapper(packed), false));
    ASSERT_TRUE(skipped.loadFrom(wrapper(packed), true));
    ASSERT_EQ(withPixels.dibMaterials.size(), 1u);
    const auto& layer = withPixels.dibMaterials[0].items.at(0);
    EXPECT_EQ(layer.dib.width, 2);
    EXPECT_EQ(layer.dib.height, 1);
    EXPECT_EQ(layer.dib.pixels, (std::vector<std::uint8_t>{0, 7}));
    EXPECT_EQ(withPixels.author, "a1");
    EXPECT_EQ(withPixels.authorName, "Author");
    EXPECT_EQ(withPixels.authorScreenName, "screen");
    // Without pixels the layer keeps the canvas size and holds nothing; the rest is the same.
    EXPECT_TRUE(skipped.dibMaterials[0].items.at(0).dib.pixels.empty());
    EXPECT_EQ(skipped.dibMaterials[0].items.at(0).dib.width, 2);
    EXPECT_TRUE(skipped.colors[0].equals(withPixels.colors[0]));
    EXPECT_TRUE(skipped.frames[0]->equals(*withPixels.frames[0]));
    EXPECT_EQ(skipped.frames[0]->length(), 1);
    EXPECT_EQ(skipped.frames[1]->length(), 0);
    EXPECT_EQ(withPixels.colors[0].data[0].rgbReserved, 200);
    // One entry for the one picture, which does have pixels. When they are skipped nothing can be
    // said about them, so the list stays empty.
    EXPECT_EQ(withPixels.pixelEmpty, (std::vector<bool>{false}));
    EXPECT_TRUE(skipped.pixelEmpty.empty());
    ASSERT_EQ(skipped.materials().size(), 1u);
    EXPECT_TRUE(skipped.materials()[0]->empty());
    EXPECT_EQ(skipped.getMaterial(0, 0), nullptr);
    ASSERT_NE(withPixels.getMaterial(0, 0), nullptr);
    // Pixel 0 has index 0, so it takes the first palette entry: alpha 200 is C8, then 10, 20 and
    // 30 are 0A, 14 and 1E.
    EXPECT_EQ(withPixels.getMaterial(0, 0)->at(0, 0), 0xC80A141Eu);
}

TEST(ItemDataReader, SameBytesConsumedWithAndWithoutPixels) {
    // Version 203 puts the object collection after everything else: it reads right in both
    // modes only when both consumed the same bytes before it.
    SmallItem s(203);
    tambrisk::item::objframe::ObjFrameCollection objs;
    auto a = objs.add();
    a->name = "spark";
    a->genAmount = 2.5;
    addImage(*a->frames, 0, 50);
    s.item.objFrames = &objs;
    const Bytes packed = ItemWriter::packItem(s.item);
    ItemBitmap withPixels, skipped;
    ASSERT_TRUE(withPixels.loadFrom(wrapper(packed), false));
    ASSERT_TRUE(skipped.loadFrom(wrapper(packed), true));
    EXPECT_TRUE(withPixels.objFrames->equals(objs));
    EXPECT_TRUE(skipped.objFrames->equals(objs));
}

TEST(ItemDataReader, FailuresAnsweredWithFalse) {
    SmallItem s;
    const Bytes body = ItemWriter::buildBody(s.item);
    {
        ItemBitmap b;
        KeyArray k;
        k.setValue("author", "kept");
        EXPECT_FALSE(b.loadFrom(k));
        EXPECT_EQ(b.lastError, "data is empty");
        EXPECT_EQ(b.author, "kept");
    }
    // Differs from the right signature only in the case of its last letter, so the comparison must
    // be case-sensitive.
    EXPECT_EQ(lastErrorOf(ItemWriter::pack(body, "200", "TambriskIcoN")), "signature is not correct");
    EXPECT_EQ(lastErrorOf(ItemWriter::pack(body, "204")), "ver is 204");
    EXPECT_EQ(lastErrorOf(ItemWriter::pack(body, "199")), "ver is 199");
    // Text that is no number counts as version 0 and is refused like any other unsupported
    // version.
    EXPECT_EQ(lastErrorOf(ItemWriter::pack(body, "abc")), "ver is 0");
    {
        Bytes packed = ItemWriter::pack(body, "200");
        // The 12 signature characters and 3 version digits fill bytes 0 to 14, so the checksum is
        // at 15 to 18, lowest byte first, and the payload starts at 19. The top byte is widened
        // first, as shifting a promoted int by 24 could run into its sign bit.
        const std::uint32_t stored = packed[15] | packed[16] << 8 | packed[17] << 16 | std::uint32_t{packed[18]} << 24;
        packed.back() ^= 0x01;  // the CRC covers the scrambled payload: caught before inflating
        const std::uint32_t current = tambrisk::general::CRC32::check(packed, 19, packed.size() - 19);
        char want[200];
        // The two sizes in the message differ on purpose: the first counts payload bytes after the
        // header, the second the characters of the base64 text.
        std::snprintf(want, sizeof want, "crc is %x current is %x buffsize is %zu data is %zu", stored, current,
                      packed.size() - 19, platform::codec::base64Encode(packed).size());
        EXPECT_EQ(lastErrorOf(packed), want);
    }
    {
        // Settings length one more than the bytes after it.
        platform::core::ByteArray b;
        b.setEndian(platform::core::ByteArray::Endian::LITTLE);
        b.writeInt(4);
        b.writeBytes(std::vector<std::uint8_t>{'a', 'b', 'c'});
        EXPECT_EQ(lastErrorOf(ItemWriter::pack(b.data(), "201")), "data is not enough");
    }
}

TEST(ItemDataReader, FailuresThrown) {
    SmallItem s;
    auto throws = [](const Bytes& packed) {
        ItemBitmap b;
        // Any exception will do, but an answer of false would fail here.
        EXPECT_ANY_THROW(b.loadFrom(wrapper(packed)));
    };
    throws(Bytes{'T', 'a', 'm'});  // ends inside the signature
    throws(Bytes{'T', 'a', 'm', 'b', 'r', 'i', 's', 'k', 'I', 'c', 'o', 'n', '2', '0', '0', 1});  // inside the CRC
    {
        // Payload that is no zlib stream, with a right CRC.
        Bytes packed = ItemWriter::pack({}, "200");
        // Keeps the signature, version and checksum bytes and replaces the payload; the checksum
        // is then overwritten to suit.
        packed.resize(19);
        for (int i = 0; i < 10; ++i) packed.push_back(static_cast<std::uint8_t>(i));
        const std::uint32_t crc = tambrisk::general::CRC32::check(packed, 19, packed.size() - 19);
        // Stored lowest byte first, as the reader expects. A wrong checksum would be answered with
        // false before the payload was ever inflated.
        for (int i = 0; i < 4; ++i) packed[15 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        throws(packed);
    }
    {
        Bytes body = ItemWriter::buildBody(s.item);
        // Cut before packing, so checksum and compression are in order and the fault first shows
        // while the body is read.
        body.resize(body.size() - 3);  // a block runs past the end
        throws(ItemWriter::pack(body, "200"));
    }
    {
        SmallItem t;
        // One more than the 256 entries a palette has.
        t.item.set("Colors", 257);
        throws(ItemWriter::packItem(t.item));
    }
    {
        SmallItem t;
        // The states are 0 to 3, so 4 names one that does not exist.
        t.item.set("LastWhen", 4);
        throws(ItemWriter::packItem(t.item));
    }
    {
        SmallItem t(203);
        t.item.objVersion = 102;
        ItemBitmap b;
        try {
            b.loadFrom(wrapper(ItemWriter::packItem(t.item)));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // The text asks the user to update to the latest version of the program.
            EXPECT_STREQ(e.what(), "最新版のプログラムに更新してください");
        }
        // Even after the exception the collection exists and is empty, not half filled.
        EXPECT_EQ(b.objFrames->length(), 0);
    }
}

TEST(ItemDataReader, HugeCountsAreRefusedWithoutLoopingOrAllocating) {
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"OtherColors", "2000000000"},  // with Colors 0 the palettes take no bytes
        {"Materials", "2000000000"},
        {"Width", "2000000000"},  // with pixels: the canvas of every layer
    };
    for (const auto& c : cases) {
        SmallItem t;
        // With any colours at all, the missing palette bytes would end the reading early. At 0
        // there is nothing to run out of, so the count itself has to be refused.
        t.item.set("Colors", c.key == std::string("OtherColors") ? 0 : 1);
        if (c.key == std::string("OtherColors")) t.item.colorCount = 0;
        t.item.set(c.key, c.value);
        ItemBitmap b;
        EXPECT_ANY_THROW(b.loadFrom(wrapper(ItemWriter::packItem(t.item)), false)) << c.key;
    }
    // A pixel block claiming 2^31 x 2^31 bytes, with and without pixels.
    platform::core::ByteArray body;
    body.setEndian(platform::core::ByteArray::Endian::LITTLE);
    body.writeInt(0);  // empty settings
    body.writeInt(1);
    // Multiplied in 32 bits, these two sides would wrap round to 1 and look like a tiny block, so
    // the size must be bounded or worked out in a wider type.
    body.writeInt(0x7FFFFFFF);
    body.writeInt(0x7FFFFFFF);
    // Skipping has to check the claimed size too, since it moves past the same number of bytes.
    for (bool skip : {false, true}) {
        ItemBitmap b;
        EXPECT_ANY_THROW(b.loadFrom(wrapper(ItemWriter::pack(body.data(), "200")), skip));
    }
}

TEST(ItemDataReader, EmptySettingsReadBankAndTwoScripts) {
    ItemFrames s0, s1;
    addImage(s0, 0, 10);
    addImage(s1, 0, 20);
    ItemWriter::Item item;
    item.bank.push_back(picture(1, 1, {3}));
    item.states = {&s0, &s1, nullptr, nullptr};
    item.lastWhen = 1;
    item.version = 202;
    // No [Common] section at all: the settings text is written as "[Common]\n" alone.
    ItemBitmap b;
    ASSERT_TRUE(b.loadFrom(wrapper(ItemWriter::packItem(item)), true));
    // Without settings there is still one palette, no materials, and scripts for states 0 and 1
    // only.
    EXPECT_EQ(b.colors.size(), 1u);
    EXPECT_EQ(b.dibMaterials.size(), 0u);
    EXPECT_EQ(b.frames[0]->length(), 1);
    EXPECT_EQ(b.frames[1]->length(), 1);
    EXPECT_EQ(b.frames[2]->length(), 0);
    // An entry that is not set reads as -1, meaning no material.
    EXPECT_EQ(b.indexOnLayout, (std::vector<std::int32_t>{-1, -1}));
}

TEST(ItemDataReader, LastWhenDecidesTheScriptsRead) {
    struct Case {
        int lastWhen;
        int framesPerState[4];
    } cases[] = {{-1, {0, 0, 0, 0}}, {0, {1, 0, 0, 0}}, {3, {1, 1, 1, 1}}};
    for (const auto& c : cases) {
        ItemFrames s;
        addImage(s, 0, 10);
        ItemWriter::Item item;
        item.set("LastWhen", c.lastWhen);
        item.lastWhen = c.lastWhen;
        item.states = {&s, &s, &s, &s};
        ItemBitmap b;
        ASSERT_TRUE(b.loadFrom(wrapper(ItemWriter::packItem(item)), true));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(b.frames[static_cast<std::size_t>(k)]->length(), c.framesPerState[k]) << c.lastWhen;
    }
}

TEST(ItemDataReader, PaletteRules) {
    SmallItem s;
    // 130 reaches just past the first two fixed colours, 128 and 129, so stored entries collide
    // with fixed ones there, while 255 stays outside the stored range.
    s.item.set("Colors", 130);
    // Counts palettes beyond the first, so two are written and read.
    s.item.set("OtherColors", 1);
    s.item.colorCount = 130;
    s.item.palettes.resize(2);
    // This colour must be lost to the fixed one, while the alpha set on the next line must
    // survive.
    s.item.palettes[0].data[128] = tambrisk::item::RGBQuad(1, 2, 3);
    s.item.palettes[0].data[128].rgbReserved = 99;
    s.item.palettes[1].data[5] = tambrisk::item::RGBQuad(9, 9, 9);
    s.item.palettes[1].data[5].rgbReserved = 1;  // the writer stores palette 0's alphas only
    s.item.palettes[0].data[5].rgbReserved = 77;
    ItemBitmap b;
    ASSERT_TRUE(b.loadFrom(wrapper(ItemWriter::packItem(s.item)), true));
    ASSERT_EQ(b.colors.size(), 2u);
    for (const auto& p : b.colors) {
        // Fixed colours replace the stored ones; the alpha table still applies to 128.
        EXPECT_EQ(p.data[128].rgbRed, 0xA0);
        EXPECT_EQ(p.data[128].rgbGreen, 0xA0);
        EXPECT_EQ(p.data[128].rgbBlue, 0xFF);
        EXPECT_EQ(p.data[128].rgbReserved, 99);
        EXPECT_EQ(p.data[129].rgbRed, 0x88);
        EXPECT_EQ(p.data[129].rgbBlue, 0xC3);
        EXPECT_EQ(p.data[255].rgbRed, 0x3C);
        EXPECT_EQ(p.data[255].rgbGreen, 0xBD);
        EXPECT_EQ(p.data[255].rgbReserved, 0);  // beyond Colors: transparent
        EXPECT_EQ(p.data[5].rgbReserved, 77);   // every palette shares palette 0's alphas
    }
    // Alphas are shared but colours are not: entry 5 keeps the red stored in palette 1.
    EXPECT_EQ(b.colors[1].data[5].rgbRed, 9);
}

TEST(ItemDataReader, ZeroColoursGiveTransparentFixedEntries) {
    SmallItem s;
    s.item.set("Colors", 0);
    s.item.colorCount = 0;
    ItemBitmap b;
    ASSERT_TRUE(b.loadFrom(wrapper(ItemWriter::packItem(s.item)), true));
    EXPECT_EQ(b.colors[0].data[128].rgbBlue, 0xFF);
    // The fixed colour is filled in even though no colours are stored, but with an empty alpha
    // table it stays transparent.
    EXPECT_EQ(b.colors[0].data[128].rgbReserved, 0);
    // Entry 0 is neither stored nor fixed, so all four of its bytes are zero.
    EXPECT_EQ(b.colors[0].data[0].getPixel(), 0u);
}

TEST(ItemDataReader, Version202IgnoresBytesAfterTheAlphaTable) {
    SmallItem s(202);
    Bytes body = ItemWriter::buildBody(s.item);
    platform::core::ByteArray extra;
    extra.setEndian(platform::core::ByteArray::Endian::LITTLE);
    tambrisk::item::objframe::ObjFrameCollection objs;
    objs.add()->name = "x";
    ItemWriter::writeObjFrames(extra, objs);
    // Appends a valid object collection, which is read only from version 203 on. In 202 it must
    // neither be taken in nor make the load fail.
    body.insert(body.end(), extra.data().begin(), extra.data().end());
    ItemBitmap b;
    ASSERT_TRUE(b.loadFrom(wrapper(ItemWriter::pack(body, "202")), true));
    EXPECT_EQ(b.objFrames->length(), 0);
}

TEST(ItemDataReader, ObjectAnimationMarks) {
    // Materials: 0 shown by state 0; 1 only by an animation; 2 by an animation but a layout
    // material; 3 by nothing.
    ItemFrames s0;
    addImage(s0, 0, 10);
    tambrisk::item::objframe::ObjFrameCollection objs;
    auto a = objs.add();
    a->name = "o";
    // Image frames refer to materials by index, so this animation uses materials 1, 2 and 0 in
    // turn.
    addImage(*a->frames, 1, 10);
    addImage(*a->frames, 2, 10);
    addImage(*a->frames, 0, 10);
    ItemWriter::Item item;
    item.version = 203;
    item.set("Width", 1);
    item.set("Height", 1);
    item.set("Materials", 4);
    // Makes material 2 a layout material, which keeps it from being marked although no state shows
    // it.
    item.set("IndexOnLayout1", 2);
    item.bank.push_back(picture(1, 1, {0}));
    for (int i = 0; i < 4; ++i) item.materials.push_back({{{"", true, 0, 0, 0}}});
    item.states[0] = &s0;
    item.objFrames = &objs;
    ItemBitmap b;
    ASSERT_TRUE(b.loadFrom(wrapper(ItemWriter::packItem(item)), true));
    std::vector<bool> marks;
    for (const auto& m : b.dibMaterials) marks.push_back(m.forObjAnime);
    // Only material 1 is used by an animation and by nothing else. Material 0 also appears in
    // state 0, and material 3 is unused, which does not count as belonging to an animation.
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false, false}));
}

TEST(ItemDataWriter, RoundTripGivesTheSameItem) {
    ItemFrames s0, s1;
    addImage(s0, 0, 100);
    addImage(s0, 1, 150, true);
    s0.repeated = true;
    s0.repeatCount = 2;
    addImage(s1, 1, 10);
    tambrisk::item::objframe::ObjFrameCollection objs;
    auto a = objs.add();
    a->name = "star";
    a->genRect = tambrisk::general::Rect(-2, -3, 4, 5);
    a->genAmount = 1.5;
    a->trackXMin = -10;
    a->trackXMax = 10;
    a->farSide = true;
    addImage(*a->frames, 1, 30);

    ItemWriter::Item item;
    item.id = 20287;
    item.author = "u1";
    item.authorName = "名前";
    item.version = 203;
    // The line break mark has to come back as these same characters, not turned into a newline.
    item.set("Name", "もぐら<BR>two");
    item.set("Type", ItemBitmap::ICON_TYPE_CHARA);
    item.set("Width", 4);
    item.set("Height", 3);
    item.set("Colors", 3);
    item.set("OtherColors", 1);
    item.set("Materials", 2);
    item.set("CharaX", 2);
    item.set("CharaY", 2);
    // Read back below as the top-left flag in charaCondDirs.
    item.set("CharaCondDir2", 1);
    item.colorCount = 3;
    item.palettes.resize(2);
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 3; ++i) {
            // Red depends on the palette too, so mixed-up palettes would show: entry 2 is 20 in
            // the first and 21 in the second.
            item.palettes[static_cast<std::size_t>(p)].data[static_cast<std::size_t>(i)] = tambrisk::item::RGBQuad(
                static_cast<std::uint8_t>(10 * i + p), 5, 6);
            item.palettes[static_cast<std::size_t>(p)].data[static_cast<std::size_t>(i)].rgbReserved = 255;
        }
    // Index 255 lies beyond the three colours, so the picture includes a transparent pixel.
    item.bank.push_back(picture(2, 2, {0, 1, 2, 255}));
    item.bank.push_back(picture(1, 1, {2}));
    item.materials.push_back({{{"base", true, 0, 1, 1}, {"top", true, 1, 0, 0}, {"hidden", false, 1, 3, 0}}});
    // The second layer has picture index -1, so a layer without a picture goes through the round
    // trip as well.
    item.materials.push_back({{{"", true, 1, 2, 0}, {"none", true, -1}}});
    item.states = {&s0, &s1, nullptr, nullptr};
    item.objFrames = &objs;

    for (bool skip : {false, true}) {
        ItemBitmap first;
        ASSERT_TRUE(first.loadFrom(sectionOf(ItemWriter::itemText(item)), skip));
        // Tied to literal values because the comparison at the end only sets two reads against
        // each other and would miss a fault common to both.
        EXPECT_EQ(first.name, "もぐら<BR>two");
        EXPECT_EQ(first.charaCondDirs, ItemBitmap::CHARA_ACTION_COND_DIR_TL);
        ItemBitmap second;
        // Writes out what was read and reads it again in the same mode; mixing modes would compare
        // filled layers with empty ones.
        ASSERT_TRUE(second.loadFrom(sectionOf(ItemWriter::itemText(ItemWriter::fromItemBitmap(first))), skip));
        EXPECT_TRUE(first.equals(second)) << "skip " << skip;
    }
}

}  // namespace

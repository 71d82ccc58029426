// Palettes, indexed pictures, layers and materials.

#include <gtest/gtest.h>

#include "platform/core/ByteArray.h"
#include "tambrisk/item/RGBQuads.h"
#include "tambrisk/item/iconDIBList.h"
#include "tambrisk/item/iconMaterial.h"

namespace {

using platform::core::ByteArray;
using tambrisk::general::Rect;
using tambrisk::item::DIB;
using tambrisk::item::iconDIBList;
using tambrisk::item::iconMaterial;
using tambrisk::item::iconMaterialLayer;
using tambrisk::item::RGBQuad;
using tambrisk::item::RGBQuads;

// Reading and writing share one position, so a test sets it back to 0 before handing the bytes to
// a loader.
ByteArray le() {
    ByteArray b;
    b.setEndian(ByteArray::Endian::LITTLE);
    return b;
}

// px is given row by row and must hold w * h entries: it replaces the buffer that setSize made.
DIB picture(int w, int h, std::vector<std::uint8_t> px) {
    DIB d;
    d.setSize(w, h);
    d.pixels = std::move(px);
    return d;
}

// n may be at most 256, the size of a palette. Entries from n on keep alpha 0.
RGBQuads opaqueBelow(int n) {
    RGBQuads p;
    for (int i = 0; i < n; ++i) p.data[static_cast<std::size_t>(i)].rgbReserved = 255;
    return p;
}

TEST(RGBQuads, ColoursAndLoading) {
    RGBQuads p;
    for (const auto& q : p.data) EXPECT_EQ(q.getPixel(), 0u);
    p.getRGB(7).rgbReserved = 40;
    // The argument carries blue in its third byte, while getPixel puts red there. The alpha of 40
    // set before shows up as 0x28.
    p.setRGBColor(7, 0x00FF0000);
    EXPECT_EQ(p.getRGB(7).getPixel(), 0x280000FFu);  // pure blue, alpha kept

    ByteArray b = le();
    for (int i = 0; i < 9; ++i) b.writeByte(i + 1);
    b.setPosition(0);
    // Three bytes per entry here, so entry 2 starts at the seventh byte. Entry 3 lies past the
    // count and stays zero.
    p.loadFromBytes(b, 3, true);
    EXPECT_EQ(p.getRGB(2).rgbRed, 7);
    EXPECT_EQ(p.getRGB(3).getPixel(), 0u);
    EXPECT_THROW(p.loadFromBytes(b, 257, true), std::out_of_range);

    RGBQuads src;
    for (int i = 0; i < 10; ++i)
        src.data[static_cast<std::size_t>(i)] = RGBQuad(static_cast<std::uint8_t>(i + 1), 0, 0);
    RGBQuads dst;
    // Running past the end of the target shortens the copy, so entry 255 gets source entry 5,
    // whose red is 6. Running past the end of the source throws instead.
    dst.copyFrom(250, src, 0, 10);  // six entries, 250 to 255
    EXPECT_EQ(dst.getRGB(255).rgbRed, 6);
    EXPECT_EQ(dst.getRGB(249).rgbRed, 0);
    EXPECT_THROW(dst.copyFrom(0, src, 250, 10), std::out_of_range);
}

TEST(DIB, BlocksFitAndCopies) {
    // A 0 x 5 block has no pixel bytes: the next record follows at once.
    ByteArray b = le();
    b.writeInt(0);
    b.writeInt(5);
    b.writeInt(1);
    b.writeInt(1);
    b.writeByte(9);
    b.setPosition(0);
    DIB d;
    d.loadFromBytes(b);
    EXPECT_EQ(d.height, 5);
    d.loadFromBytes(b);
    EXPECT_EQ(d.pixels, std::vector<std::uint8_t>{9});

    DIB fit;
    fit.setSize(6, 6);
    std::fill(fit.pixels.begin(), fit.pixels.end(), 200);
    fit.setPixel(3, 4, 1);
    // Index 200 has no alpha in this palette, so only the pixel at 3,4 counts. Right and bottom
    // are exclusive, hence 4 and 5.
    const Rect r = fit.getFitRect(opaqueBelow(100));
    EXPECT_TRUE(r.isEqual(Rect(3, 4, 4, 5)));
    EXPECT_TRUE(DIB().getFitRect(opaqueBelow(256)).isEqual(Rect()));

    DIB five;
    five.setSize(5, 5);
    for (int i = 0; i < 25; ++i) five.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    iconMaterialLayer l;
    l.dib = five;
    // Half of 5 is rounded down to 2. Every second column and row is picked, 0 and 2, because
    // palette indices cannot be averaged.
    l.stretch(0.5);
    EXPECT_EQ(l.dib.pixels, (std::vector<std::uint8_t>{0, 2, 10, 12}));

    // Copies clip at the picture's edges instead of writing outside.
    DIB small = picture(2, 2, {1, 1, 1, 1});
    // Source column 0 falls left of the picture, and only row 1 lies inside it. Source pixels 1
    // and 2 of the first row therefore land in the bottom row.
    small.bitblt(-1, 1, 3, 3, five, 0, 0, -1);
    EXPECT_EQ(small.pixels, (std::vector<std::uint8_t>{1, 1, 1, 2}));
}

TEST(DIB, SkippedPixelsReadAsZeroByPosition) {
    ByteArray b = le();
    b.writeInt(3);
    b.writeInt(2);
    for (int i = 0; i < 6; ++i) b.writeByte(5);
    b.writeInt(-1);
    b.setPosition(0);
    DIB d;
    d.skipBytes(b);
    // Reading the marker proves that exactly the six pixel bytes were passed over.
    EXPECT_EQ(b.readInt(), -1);
    EXPECT_EQ(d.width, 3);
    EXPECT_TRUE(d.isEmpty());
    EXPECT_FALSE(d.hasPixel(0, 255));
    EXPECT_EQ(d.numUsedColors(), 0);
    // The size is kept without pixels, and each position counts as index 0. The fit is thus the
    // whole area if entry 0 is opaque, and empty if it is not.
    EXPECT_TRUE(d.getFitRect(opaqueBelow(1)).isEqual(Rect(0, 0, 3, 2)));
    EXPECT_TRUE(d.getFitRect(RGBQuads()).isEmpty());
}

TEST(DIB, SizesFromDataAreBounded) {
    ByteArray b = le();
    b.writeInt(-1);
    b.writeInt(4);
    b.setPosition(0);
    DIB d;
    EXPECT_ANY_THROW(d.loadFromBytes(b));
    // The area is 2 to the power of 40, which 32 bits would cut down to 0.
    EXPECT_ANY_THROW(d.setSize(1 << 20, 1 << 20));
}

TEST(DIB, FromBitmap) {
    platform::core::Image img(3, 1, 0);
    img.at(0, 0) = 0x00FF0000;  // alpha 0: transparent whatever its colour
    img.at(1, 0) = 0xFF102030;
    img.at(2, 0) = 0x80102030;  // same colour, other alpha: another entry
    RGBQuads p;
    DIB d;
    // New colours are numbered from 4 on. Transparent pixels take 255 and use up no entry.
    d.loadFromBitmapData(img, p, 4);
    EXPECT_EQ(d.pixels, (std::vector<std::uint8_t>{255, 4, 5}));
    EXPECT_EQ(p.getRGB(5).getPixel(), 0x80102030u);

    platform::core::Image clear(2, 2, 0x00123456);
    RGBQuads untouched;
    d.loadFromBitmapData(clear, untouched, 0);
    EXPECT_EQ(d.pixels, (std::vector<std::uint8_t>(4, 255)));
    EXPECT_TRUE(untouched.equals(RGBQuads()));
}

TEST(iconMaterial, LayerRecordsAndFlattening) {
    iconDIBList bank(3, 1);
    bank.items.push_back(picture(1, 1, {7}));
    bank.items.push_back(picture(3, 1, {255, 2, 3}));
    ByteArray b = le();
    // A record carries x and y only when its index is not negative. Reading them regardless would
    // shift all records after it.
    auto layer = [&](bool visible, int index, int x, int y) {
        b.writeInt(0);
        b.writeByte(visible ? 1 : 0);
        b.writeInt(index);
        if (index >= 0) {
            b.writeInt(x);
            b.writeInt(y);
        }
    };
    b.writeInt(5);
    layer(true, 0, 0, 0);   // 7 at x 0
    layer(true, 1, 0, 0);   // 255 lets the 7 show, 2 and 3 cover
    layer(false, 0, 2, 0);  // invisible: skipped when flattening
    layer(true, -1, 0, 0);  // no x and y; invisible whatever its byte said
    layer(true, 9, 0, 0);   // past the bank: all 255
    // A marker after the last record shows whether the loader consumed exactly what the records
    // hold.
    b.writeInt(0x11223344);
    b.setPosition(0);
    iconMaterial m;
    m.loadFromBytes(b, bank, 200);
    EXPECT_EQ(b.readInt(), 0x11223344);
    ASSERT_EQ(m.items.size(), 5u);
    EXPECT_FALSE(m.items[3].visible);
    EXPECT_EQ(m.items[3].width(), 0);
    EXPECT_EQ(m.items[4].dib.pixels, (std::vector<std::uint8_t>{255, 255, 255}));
    EXPECT_TRUE(m.items[4].isPixelEmpty());
    // Layers are laid down in order, so later ones cover earlier ones. Had the invisible layer
    // been drawn, a 7 would stand at x 2 instead of the 3.
    m.mergeLayers(3, 1);
    ASSERT_EQ(m.items.size(), 1u);
    EXPECT_EQ(m.items[0].dib.pixels, (std::vector<std::uint8_t>{7, 2, 3}));
}

TEST(iconMaterial, EmptinessAndFit) {
    RGBQuads p;
    // Separates two notions of empty: isPixelEmpty looks for index 255 whatever its colour, while
    // getFitRect goes by the alpha in the palette.
    p.data[255].rgbReserved = 255;  // entry 255 given an alpha
    p.data[1].rgbReserved = 255;
    iconMaterial m;
    iconMaterialLayer all255;
    all255.dib = picture(2, 2, {255, 255, 255, 255});
    m.items.push_back(all255);
    EXPECT_TRUE(m.isPixelEmpty());
    EXPECT_FALSE(m.getFitRect(p).isEmpty());

    iconMaterial hidden;
    iconMaterialLayer h;
    h.visible = false;
    // Index 0 is not the empty index, so these pixels would count if the layer were visible. Only
    // the pixel at 3,3 has an opaque colour.
    h.dib = picture(4, 4, std::vector<std::uint8_t>(16, 0));
    h.dib.setPixel(3, 3, 1);
    hidden.items.push_back(h);
    EXPECT_TRUE(hidden.isPixelEmpty());                           // ignores invisible layers
    EXPECT_TRUE(hidden.getFitRect(p).isEqual(Rect(3, 3, 4, 4)));  // counts them
}

}  // namespace

// The drawing an item read with its pixels may do is bounded, like its memory.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/core/ByteArray.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/PixelBudget.h"
#include "tambrisk/item/iconDIBList.h"
#include "tambrisk/item/iconMaterial.h"

namespace {

using platform::core::ByteArray;
using tambrisk::item::DIB;
using tambrisk::item::iconDIBList;
using tambrisk::item::iconMaterial;
using tambrisk::item::ItemBitmap;
using tambrisk::item::PixelBudget;

TEST(DIBBounds, CopyWalksOnlyWhatLandsOnBothPictures) {
    DIB wide;
    wide.setSize(4'000'000, 1);
    wide.pixels[3] = 7;
    DIB canvas;
    canvas.setSize(1, 1);
    EXPECT_EQ(canvas.bitblt(-3, 0, wide.width, wide.height, wide, 0, 0, -1), 1);
    EXPECT_EQ(canvas.pixels[0], 7);
    EXPECT_EQ(canvas.bitblt(1, 0, wide.width, 1, wide, 0, 0, -1), 0);  // right of the canvas
    EXPECT_EQ(canvas.bitblt(0, 0, 5, 5, wide, 3'999'999, 0, -1), 1);   // source runs out
    EXPECT_EQ(canvas.bitblt(0, -1, 1, 1, wide, 0, 0, -1), 0);          // above the canvas
    EXPECT_EQ(canvas.bitblt(-2147483647, 0, 2147483647, 1, wide, 0, 0, -1), 0);
}

// Layers of one block placed on a w x 1 canvas: each costs 1 + its canvas + what it places.
ByteArray layers(int count, int x) {
    ByteArray b;
    b.setEndian(ByteArray::Endian::LITTLE);
    b.writeInt(count);
    for (int i = 0; i < count; ++i) {
        b.writeInt(0);
        b.writeByte(1);
        b.writeInt(0);
        b.writeInt(x);
        b.writeInt(0);
    }
    b.setPosition(0);
    return b;
}

TEST(DIBBounds, LayerDrawingIsBoundedJustAtItsBudget) {
    iconDIBList bank(4, 1);
    DIB block;
    block.setSize(3, 1);
    bank.items.push_back(block);
    // x 2: 2 of the 3 block pixels land; 1 + 4 + 2 = 7 per layer, 10 layers.
    EXPECT_EQ(bank.placedArea(0, 2, 0), 2);
    for (const std::int64_t work : {std::int64_t{70}, std::int64_t{69}}) {
        ByteArray b = layers(10, 2);
        PixelBudget budget(PixelBudget::kDefault, work);
        iconMaterial m;
        if (work == 70) {
            m.loadFromBytes(b, bank, 203, false, &budget);
            EXPECT_EQ(budget.workLeft(), 0);
            EXPECT_EQ(m.items.size(), 10u);
        } else {
            EXPECT_THROW(m.loadFromBytes(b, bank, 203, false, &budget), std::runtime_error);
        }
    }
    // Skipping pixels draws nothing.
    ByteArray b = layers(10, 2);
    PixelBudget none(0, 0);
    iconMaterial skipped;
    skipped.loadFromBytes(b, bank, 203, true, &none);
    EXPECT_EQ(skipped.items.size(), 10u);
}

std::string readData(const std::string& name) {
    std::ifstream in(std::string(DOLVEK_SOURCE_DIR) + "/tests/data/bad-input/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Texts with a 1 x 1 canvas, one very wide bank block and very many layers placing it.
class SlowItemText : public testing::TestWithParam<const char*> {};

TEST_P(SlowItemText, ReadsQuicklyOrIsRefused) {
    tambrisk::general::IniArray ini;
    ini.loadFrom(readData(GetParam()));
    const auto* section = ini.findSection("item");
    ASSERT_NE(section, nullptr);
    // Their data ends early: refused, with pixels or without, once the layers have been read.
    for (const bool skip : {true, false}) {
        ItemBitmap item;
        EXPECT_ANY_THROW(item.loadFrom(section->keys, skip)) << (skip ? "skipping pixels" : "with pixels");
    }
}

INSTANTIATE_TEST_SUITE_P(BadInput, SlowItemText,
                         testing::Values("item-slow-small.txt", "item-slow-hang.txt", "item-timeout-e9b1c0.txt"));

}  // namespace

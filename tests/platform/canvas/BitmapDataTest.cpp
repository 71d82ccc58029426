/*
 * Exercises bitmap pixel edits, copies, comparison, disposal and vector drawing by making a small
 * bitmap, changing it and reading exact 32-bit values back. Colours are written as 0xAARRGGBB with
 * straight alpha, meaning the colour channels are not scaled by alpha. Single-step operations run
 * from one table, where a shared source bitmap feeds the copy cases and a new target is made for
 * each row. Opaque bitmaps, mirroring, comparison, disposal and drawing have their own tests
 * because they need several steps or a second bitmap.
 */
#include "platform/canvas/BitmapData.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/canvas/Shape.h"

using namespace platform::canvas;

namespace {

// One table row: op changes the target, then the pixel at (x, y) must equal expected, alpha
// included.
struct PixelCase {
    const char* name;
    std::function<void(BitmapData&)> op;
    int x, y;
    std::uint32_t expected;
};

// The four pixels cover the alpha cases a copy can meet: opaque, about half, fully transparent and
// a quarter. Their channel values differ enough to show which pixel and which channel was taken.
std::shared_ptr<BitmapData> source2x2() {
    auto s = std::make_shared<BitmapData>(2, 2, true, 0);
    s->setPixel32(0, 0, 0xFF112233);
    s->setPixel32(1, 0, 0x80FF0000);
    s->setPixel32(0, 1, 0x00000000);
    s->setPixel32(1, 1, 0x4000FF00);
    return s;
}

}  // namespace

// Every operation on a 4x4 bitmap filled with 0xFF0000FF (opaque blue), then one pixel read.
TEST(BitmapDataTest, PixelOperations) {
    // The copy lambdas capture this pointer by reference, so it has to outlive the loop that runs
    // them.
    const auto src = source2x2();
    const std::vector<PixelCase> cases = {
        {"fillRect inside",
         [](BitmapData& b) {
             b.fillRect({1, 1, 2, 2}, 0x80123456);
         },
         2, 2, 0x80123456},
        {"fillRect right edge exclusive",
         [](BitmapData& b) {
             // The rectangle spans 1 up to but not including 1 + 2 = 3, so pixel (3, 3) stays
             // blue.
             b.fillRect({1, 1, 2, 2}, 0x80123456);
         },
         3, 3, 0xFF0000FF},
        {"fillRect clipped",
         [](BitmapData& b) {
             // Columns and rows -5 to 0 are asked for, which leaves only pixel (0, 0) inside the
             // bitmap.
             b.fillRect({-5, -5, 6, 6}, 0xFFFFFFFF);
         },
         0, 0, 0xFFFFFFFF},
        {"setPixel keeps alpha",
         [](BitmapData& b) {
             b.setPixel32(0, 0, 0x40000000);
             b.setPixel(0, 0, 0xABCDEF);
         },
         0, 0, 0x40ABCDEF},
        {"straight alpha reads back exactly", [](BitmapData& b) { b.setPixel32(0, 0, 0x01FF7F03); }, 0, 0, 0x01FF7F03},
        {"write outside ignored", [](BitmapData& b) { b.setPixel32(9, 9, 0); }, 3, 3, 0xFF0000FF},
        {"copyPixels replaces",
         [&](BitmapData& b) {
             b.copyPixels(*src, {0, 0, 2, 2}, {1, 1});
         },
         2, 1, 0x80FF0000},
        {"copyPixels copies transparency",
         [&](BitmapData& b) {
             b.copyPixels(*src, {0, 0, 2, 2}, {1, 1});
         },
         1, 2, 0x00000000},
        {"copyPixels merge opaque",
         [&](BitmapData& b) {
             b.copyPixels(*src, {0, 0, 2, 2}, {1, 1}, nullptr, {}, true);
         },
         1, 1, 0xFF112233},
        {"copyPixels merge half red over blue",
         [&](BitmapData& b) {
             // Source alpha 0x80 is 128 of 255, so red becomes 128 (0x80) and the blue beneath
             // keeps 127 (0x7F), while the result stays opaque.
             b.copyPixels(*src, {0, 0, 2, 2}, {1, 1}, nullptr, {}, true);
         },
         2, 1, 0xFF80007F},
        {"copyPixels merge transparent keeps",
         [&](BitmapData& b) {
             b.copyPixels(*src, {0, 0, 2, 2}, {1, 1}, nullptr, {}, true);
         },
         1, 2, 0xFF0000FF},
        {"copyPixels source rect offset",
         [&](BitmapData& b) {
             b.copyPixels(*src, {1, 1, 1, 1}, {0, 0});
         },
         0, 0, 0x4000FF00},
        {"copyPixels clipped at the edge",
         [&](BitmapData& b) {
             b.copyPixels(*src, {0, 0, 2, 2}, {3, 3});
         },
         3, 3, 0xFF112233},
        {"copyChannel red to alpha",
         [&](BitmapData& b) {
             // Source red 0x11 replaces only the target's alpha; its colour remains 0000FF even
             // though the pixel is now nearly transparent.
             b.copyChannel(*src, {0, 0, 2, 2}, {0, 0}, BitmapDataChannel::RED, BitmapDataChannel::ALPHA);
         },
         0, 0, 0x110000FF},
        {"copyChannel blue to alpha",
         [&](BitmapData& b) {
             b.copyChannel(*src, {0, 0, 2, 2}, {0, 0}, BitmapDataChannel::BLUE, BitmapDataChannel::ALPHA);
         },
         0, 0, 0x330000FF},
        {"copyChannel alpha to green",
         [&](BitmapData& b) {
             b.copyChannel(*src, {0, 0, 2, 2}, {0, 0}, BitmapDataChannel::ALPHA, BitmapDataChannel::GREEN);
         },
         1, 1, 0xFF0040FF},
        {"colorTransform multiplies", [](BitmapData& b) { b.colorTransform(b.rect(), ColorTransform(1, 1, 0.5, 0.5)); },
         0, 0, 0x7F00007F},
        {"colorTransform offsets clamp",
         [](BitmapData& b) { b.colorTransform(b.rect(), ColorTransform(1, 1, 1, 1, 300, 16, -300, 0)); }, 0, 0,
         0xFFFF1000},
        {"colorTransform outside rect",
         [](BitmapData& b) {
             // The first four arguments multiply and the next four add. Halving 255 gives 127.5,
             // stored as 0x7F, and an offset of 300 or -300 stops at 255 or 0.
             b.colorTransform({0, 0, 1, 1}, ColorTransform(0, 0, 0, 1));
         },
         1, 0, 0xFF0000FF},
    };
    for (const auto& c : cases) {
        // A new bitmap per row keeps one operation's writes from reaching the next, so rows can be
        // reordered or added freely.
        BitmapData b(4, 4, true, 0xFF0000FF);
        c.op(b);
        EXPECT_EQ(b.getPixel32(c.x, c.y), c.expected) << c.name;
    }
}

TEST(BitmapDataTest, OpaqueBitmapKeepsAlpha) {
    BitmapData b(2, 2, false, 0x00336699);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF336699u);
    b.setPixel32(0, 0, 0x10ABCDEF);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFABCDEFu);
    EXPECT_EQ(b.getPixel(0, 0), 0xABCDEFu);
    BitmapData mask(2, 2, true, 0);
    // The mask is fully transparent, so without the opaque rule this copy would set alpha to 0.
    b.copyChannel(mask, mask.rect(), {0, 0}, BitmapDataChannel::ALPHA, BitmapDataChannel::ALPHA);
    EXPECT_EQ(b.getPixel32(1, 1) >> 24, 0xFFu);
}

TEST(BitmapDataTest, FlipMirrorsLeftToRight) {
    BitmapData b(3, 1, true, 0);
    b.setPixel32(0, 0, 0xFF000001);
    b.setPixel32(2, 0, 0x80FF0000);
    auto f = b.flippedHorizontally();
    EXPECT_EQ(f->getPixel32(2, 0), 0xFF000001u);
    EXPECT_EQ(f->getPixel32(0, 0), 0x80FF0000u);
    EXPECT_EQ(f->getPixel32(1, 0), 0u);
    // Drawing through a mirroring matrix gives the same picture.
    BitmapData d(3, 1, true, 0);
    // This maps x to 3 - x, so pixel 0, covering 0 to 1, lands on 2 to 3. The shift by 3 is the
    // width; without it the picture would fall left of the bitmap.
    d.draw(b, Matrix(-1, 0, 0, 1, 3, 0));
    EXPECT_EQ(d.compare(*f), 0);
}

TEST(BitmapDataTest, CompareReportsSizesAndDifferences) {
    BitmapData a(2, 2, true, 0xFF102030);
    // Unequal widths give -3 and unequal heights -4, while bitmaps of equal size give 0 or 1.
    EXPECT_EQ(a.compare(BitmapData(3, 2)), -3);
    EXPECT_EQ(a.compare(BitmapData(2, 3)), -4);
    auto b = a.clone();
    EXPECT_EQ(a.compare(*b), 0);
    b->setPixel32(0, 0, 0xFF0F2030);
    b->setPixel32(1, 0, 0x80102030);
    std::shared_ptr<BitmapData> diff;
    // Two pixels differ, yet the result is 1: it is a flag, not a count.
    EXPECT_EQ(a.compare(*b, &diff), 1);
    ASSERT_TRUE(diff);
    // A colour difference is stored opaque, here red 0x10 - 0x0F = 1. When only alpha differs, the
    // pixel is white with the alpha difference, 0xFF - 0x80 = 0x7F.
    EXPECT_EQ(diff->getPixel32(0, 0), 0xFF010000u);
    EXPECT_EQ(diff->getPixel32(1, 0), 0x7FFFFFFFu);
    EXPECT_EQ(diff->getPixel32(1, 1), 0u);
}

TEST(BitmapDataTest, InvalidSizesAndDisposeThrow) {
    EXPECT_THROW(BitmapData(0, 5), std::invalid_argument);
    EXPECT_THROW(BitmapData(5, platform::core::Image::kMaxSide + 1), std::invalid_argument);
    BitmapData b(2, 2);
    b.dispose();
    EXPECT_THROW((void)b.width(), std::runtime_error);
    EXPECT_THROW(b.setPixel32(0, 0, 0), std::runtime_error);
}

TEST(BitmapDataTest, DrawLeavesUntouchedPixelsExact) {
    // A faint pixel would not survive a premultiplied round trip.
    BitmapData b(4, 4, true, 0);
    b.setPixel32(3, 3, 0x02FF8001);
    Shape s;
    s.graphics().beginFill(0x00FF00);
    s.graphics().drawRect(0, 0, 2, 2);
    b.draw(s);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(b.getPixel32(3, 3), 0x02FF8001u);
}

TEST(BitmapDataTest, DrawAppliesMatrixColorTransformAndClip) {
    BitmapData b(8, 8, true, 0);
    Shape s;
    s.graphics().beginFill(0xFFFFFF);
    s.graphics().drawRect(0, 0, 2, 2);
    const Rectangle clip{0, 0, 5, 8};
    // The 2x2 square scaled by 3 and moved by 1 covers 1 to 7 on both axes. The clip is in target
    // coordinates and cuts it at x = 5, so column 4 is the last one painted.
    b.draw(s, Matrix(3, 0, 0, 3, 1, 1), ColorTransform(1, 0, 0, 1), &clip);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(b.getPixel32(4, 6), 0xFFFF0000u);
    EXPECT_EQ(b.getPixel32(5, 5), 0u);  // clipped
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
}

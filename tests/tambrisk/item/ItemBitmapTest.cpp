// Item picture geometry, trim, layout and the registry.

#include <gtest/gtest.h>

#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/ItemBitmapList.h"
#include "tambrisk/item/frame/ItemFrameImage.h"

namespace {

using tambrisk::general::IntPoint;
using tambrisk::general::Rect;
using tambrisk::item::iconMaterial;
using tambrisk::item::iconMaterialLayer;
using tambrisk::item::ItemBitmap;
using tambrisk::item::ItemBitmapList;
using tambrisk::item::frame::ItemFrameImage;
using tambrisk::item::frame::ItemFrames;

// Appends an enabled image frame to a script. The script keeps the frame alive, so the raw pointer
// stays valid after the pointer returned by add is gone. The cast holds because the type asked for
// is the image type.
void addImage(ItemFrames& f, int material, bool flip = false) {
    auto* img = static_cast<ItemFrameImage*>(f.add(ItemFrames::FRAMETYPE_IMAGE).get());
    img->enabled = true;
    img->fMaterialIndex = material;
    img->fHFlip = flip;
    img->fDelay = 100;
}

// A picture of w x h whose material m is opaque (index 1) inside opaque[m].
std::shared_ptr<ItemBitmap> picture(int type, int w, int h, std::vector<Rect> opaque) {
    auto b = std::make_shared<ItemBitmap>();
    b->iconType = type;
    b->width = w;
    b->height = h;
    b->colors.resize(2);
    // Only entry 1 gets an alpha in each palette, so index 255, used as the background below,
    // stays transparent.
    for (auto& p : b->colors) p.data[1].rgbReserved = 255;
    for (const auto& r : opaque) {
        iconMaterial m;
        iconMaterialLayer l;
        l.setSize(w, h);
        std::fill(l.dib.pixels.begin(), l.dib.pixels.end(), std::uint8_t{255});
        l.dib.fillRect(r, 1);
        // The layer and the material are copied on push_back, so both must be complete before they
        // are stored. An empty rectangle leaves a material with nothing opaque.
        m.items.push_back(l);
        b->dibMaterials.push_back(m);
    }
    b->indexOnLayout = {-1, -1};
    return b;
}

struct Margins {
    int l, r, t, b;
};

// Runs trim and checks the four margins, then the size of the bitmap that comes out. The margins
// are amounts cut from each side, so bw is the canvas width minus l and r.
void expectTrim(ItemBitmap& b, bool trimmed, Margins m, int bw, int bh) {
    EXPECT_EQ(b.trim(), trimmed);
    EXPECT_EQ(b.trimLeft, m.l);
    EXPECT_EQ(b.trimRight, m.r);
    EXPECT_EQ(b.trimTop, m.t);
    EXPECT_EQ(b.trimBottom, m.b);
    // getMaterial returns null until the bitmap lists exist. A successful trim leaves them built;
    // otherwise an empty retouch builds them.
    if (!trimmed) b.retouch([](iconMaterial&) {});
    auto bmp = b.getMaterial(1, 0);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->width, bw);
    EXPECT_EQ(bmp->height, bh);
}

// The body leaves margins of 5 left, 10 right, 2 top and 2 bottom on the 40 x 37 canvas. With a
// mirrored frame the TV type cuts the smaller side margin from both sides, 40 - 5 - 5 = 30, so the
// picture keeps its axis when flipped. Without one it cuts 40 - 5 - 10 = 25. The CHARA type
// ignores the mirroring, and the last two types are not trimmed.
TEST(ItemBitmapTrim, ByTypeAndMirroring) {
    const Rect body(5, 2, 30, 35);
    struct Case {
        int type;
        bool flipFrame;
        bool trimmed;
        Margins m;
        int bw, bh;
    } cases[] = {
        {ItemBitmap::ICON_TYPE_TV, true, true, {5, 5, 2, 2}, 30, 33},
        {ItemBitmap::ICON_TYPE_TV, false, true, {5, 10, 2, 2}, 25, 33},
        {ItemBitmap::ICON_TYPE_CHARA, true, true, {5, 10, 2, 2}, 25, 33},
        {ItemBitmap::ICON_TYPE_PICT, false, false, {0, 0, 0, 0}, 40, 37},
        {ItemBitmap::ICON_TYPE_NORMAL, true, false, {0, 0, 0, 0}, 40, 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto b = picture(c.type, 40, 37, {body});
        addImage(*b->frames[0], 0, c.flipFrame);
        expectTrim(*b, c.trimmed, c.m, c.bw, c.bh);
        if (c.trimmed) {
            // trimRect holds the four margins, not the corners of an area: left, top, right,
            // bottom.
            EXPECT_TRUE(b->dibMaterials[0].trimRect.isEqual(Rect(c.m.l, c.m.t, c.m.r, c.m.b)));
        }
    }
}

TEST(ItemBitmapTrim, NothingOpaqueAndWholeCanvas) {
    auto empty = picture(ItemBitmap::ICON_TYPE_HIGHGRADE, 40, 37, {Rect()});
    // With nothing opaque one pixel is kept instead of an empty bitmap: 40 - 20 - 19 = 1 wide and
    // 37 - 36 = 1 high.
    expectTrim(*empty, true, {20, 19, 0, 36}, 1, 1);
    auto flipped = picture(ItemBitmap::ICON_TYPE_HIGHGRADE, 40, 37, {Rect()});
    addImage(*flipped->frames[1], 0, true);
    // Mirroring evens the side margins to the smaller, 19, which leaves two columns.
    expectTrim(*flipped, true, {19, 19, 0, 36}, 2, 1);
    auto full = picture(ItemBitmap::ICON_TYPE_TV, 40, 37, {Rect(0, 0, 40, 37)});
    // The opaque area reaches all four edges, so there is nothing to cut and trim returns false.
    expectTrim(*full, false, {0, 0, 0, 0}, 40, 37);
}

TEST(ItemBitmapTrim, ObjectAnimationMaterialGetsItsOwnBounds) {
    auto b = picture(ItemBitmap::ICON_TYPE_TV, 40, 37, {Rect(5, 2, 30, 35), Rect(1, 1, 3, 4)});
    // The flagged material is measured alone: margins 1 and 1, then 40 - 3 = 37 and 37 - 4 = 33.
    // It must not widen the shared bounds either: a union with the body would be 29 wide, but
    // material 0 comes out at 25.
    b->dibMaterials[1].forObjAnime = true;
    ASSERT_TRUE(b->trim());
    EXPECT_EQ(b->getMaterial(0, 1)->width, 2);
    EXPECT_EQ(b->getMaterial(0, 1)->height, 3);
    EXPECT_TRUE(b->dibMaterials[1].trimRect.isEqual(Rect(1, 1, 37, 33)));
    EXPECT_EQ(b->getMaterial(0, 0)->width, 25);
}

TEST(ItemBitmap, FitRectByState) {
    auto b = picture(ItemBitmap::ICON_TYPE_NORMAL, 10, 10, {Rect(1, 1, 2, 2), Rect(8, 8, 9, 9)});
    EXPECT_TRUE(b->getFitRect(1).isEqual(Rect(1, 1, 9, 9)));  // empty script: every material
    // Once state 1 has a frame, only the material it shows counts. Asking with -1 still covers
    // both materials.
    addImage(*b->frames[1], 1);
    EXPECT_TRUE(b->getFitRect(1).isEqual(Rect(8, 8, 9, 9)));
    EXPECT_TRUE(b->getFitRect(-1).isEqual(Rect(1, 1, 9, 9)));
    EXPECT_EQ(b->getMaterial(0, 0, true), nullptr);  // no cache lists yet
    b->retouch([](iconMaterial&) {});
    auto fit = b->getMaterial(1, 0, true);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->width, 1);
    // The crop follows the material's own opaque pixel at 1,1. The state's fit rectangle starts at
    // 8,8, where material 0 is transparent.
    EXPECT_EQ(fit->at(0, 0) >> 24, 255u);
    EXPECT_EQ(b->getMaterial(1, 0)->width, 10);
}

TEST(ItemBitmap, GroundDiamondAndBasePoint) {
    struct P {
        int x, y;
    };
    // Corners are listed as bottom, right, top, left. Mirroring swaps the side spacings: with ls 4
    // and rs 2 the diamond runs from x 4 to 37, mirrored from 2 to 35. A bs of 3 lifts the bottom
    // corner from 39 to 36. A bp of 10 moves that corner from x 20 to 10, and mirrored to 29. In
    // the anchored rows, mirroring turns x into 42 - x.
    struct Case {
        int type, w, h, ls, rs, bs, bp;
        P anchor;
        bool mirror;
        std::array<P, 4> ground;
        P base;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, {}, false, {{{16, 31}, {31, 24}, {15, 16}, {0, 23}}}, {15, 23}},
        {0, 0, 0, 0, 0, 0, 0, {}, true, {{{16, 31}, {31, 24}, {15, 16}, {0, 23}}}, {15, 23}},
        {3, 0, 0, 0, 0, 0, 0, {}, false, {{{16, 31}, {31, 24}, {15, 16}, {0, 23}}}, {0, 0}},
        {0, 40, 40, 0, 0, 0, 0, {}, false, {{{20, 39}, {39, 30}, {19, 20}, {0, 29}}}, {19, 29}},
        {0, 40, 40, 0, 0, 0, 0, {}, true, {{{20, 39}, {39, 30}, {19, 20}, {0, 29}}}, {19, 29}},
        {0, 40, 40, 4, 2, 3, 0, {}, false, {{{21, 36}, {37, 28}, {20, 20}, {4, 28}}}, {20, 28}},
        {0, 40, 40, 4, 2, 3, 0, {}, true, {{{18, 36}, {35, 28}, {19, 20}, {2, 28}}}, {18, 28}},
        {0, 40, 40, 0, 0, 0, 10, {}, false, {{{10, 39}, {39, 25}, {29, 20}, {0, 34}}}, {19, 29}},
        {0, 40, 40, 0, 0, 0, 10, {}, true, {{{29, 39}, {39, 34}, {10, 20}, {0, 25}}}, {19, 29}},
        {6, 42, 50, 0, 0, 0, 0, {21, 30}, false, {{{21, 40}, {40, 30}, {20, 20}, {1, 30}}}, {20, 30}},
        {6, 42, 50, 0, 0, 0, 0, {21, 30}, true, {{{21, 40}, {41, 30}, {22, 20}, {2, 30}}}, {21, 30}},
    };
    for (const auto& c : cases) {
        const IntPoint anchor(c.anchor.x, c.anchor.y);
        const auto g = ItemBitmap::getIconGroundPos(c.type, c.w, c.h, c.ls, c.rs, c.bs, c.bp, anchor, c.mirror);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(g[static_cast<std::size_t>(i)].equals(
                IntPoint(c.ground[static_cast<std::size_t>(i)].x, c.ground[static_cast<std::size_t>(i)].y)))
                << "type " << c.type << " w " << c.w << " mirror " << c.mirror << " corner " << i << ": "
                << g[static_cast<std::size_t>(i)].x << "," << g[static_cast<std::size_t>(i)].y;
        // Except for type 3, which expects 0,0, the base points in the table are the midpoint of
        // the left and right corners, rounded down: 2 and 35 give 18.
        const auto base = ItemBitmap::getIconGenBasePos(c.type, c.w, c.h, c.ls, c.rs, c.bs, c.bp, anchor, c.mirror);
        EXPECT_TRUE(base.equals(IntPoint(c.base.x, c.base.y)))
            << "type " << c.type << " mirror " << c.mirror << ": " << base.x << "," << base.y;
    }
}

TEST(ItemBitmap, LayoutIndex) {
    auto b = picture(0, 2, 2, {Rect(), Rect(), Rect(), Rect(), Rect()});
    // The first entry answers for false, the second for true. Five materials exist, so valid
    // indices are 0 to 4.
    b->indexOnLayout = {3, 7};
    EXPECT_EQ(b->getLayoutIndex(false), 3);
    EXPECT_EQ(b->getLayoutIndex(true), 0);  // 7 is no material and state 2 is empty
    // The stored 7 is still unusable, so the image frame of state 2 now supplies the index.
    addImage(*b->frames[2], 4);
    EXPECT_EQ(b->getLayoutIndex(true), 4);
    // Cleared first, so that 9 is the only candidate. It is no material either, and the result
    // falls back to 0.
    b->frames[2]->items.clear();
    addImage(*b->frames[2], 9);
    EXPECT_EQ(b->getLayoutIndex(true), 0);
}

TEST(ItemBitmap, CloneEqualsAndSkippedPictures) {
    auto b = picture(ItemBitmap::ICON_TYPE_TV, 8, 8, {Rect(1, 1, 3, 3)});
    addImage(*b->frames[0], 0);
    b->retouch([](iconMaterial&) {});
    auto c = b->clone();
    EXPECT_TRUE(b->equals(*c));
    // The texture name and the emptiness flags take no part in equals.
    c->textureName = "other";
    c->pixelEmpty = {true};
    EXPECT_TRUE(b->equals(*c));
    // Also proves that clone copies the frames: a shared frame would change in both pictures and
    // they would still be equal.
    c->frames[0]->items[0]->enabled = false;
    EXPECT_FALSE(b->equals(*c));

    // A picture with nothing loaded must answer these queries without failing, and it does not
    // report a material it lacks as empty.
    ItemBitmap skipped;
    EXPECT_FALSE(skipped.isPixelEmpty(0));
    std::vector<int> used;
    skipped.listUsedColors(used);
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(skipped.getMaterial(0, 0), nullptr);
}

TEST(ItemBitmap, MergeNumbersNewColoursAfterThoseInUse) {
    auto target = picture(0, 4, 4, {Rect(0, 0, 4, 1)});  // uses 1 and 255
    auto source = picture(0, 4, 4, {Rect()});
    auto& src = source->dibMaterials[0].items[0].dib;
    src.setPixel(0, 0, 9);
    src.setPixel(1, 0, 4);
    src.setPixel(2, 0, 9);
    source->colors[0].data[9] = tambrisk::item::RGBQuad(9, 9, 9);
    // Row 0 of the source lands on row 1 of the target. Colours are numbered as they are met: 9
    // becomes 2, 4 becomes 3, and the second 9 reuses 2. The palette entry moves along with its
    // index.
    target->merge(0, 1, *source, Rect(0, 0, 4, 1));
    const auto& dst = target->dibMaterials[0].items[0].dib;
    EXPECT_EQ(dst.getPixel(0, 1), 2);
    EXPECT_EQ(dst.getPixel(1, 1), 3);
    EXPECT_EQ(dst.getPixel(2, 1), 2);
    EXPECT_EQ(dst.getPixel(3, 1), 255);  // a transparent source pixel leaves the target alone
    EXPECT_EQ(target->colors[0].data[2].rgbRed, 9);
}

// Names may repeat, and a lookup returns the earliest entry. Deletion goes by the object, so
// removing the second leaves the first in place. Names are compared as text, which is why a
// leading zero finds nothing. addItems shares the same objects instead of copying them.
TEST(ItemBitmapList, Registry) {
    ItemBitmapList list;
    auto first = list.addItem("20287");
    auto second = list.addItem("20287");
    EXPECT_EQ(list.length(), 2);
    EXPECT_EQ(list.findItem("20287"), first);
    EXPECT_EQ(list.findItemId(20287), first);
    EXPECT_EQ(list.findItem("020287"), nullptr);
    list.deleteItem(second);
    EXPECT_EQ(list.length(), 1);
    EXPECT_EQ(list.getItem(0), first);
    ItemBitmapList other;
    other.addItems(list);
    EXPECT_EQ(other.getItem(0), first);
    EXPECT_EQ(other.indexOf(first), 0);
}

TEST(ItemBitmap, TextureNames) {
    // The flag is written as 0 or 1, so both variants of a picture get different names.
    EXPECT_EQ(ItemBitmap::textureNameOf("Item20287", 2, 0, false), "Item20287_2_0_0");
    EXPECT_EQ(ItemBitmap::textureNameOf("Item20287", 1, 4, true), "Item20287_1_4_1");
}

}  // namespace

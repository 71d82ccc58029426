// The item player's pictures in own-cache mode: placement, fallbacks, objects and geometry.

#include <gtest/gtest.h>

#include "tambrisk/anime/AnimeBitmap.h"
#include "tambrisk/item/frame/ItemFrameGenerate.h"
#include "tambrisk/item/frame/ItemFrameImage.h"

namespace {

using tambrisk::anime::AnimeBitmap;
using tambrisk::general::Rect;
using tambrisk::item::iconMaterial;
using tambrisk::item::iconMaterialLayer;
using tambrisk::item::ItemBitmap;
using namespace tambrisk::item::frame;

// Appends one image entry to a script. The cast relies on add returning an ItemFrameImage for this
// type.
void addImage(ItemFrames& f, int material, int delay, bool flip = false) {
    auto* img = static_cast<ItemFrameImage*>(f.add(ItemFrames::FRAMETYPE_IMAGE).get());
    img->enabled = true;
    img->fMaterialIndex = material;
    img->fDelay = delay;
    img->fHFlip = flip;
}

// w x h, palette entries 1 (opaque), 2 (alpha 128); each material filled with its rectangle.
std::shared_ptr<ItemBitmap> item(int w, int h, std::vector<std::pair<Rect, std::uint8_t>> materials, int palettes = 1) {
    auto b = std::make_shared<ItemBitmap>();
    b->width = w;
    b->height = h;
    b->colors.resize(static_cast<std::size_t>(palettes));
    for (auto& p : b->colors) {
        p.data[1].rgbReserved = 255;
        p.data[1].rgbRed = 200;
        p.data[2].rgbReserved = 128;
    }
    for (const auto& [r, v] : materials) {
        iconMaterial m;
        iconMaterialLayer l;
        l.setSize(w, h);
        // Pixels outside the rectangle keep index 255, which the hit and mirror tests below see as
        // transparent.
        std::fill(l.dib.pixels.begin(), l.dib.pixels.end(), std::uint8_t{255});
        l.dib.fillRect(r, v);
        m.items.push_back(l);
        b->dibMaterials.push_back(m);
        // Kept in step with dibMaterials, one entry per material, so that the same index serves
        // both.
        b->pixelEmpty.push_back(m.isPixelEmpty());
    }
    b->indexOnLayout = {-1, -1};
    // Run once pixels and palette are in place. A test that edits either of them later calls
    // retouch again before handing the item to a player.
    b->retouch([](iconMaterial&) {});
    return b;
}

// For tests that need no settings; forChara, offsets and colour are set before loadFrom, so tests
// using them build the player themselves.
std::shared_ptr<AnimeBitmap> playerOf(const std::shared_ptr<ItemBitmap>& it) {
    auto p = std::make_shared<AnimeBitmap>();
    p->loadFrom(it);
    return p;
}

TEST(AnimeBitmapDisplay, PlacementByAnchorOrOffset) {
    auto chara = item(42, 37, {{Rect(0, 0, 42, 37), 1}});
    // With forChara the anchor point (20, 30) is put at the player's origin, so the picture starts
    // at (-20, -30).
    chara->charaBasePos.setXY(20, 30);
    addImage(*chara->frames[0], 0, 100);
    auto p = std::make_shared<AnimeBitmap>();
    p->forChara = true;
    p->loadFrom(chara);
    ASSERT_NE(p->curBitmap(), nullptr);
    EXPECT_EQ(p->curBitmap()->x(), -20);
    EXPECT_EQ(p->curBitmap()->y(), -30);
    p->setHFlip(true);
    // Mirrored, the anchor lies 42 - 20 = 22 from the left edge, so x becomes -22.
    EXPECT_EQ(p->curBitmap()->x(), -22);

    auto plain = item(42, 37, {{Rect(0, 0, 42, 37), 1}});
    // Without forChara the trimmed margin is added to the offset: x is 5 + 3 and y is 7 + 2.
    // Mirroring brings the right margin to the left, so x becomes 5 + 4.
    plain->trimLeft = 3;
    plain->trimRight = 4;
    plain->trimTop = 2;
    addImage(*plain->frames[0], 0, 100);
    auto q = std::make_shared<AnimeBitmap>();
    q->offsetX = 5;
    q->offsetY = 7;
    q->loadFrom(plain);
    EXPECT_EQ(q->curBitmap()->x(), 8);
    EXPECT_EQ(q->curBitmap()->y(), 9);
    q->setHFlip(true);
    EXPECT_EQ(q->curBitmap()->x(), 9);
    // Mirrored pictures come from a mirrored copy, not a scaled image.
    EXPECT_EQ(q->curBitmap()->scaleX(), 1);
}

TEST(AnimeBitmapDisplay, MissingPaletteFallsBackAndEmptyMaterialShowsNothing) {
    // The second material has an empty rectangle, so it exists but has no visible pixel.
    auto it = item(4, 4, {{Rect(0, 0, 4, 4), 1}, {Rect(), 1}});
    addImage(*it->frames[0], 0, 100);
    addImage(*it->frames[2], 1, 100);
    auto p = std::make_shared<AnimeBitmap>();
    // The item has palette 0 only, so the colour asked for does not exist.
    p->setColor(2);
    p->loadFrom(it);
    ASSERT_NE(p->curBitmapData(), nullptr);
    // The palette's red of 200 is 0xC8.
    EXPECT_EQ(p->curBitmapData()->at(0, 0), 0xFFC80000u);  // palette 0's colour
    p->setCurWhen(2);                                      // material 1 is empty of pixels
    EXPECT_EQ(p->curBitmap(), nullptr);
    EXPECT_TRUE(p->clientRect().isEmpty());
    // The centre comes from the item's 4 x 4 size, not from the shown picture, so it holds even
    // when there is none.
    EXPECT_EQ(p->centerPos().x, 2);
    EXPECT_EQ(p->centerPos().y, 2);
    EXPECT_FALSE(p->hitPixel({1, 1}, 0));
}

TEST(AnimeBitmapDisplay, HitPixelAndScreenRectangle) {
    auto it = item(42, 37, {{Rect(0, 0, 10, 10), 1}});
    // A half transparent pixel within the opaque square separates the alpha thresholds tested
    // below.
    it->dibMaterials[0].items[0].dib.setPixel(5, 5, 2);  // alpha 128
    it->retouch([](iconMaterial&) {});
    it->charaBasePos.setXY(20, 30);
    addImage(*it->frames[0], 0, 100);
    auto p = std::make_shared<AnimeBitmap>();
    p->forChara = true;
    p->loadFrom(it);
    p->setX(100);
    p->setY(50);
    p->setScaleX(2);
    p->setScaleY(2);
    const auto r = p->scrRect();
    // The rectangle is the position less the anchor, 100 - 20 and 50 - 30. The scale of 2 changes
    // neither its corner nor its size.
    EXPECT_EQ(r.x, 80);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.width, 42);
    EXPECT_EQ(r.height, 37);
    // Player coordinates: the picture's top-left is at (-20, -30).
    EXPECT_TRUE(p->hitPixel({-19, -29}, 255));
    EXPECT_FALSE(p->hitPixel({-20 + 20, -30 + 20}, 1));  // transparent
    // A threshold of 0 accepts a fully transparent pixel, as long as the point lies within the
    // picture.
    EXPECT_TRUE(p->hitPixel({-20 + 20, -30 + 20}, 0));
    // Picture pixel (5, 5) has alpha 128, which passes 64 but not 255.
    EXPECT_TRUE(p->hitPixel({-15, -25}, 64));
    EXPECT_FALSE(p->hitPixel({-15, -25}, 255));
    EXPECT_FALSE(p->hitPixel({-21, -29}, 0));  // outside
}

TEST(AnimeBitmapDisplay, GeneratedObjectPlacementAndDepth) {
    auto it = item(40, 37, {{Rect(0, 0, 40, 37), 1}, {Rect(5, 2, 8, 6), 1}});
    // The trim position moves the object's picture inside its box, as the child's coordinates show
    // below.
    it->dibMaterials[1].trimRect = Rect(5, 2, 0, 0);
    auto near = it->objFrames->add();
    near->name = "near";
    near->genOneTime = true;
    near->genAmount = 1;
    near->genRect = Rect(10, -4, 11, -3);
    near->trackType = 1;  // stays where it was made
    // The very long delays keep every script on its first picture while the test updates the
    // player.
    addImage(*near->frames, 1, 100000);
    auto far = it->objFrames->add();
    far->name = "far";
    far->genOneTime = true;
    far->genAmount = 1;
    far->farSide = true;
    addImage(*far->frames, 1, 100000);
    // The image entry comes after both generators, so one pass must run these entries and still
    // reach the picture.
    static_cast<ItemFrameGenerate&>(*it->frames[0]->add(ItemFrames::FRAMETYPE_GENERATE)).setObjName("near");
    it->frames[0]->items.back()->enabled = true;
    static_cast<ItemFrameGenerate&>(*it->frames[0]->add(ItemFrames::FRAMETYPE_GENERATE)).setObjName("far");
    it->frames[0]->items.back()->enabled = true;
    addImage(*it->frames[0], 0, 100000);
    auto p = playerOf(it);
    p->play();
    p->update(1);
    ASSERT_NE(p->generator(), nullptr);
    ASSERT_EQ(p->generator()->objectLength(), 2);
    // The far object comes first although the near one was defined and generated first, so the
    // order of the list does not follow the script.
    const auto farObj = p->generator()->getObject(0);
    const auto nearObj = p->generator()->getObject(1);
    // Positions ending in a half show the rounding: 10.5 goes to 11 and -3.5 to -3, both upward.
    // The next update carries them over to the box.
    nearObj->x = 10.5;
    nearObj->y = -3.5;
    p->update(1);
    const auto nearBox = std::static_pointer_cast<platform::scene::Sprite>(nearObj->control);
    const auto farBox = std::static_pointer_cast<platform::scene::Sprite>(farObj->control);
    const auto base = p->genBasePos();
    EXPECT_EQ(nearBox->x(), base.x + 11);  // halves round up
    EXPECT_EQ(nearBox->y(), base.y - 3);
    ASSERT_EQ(nearBox->numChildren(), 1);
    // The 40 x 37 picture is centred on the box and moved by the trim: 5 - 20 = -15 and 2 - 18 =
    // -16, with half of 37 cut to 18.
    EXPECT_EQ(nearBox->getChildAt(0)->x(), -15);
    EXPECT_EQ(nearBox->getChildAt(0)->y(), -16);
    // A lower child index is drawn earlier, so the far object lies behind the player's picture and
    // the near one in front.
    EXPECT_LT(p->getChildIndex(farBox.get()), p->getChildIndex(p->curBitmap().get()));
    EXPECT_GT(p->getChildIndex(nearBox.get()), p->getChildIndex(p->curBitmap().get()));
    p->finalize();
}

TEST(AnimeBitmapDisplay, ReplaceItemsWithoutAnImageThereShowsMaterialZero) {
    auto first = item(4, 4, {{Rect(0, 0, 4, 4), 1}, {Rect(0, 0, 2, 2), 1}});
    addImage(*first->frames[0], 0, 100);
    addImage(*first->frames[0], 1, 100);
    // One material only, so the index 1 that the player shows before the change would be out of
    // range here.
    auto second = item(4, 4, {{Rect(0, 0, 1, 1), 1}});
    second->frames[0]->add(ItemFrames::FRAMETYPE_LABEL);
    auto p = playerOf(first);
    p->play();
    // Takes the player on to the second entry, so that material 1 is showing when the item is
    // replaced.
    p->update(98);
    EXPECT_EQ(p->lastImageFrame()->materialIndex(), 1);
    p->replaceItems(second);
    EXPECT_EQ(p->lastImageFrame(), nullptr);
    EXPECT_EQ(p->curBitmapIndex(), 0);
}

// The own cache is keyed by palette and material only, so taking another item must empty it, or
// the former item's picture shows for the new one.
TEST(AnimeBitmapDisplay, TakingAnotherItemDropsTheFormerItemsTextures) {
    auto red = item(4, 4, {{Rect(0, 0, 4, 4), 1}});
    addImage(*red->frames[0], 0, 100);
    auto blue = item(4, 4, {{Rect(0, 0, 4, 4), 1}});
    // Differs from red in the palette's colour only; palette and material numbers are the same, so
    // both items have the same cache key.
    blue->colors[0].data[1].rgbRed = 0;
    blue->colors[0].data[1].rgbBlue = 200;
    blue->retouch([](iconMaterial&) {});
    addImage(*blue->frames[0], 0, 100);

    auto p = playerOf(red);
    ASSERT_NE(p->curBitmapData(), nullptr);
    // Holding the old texture lets its disposal be checked after the player has let go of it.
    const auto redTexture = p->curBitmap()->texture();
    p->replaceItems(blue);
    ASSERT_NE(p->curBitmapData(), nullptr);
    EXPECT_EQ(p->curBitmapData()->at(0, 0), 0xFF0000C8u);
    EXPECT_TRUE(redTexture->disposed());

    // Taking a bare picture clears the display but shows nothing yet; setCurWhen brings up the new
    // picture.
    p->loadFromBitmapData(platform::core::Image(4, 4, 0xFF00FF00));
    EXPECT_EQ(p->curBitmap(), nullptr);  // the former picture is gone with its texture
    p->setCurWhen(0);
    ASSERT_NE(p->curBitmapData(), nullptr);
    EXPECT_EQ(p->curBitmapData()->at(0, 0), 0xFF00FF00u);

    p->loadFrom(red);
    ASSERT_NE(p->curBitmap(), nullptr);
    // A file that cannot be loaded leaves the player empty instead of still showing red.
    p->loadFromFile("no/such/picture.png");
    EXPECT_EQ(p->curBitmap(), nullptr);
    EXPECT_EQ(p->curBitmapData(), nullptr);
    p->finalize();
}

TEST(AnimeBitmapDisplay, MirroringAStateWithoutFramesMirrorsItsPicture) {
    auto it = item(4, 2, {{Rect(0, 0, 1, 2), 1}});  // the left column only
    auto p = playerOf(it);                          // state 0 has no frames: material 0 is shown
    ASSERT_NE(p->curBitmapData(), nullptr);
    EXPECT_EQ(p->curBitmapData()->at(0, 0) >> 24, 0xFFu);
    EXPECT_EQ(p->curBitmapData()->at(3, 0) >> 24, 0u);
    // There is no image entry to redraw here, so the flip must reach the fallback picture by
    // itself: the opaque column moves from x 0 to x 3.
    p->setHFlip(true);
    ASSERT_NE(p->curBitmapData(), nullptr);
    EXPECT_EQ(p->curBitmapData()->at(0, 0) >> 24, 0u);
    EXPECT_EQ(p->curBitmapData()->at(3, 0) >> 24, 0xFFu);
    // Without offset or trim the mirrored picture covers the same place, so x stays 0.
    EXPECT_EQ(p->curBitmap()->x(), 0);
}

}  // namespace

// Room items: texts, the action state's fall-back and the selection outline.

#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "tambrisk/item/frame/ItemFrameImage.h"
#include "tambrisk/room/RoomItem.h"

namespace {

using tambrisk::general::Rect;
using tambrisk::item::iconMaterial;
using tambrisk::item::iconMaterialLayer;
using tambrisk::item::ItemBitmap;
using tambrisk::item::frame::ItemFrameImage;
using tambrisk::item::frame::ItemFrames;
using tambrisk::room::RoomItem;

// Builds a 10 by 8 picture in code and checks what a RoomItem makes of it: its texts, the return
// from the action state to rest, and the outline shown while it is selected. The item is given its
// state and its parent before use, loadFrom supplies the picture, and update moves the animation
// on. The outline lives in a layer of its own beside the item in the parent, so its position is
// checked in the parent's coordinates.
void addImage(ItemFrames& f, int delay) {
    auto* img = static_cast<ItemFrameImage*>(f.add(ItemFrames::FRAMETYPE_IMAGE).get());
    img->enabled = true;
    img->fDelay = delay;
}

std::shared_ptr<ItemBitmap> item10x8() {
    auto b = std::make_shared<ItemBitmap>();
    b->width = 10;
    b->height = 8;
    b->colors.resize(1);
    b->colors[0].data[1].rgbReserved = 255;
    // An alpha of 1 is hardly visible but not zero, which tests that the outline treats any
    // non-zero alpha as part of the shape.
    b->colors[0].data[2].rgbReserved = 1;
    iconMaterial m;
    iconMaterialLayer l;
    l.setSize(10, 8);
    std::fill(l.dib.pixels.begin(), l.dib.pixels.end(), std::uint8_t{255});
    l.dib.setPixel(4, 4, 1);
    l.dib.setPixel(0, 0, 2);  // alpha 1: counts as visible
    m.items.push_back(l);
    b->dibMaterials.push_back(m);
    b->indexOnLayout = {-1, -1};
    b->charaBasePos.setXY(5, 8);
    b->retouch([](iconMaterial&) {});
    return b;
}

TEST(RoomItem, TextsWithLineBreaks) {
    auto b = item10x8();
    // Each "<BR>" becomes a line feed, not just the first.
    b->name = "one<BR>two<BR>three";
    b->note = "plain";
    b->authorName = "Author";
    auto r = std::make_shared<RoomItem>();
    r->loadFrom(b);
    EXPECT_EQ(r->itemName, "one\ntwo\nthree");
    EXPECT_EQ(r->itemNote, "plain");
    EXPECT_EQ(r->authorName, "Author");
    EXPECT_EQ(r->eventMaxTime(), 10000);
}

TEST(RoomItem, ActionFallsBackToRest) {
    platform::core::ScopedManualClock clock;
    for (bool loops : {true, false}) {
        auto b = item10x8();
        addImage(*b->frames[0], 1000);
        b->frames[0]->repeated = true;
        addImage(*b->frames[1], 2000);
        addImage(*b->frames[1], 2000);
        b->frames[1]->repeated = loops;
        auto r = std::make_shared<RoomItem>();
        // The state is chosen before loading, so playback starts in the action frames, not at
        // rest.
        r->setCurWhen(ItemBitmap::ICON_WHEN_ACTION);
        r->loadFrom(b);
        r->play();
        int fellBackAt = -1;
        for (int ms = 100; ms <= 14000; ms += 100) {
            // The clock and the item's own update must advance by the same step, or the two
            // measures of time would drift apart.
            clock->advance(100);
            r->update(100);
            if (fellBackAt < 0 && r->curWhen() == 0) fellBackAt = ms;
        }
        // One pass of the action takes 4000 ms. A looping action passes the 10000 ms limit during
        // its third pass and falls back when that pass ends, at 12000; a single one falls back
        // after its first. The tolerance is one step.
        EXPECT_NEAR(fellBackAt, loops ? 12000 : 4000, 100) << loops;
        EXPECT_TRUE(r->hasEventListener());
        EXPECT_FALSE(r->finished());
    }
    auto b = item10x8();
    addImage(*b->frames[2], 100);
    auto rest = std::make_shared<RoomItem>();
    rest->setCurWhen(ItemBitmap::ICON_WHEN_BACK);
    // The fall-back belongs to the action state: this one plays its 100 ms, finishes and stays in
    // state 2.
    rest->loadFrom(b);
    rest->update(200);
    EXPECT_TRUE(rest->finished());
    EXPECT_EQ(rest->curWhen(), 2);
}

TEST(RoomItem, SelectionOutline) {
    auto room = std::make_shared<platform::scene::Sprite>();
    auto b = item10x8();
    addImage(*b->frames[0], 100);
    auto r = std::make_shared<RoomItem>();
    r->forChara = true;
    room->addChild(r);
    r->setX(100);
    r->setY(60);
    r->loadFrom(b);
    ASSERT_NE(r->curBitmap(), nullptr);
    EXPECT_EQ(r->curBitmap()->x(), -5);
    r->setShowSelectedFrame(false);  // not selected: nothing
    r->setShowSelectedFrame(true);
    // Selecting twice must not add a second layer: the room holds the item and one outline.
    r->setShowSelectedFrame(true);
    EXPECT_EQ(room->numChildren(), 2);
    const auto layer = r->selectionLayer();
    // The base point (5, 8) puts the picture's corner at 95, 52 in the room, and the outline
    // starts one pixel further out on each side. Hence also its size of 12 by 10, with picture
    // pixel (4, 4) at (5, 5).
    EXPECT_EQ(layer->x(), 94);
    EXPECT_EQ(layer->y(), 51);
    ASSERT_EQ(layer->numChildren(), 1);
    const auto ring = std::static_pointer_cast<platform::scene::Image>(layer->getChildAt(0));
    const auto& px = ring->texture()->image();
    EXPECT_EQ(px.width, 12);
    EXPECT_EQ(px.height, 10);
    EXPECT_EQ(px.at(5, 5), 0u);           // the opaque pixel (4, 4) is cut out
    EXPECT_EQ(px.at(1, 1), 0u);           // so is the alpha-1 pixel (0, 0)
    EXPECT_EQ(px.at(4, 4), 0xFFFFFFFFu);  // its diagonal neighbour is ring
    EXPECT_EQ(px.at(0, 0), 0xFFFFFFFFu);
    // Three pixels from the nearest visible one, so beyond the one-pixel ring.
    EXPECT_EQ(px.at(8, 8), 0u);
    EXPECT_EQ(ring->color(), RoomItem::kSelectionDark);
    r->setShowSelectedFrame(false);
    EXPECT_EQ(room->numChildren(), 1);
    r->finalize();
}

TEST(RoomItem, SelectionWithoutPictureIsEmpty) {
    auto room = std::make_shared<platform::scene::Sprite>();
    auto r = std::make_shared<RoomItem>();
    room->addChild(r);
    // Without a picture the selection is still recorded and its layer exists, but nothing is drawn
    // in it; finalize clears the selection.
    r->setShowSelectedFrame(true);
    EXPECT_TRUE(r->showSelectedFrame());
    EXPECT_EQ(r->selectionLayer()->numChildren(), 0);
    r->finalize();
    EXPECT_FALSE(r->showSelectedFrame());
}

}  // namespace

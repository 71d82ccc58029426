// Emitters, generated objects and the generator's cap.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"
#include "tambrisk/item/frame/ItemFrameImage.h"
#include "tambrisk/item/frame/ItemFrameOpacity.h"
#include "tambrisk/item/objframe/IconFrameGenerator.h"

namespace {

using tambrisk::item::frame::ItemFrameImage;
using tambrisk::item::frame::ItemFrameOpacity;
using tambrisk::item::frame::ItemFrames;
using namespace tambrisk::item::objframe;

// Drives IconFrameGenerator with hand-made animations and checks when objects appear, move, fade
// and go. Animations are added to a shared ObjFrameCollection, play names one of them, and update
// both creates objects and advances them, reporting each through the fixture's callbacks. Time is
// passed in as milliseconds, so the expected counts can be worked out exactly. Very long image
// delays keep objects alive where a test is not about their end.
void addImage(ItemFrames& f, int material, int delay, bool flip = false) {
    auto* img = static_cast<ItemFrameImage*>(f.add(ItemFrames::FRAMETYPE_IMAGE).get());
    img->enabled = true;
    img->fMaterialIndex = material;
    img->fDelay = delay;
    img->fHFlip = flip;
}

// Add the animations first, then call start(), then play by name. The callbacks hold this
// fixture's address, so it must not be copied or moved once started.
struct Fixture {
    std::shared_ptr<ObjFrameCollection> objs = std::make_shared<ObjFrameCollection>();
    std::shared_ptr<IconFrameGenerator> gen;
    int generated = 0;
    std::vector<std::shared_ptr<GenObj>> deleted;

    std::shared_ptr<ObjFrameCollectionItem> anim(const std::string& name, double amount, bool oneTime) {
        auto a = objs->add();
        a->name = name;
        // The amount is a rate per second for a steady emitter, and the size of the single burst
        // for a one-time one.
        a->genAmount = amount;
        a->genOneTime = oneTime;
        return a;
    }
    void start() {
        gen = std::make_shared<IconFrameGenerator>(objs);
        gen->onObjGenerate = [this](IconFrameGenObj&, const std::shared_ptr<GenObj>&) { ++generated; };
        gen->onObjDelete = [this](IconFrameGenObj&, const std::shared_ptr<GenObj>& o) { deleted.push_back(o); };
    }
};

TEST(IconFrameGenerator, SteadyRateCarriesTime) {
    Fixture f;
    addImage(*f.anim("a", 2.5, false)->frames, 0, 100000);
    f.start();
    f.gen->play("a");
    f.gen->update(1000);
    EXPECT_EQ(f.generated, 2);  // 400 ms each, 200 ms kept
    // The kept 200 ms grows to 300 here and reaches 400 with the next update, which makes the
    // third object. The 200 ms after that are again too little.
    f.gen->update(100);
    EXPECT_EQ(f.generated, 2);
    f.gen->update(100);
    EXPECT_EQ(f.generated, 3);
    f.gen->update(100);
    f.gen->update(100);
    EXPECT_EQ(f.generated, 3);
    // Playing an emitter that is already listed adds no second entry, and stopping an unknown name
    // does nothing.
    f.gen->play("a");
    f.gen->stop("a");
    f.gen->stop("nobody");
    EXPECT_EQ(f.gen->length(), 1);
    f.gen->update(5000);
    EXPECT_EQ(f.generated, 3);  // stopped: nothing new, still listed
    EXPECT_EQ(f.gen->length(), 1);
    EXPECT_EQ(f.gen->objectLength(), 3);
}

TEST(IconFrameGenerator, OneTimeBurstFinishesWithItsObjects) {
    Fixture f;
    // Fractions of a burst are cut off: 3.7 gives three objects and 0.5 gives none.
    addImage(*f.anim("burst", 3.7, true)->frames, 0, 100);
    f.anim("tiny", 0.5, true);
    f.start();
    f.gen->play("burst");
    f.gen->play("tiny");
    f.gen->play("missing");
    f.gen->update(50);
    EXPECT_EQ(f.generated, 3);
    EXPECT_EQ(f.gen->length(), 1);  // "tiny" made nothing and "missing" has no animation
    // The creating update only entered the first frame (one step for one frame): 100 ms to go.
    f.gen->update(40);
    EXPECT_EQ(f.generated, 3);
    EXPECT_EQ(f.gen->objectLength(), 3);
    f.gen->update(60);  // ends exactly: the pass ends, the objects finish
    EXPECT_EQ(f.gen->objectLength(), 0);
    EXPECT_EQ(f.deleted.size(), 3u);
    EXPECT_EQ(f.gen->length(), 0);
    // A finished burst has left the list, so it can be played again and makes three more objects,
    // six in total.
    f.gen->play("burst");
    f.gen->update(1);
    EXPECT_EQ(f.generated, 6);
}

TEST(IconFrameGenerator, CapDropsTheOldestFirst) {
    Fixture f;
    // Two bursts of 125 make 250 objects; 50 of them must go, which leaves the 200 the cap allows.
    addImage(*f.anim("a", 125, true)->frames, 0, 100000);
    addImage(*f.anim("b", 125, true)->frames, 0, 100000);
    f.start();
    f.gen->play("a");
    f.gen->play("b");
    std::vector<std::shared_ptr<GenObj>> order;
    // Replaces the counting callback to record creation order, so the deleted objects can be
    // compared with the oldest 50. Index 0 of the generator is the newest object.
    f.gen->onObjGenerate = [&](IconFrameGenObj&, const std::shared_ptr<GenObj>& o) { order.push_back(o); };
    f.gen->update(10);
    EXPECT_EQ(f.gen->objectLength(), IconFrameGenerator::GENOBJ_MAX);
    ASSERT_EQ(f.deleted.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(f.deleted[i], order[i]);
    EXPECT_EQ(f.gen->getObject(0), order.back());
}

TEST(IconFrameGenerator, PlacementAndMirroredMotion) {
    platform::core::Random::seed(11);
    // A flipped owner mirrors both the start position and the motion; trackFlipDisabled exempts
    // the motion alone, so the third case starts at the mirrored place but still moves right.
    struct Case {
        bool ownerFlip, trackFlipDisabled;
        double xAt1s;  // sign of the position after one second
    } cases[] = {{false, false, 1}, {true, false, -1}, {true, true, 1}};
    for (const auto& c : cases) {
        Fixture f;
        auto a = f.anim("m", 1, true);
        a->genRect = tambrisk::general::Rect(3, 4, 4, 4);  // width 1, height 0: a fixed point
        a->trackXMin = 10;
        a->trackXMax = 20;
        a->trackAddX = 100;
        a->trackFlipDisabled = c.trackFlipDisabled;
        addImage(*a->frames, 0, 100000, true);
        f.start();
        f.gen->ownerHFlip = c.ownerFlip;
        f.gen->play("m");
        f.gen->update(0);
        auto o = f.gen->getObject(0);
        ASSERT_NE(o, nullptr);
        // Mirroring takes column x to -1 - x, so 3 becomes -4, not -3.
        EXPECT_EQ(o->x, c.ownerFlip ? -4 : 3);
        EXPECT_EQ(o->y, 4);
        // The starting speed is drawn from 10 up to but not including 20, and is negative when the
        // motion is mirrored, hence the absolute value.
        EXPECT_GE(std::abs(o->moveX), 10);
        EXPECT_LT(std::abs(o->moveX), 20);
        const double x0 = o->x;
        f.gen->update(1000);
        EXPECT_GT((o->x - x0) * c.xAt1s, 0) << c.ownerFlip << c.trackFlipDisabled;
        // A pull of 100 over one second on top of 10 to 20 gives at least 110, whereas an opposing
        // pull would leave only 80 to 90.
        EXPECT_GT(std::abs(o->moveX), 100);  // the pull goes the same way as the motion
        // The image is flipped itself, so a flipped owner turns it back: two flips cancel out.
        EXPECT_EQ(o->curHFlip(), !c.ownerFlip);
    }
}

TEST(IconFrameGenerator, StillTrackAndImageFlipDisabled) {
    Fixture f;
    auto a = f.anim("s", 1, true);
    // This track type keeps the object in place even though a speed range is set.
    a->trackType = 1;
    a->trackXMin = 50;
    // With the owner's flip kept away from the image, only the image's own flip remains, so
    // curHFlip stays true.
    a->imageFlipDisabled = true;
    addImage(*a->frames, 0, 100000, true);
    f.start();
    f.gen->ownerHFlip = true;
    f.gen->play("s");
    f.gen->update(0);
    auto o = f.gen->getObject(0);
    const double x = o->x;
    f.gen->update(1000);
    EXPECT_EQ(o->x, x);
    EXPECT_TRUE(o->curHFlip());
}

TEST(IconFrameGenerator, FadeToTransparentDeletes) {
    Fixture f;
    auto a = f.anim("fade", 1, true);
    a->freeOnTransparent = true;
    // The opacity frame comes before the image and does not hold the script up: the fade runs on
    // while the image shows. Halfway, at 250 of 500 ms, 255 has fallen to 127.5, cut to 127.
    auto* op = static_cast<ItemFrameOpacity*>(a->frames->add(ItemFrames::FRAMETYPE_OPACITY).get());
    op->enabled = true;
    op->fOpacity = 0;
    op->fOpacityDelay = 500;
    addImage(*a->frames, 0, 100000);
    f.start();
    f.gen->play("fade");
    f.gen->update(0);
    auto o = f.gen->getObject(0);
    f.gen->update(250);
    EXPECT_EQ(o->curAlpha(), 127);
    EXPECT_EQ(f.gen->objectLength(), 1);
    // The image still has most of its 100 seconds left, so reaching alpha 0 is what removes the
    // object. The test's own pointer keeps it readable afterwards.
    f.gen->update(250);
    EXPECT_EQ(o->curAlpha(), 0);
    EXPECT_EQ(f.gen->objectLength(), 0);
}

TEST(GenObj, CarriedTimeAndExactEnds) {
    auto src = std::make_shared<ObjFrameCollectionItem>(nullptr);
    addImage(*src->frames, 0, 100);
    addImage(*src->frames, 1, 100);
    addImage(*src->frames, 2, 100);
    src->frames->repeated = true;
    GenObj o;
    o.source = src;
    o.rewind();
    // An update of zero length is enough to enter the first frame.
    o.update(0);
    EXPECT_EQ(o.lastImageFrame()->materialIndex(), 0);
    o.update(250);  // two frames on, 50 ms left of the third
    EXPECT_EQ(o.lastImageFrame()->materialIndex(), 2);
    EXPECT_EQ(o._delay, 50);
    o.update(50);  // ends exactly: the loop's first frame keeps its whole delay
    EXPECT_EQ(o.lastImageFrame()->materialIndex(), 0);
    EXPECT_EQ(o._delay, 100);
    EXPECT_FALSE(o.finished());
}

}  // namespace

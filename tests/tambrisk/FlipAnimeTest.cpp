/*
 * Checks how a flip animation steps through its frames, loads them, mirrors them and shares or
 * releases their textures. Two separate drivers move time: step sends a frame through the stage to
 * the animations on it, while timers runs only the deferrals of static frames. Playback tests give
 * each frame a texture directly and recognise the shown one by its width. The loading tests go
 * through a fixed wait and then a texture atlas. The last tests copy frames from other animations,
 * frame lists and item scripts, and check that finalizing releases only what the animation made
 * itself.
 */
#include "tambrisk/FlipAnime.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Stage.h"
#include "tambrisk/anime/AnimeFrameList.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/frame/ItemFrameImage.h"

using tambrisk::FlipAnime;
using tambrisk::FlipAnimeFrame;
using tambrisk::game::TextureRegionList;
namespace scene = platform::scene;

namespace {

struct FlipAnimeTest : testing::Test {
    // Time stands still unless a test advances it, which makes the exact remaining delays below
    // repeatable.
    platform::core::ScopedManualClock clock{1000};
    std::shared_ptr<scene::Stage> stage = std::make_shared<scene::Stage>(320, 430);

    void TearDown() override { platform::core::TimerService::main().clear(); }

    // A frame picture w x h of one colour.
    static std::shared_ptr<scene::Texture> picture(int w, int h, std::uint32_t colour = 0xFF00FF00) {
        return scene::Texture::fromImage(platform::core::Image(w, h, colour));
    }
    // Frames get their textures at once, so nothing has to load. The animation is put on the stage
    // because that is how step reaches it.
    std::shared_ptr<FlipAnime> anime(int frames, int delay, bool repeated = false) {
        auto a = std::make_shared<FlipAnime>();
        for (int i = 0; i < frames; ++i) {
            auto f = a->add();
            // The width grows with the index so that shownFrame can work back from the texture to
            // the frame.
            f->texture = picture(10 + i, 10);
            f->delay = delay;
        }
        a->repeated = repeated;
        stage->addChild(a);
        return a;
    }
    // Clock and stage move by the same amount, so both report the same elapsed time.
    void step(double ms) {
        clock->advance(ms);
        stage->advanceTime(ms);
    }
    // Runs due timers without sending a frame through the stage, so a playing animation does not
    // move.
    void timers(double ms) {
        clock->advance(ms);
        platform::core::TimerService::main().pump();
    }
    // Which frame the image shows: frame i's texture is 10 + i wide.
    static int shownFrame(const FlipAnime& a) {
        return a.image() ? static_cast<int>(a.image()->texture()->width()) - 10 : -1;
    }
};

}  // namespace

TEST_F(FlipAnimeTest, SteppingCarriesLeftOverTimeAndPassesOverFramesThatRanOut) {
    auto a = anime(12, 50);
    a->play();
    struct Expect {
        int index, remaining;
    };
    // With 50 ms frames and 70 ms steps, the first step uses up frame 0 and takes 20 from frame 1,
    // leaving 30. The third starts with 10 left, runs 60 over, passes frame 3 whole and leaves 40
    // of frame 4. The fifth runs over by exactly 50, so frame 6 is used up and frame 7 starts with
    // its full 50.
    const std::vector<Expect> steps = {{1, 30}, {2, 10}, {4, 40}, {5, 20}, {7, 50}, {8, 30}, {9, 10}, {11, 40}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        step(70);
        EXPECT_EQ(a->index(), steps[i].index) << "step " << i + 1;
        EXPECT_EQ(a->remainingDelay(), steps[i].remaining) << "step " << i + 1;
        EXPECT_EQ(shownFrame(*a), steps[i].index);
        EXPECT_FALSE(a->finished());
    }
    // Frame 11 has 40 ms left, so another 70 passes the end; the index stays on the last frame
    // instead of going one beyond it.
    step(70);  // the ninth step ends the run on the last frame
    EXPECT_TRUE(a->finished());
    EXPECT_FALSE(a->playing());
    EXPECT_EQ(shownFrame(*a), 11);
    step(70);
    EXPECT_EQ(a->index(), 11);
}

TEST_F(FlipAnimeTest, ALongGapCountsAsOneSecondAndLoopsCountTheirRounds) {
    auto a = anime(20, 100, true);
    a->play();
    // Of the 5000 ms only 1000 count, which is exactly ten frames of 100. Uncapped, the step would
    // have gone through two and a half rounds of 2000 ms.
    step(5000);
    EXPECT_EQ(a->index(), 10);
    EXPECT_EQ(a->remainingDelay(), 100);
    EXPECT_EQ(a->playCount, 0);
    // This completes the first 2000 ms, so the index wraps to 0 and playCount rises in the same
    // step.
    step(1000);
    EXPECT_EQ(a->index(), 0);
    EXPECT_EQ(a->playCount, 1);
    step(2000);  // capped again: half a round
    EXPECT_EQ(a->index(), 10);
    EXPECT_EQ(a->playCount, 1);
    EXPECT_FALSE(a->finished());
}

// In a loop of zero delays no frame uses up any elapsed time, so a step that runs until the time
// is spent would not return. Reaching the last line is the real check.
TEST_F(FlipAnimeTest, FramesOfNoTimeDoNotHangTheStep) {
    auto a = anime(3, 0, true);
    a->play();
    step(16);
    step(16);
    EXPECT_TRUE(a->playing());
}

// Each play is one run to the end, stepped by the one per-frame listener the animation keeps;
// a stopped animation stands still until it is played again.
TEST_F(FlipAnimeTest, EveryPlayRunsToItsEndOnceOnTheSameListener) {
    auto a = anime(3, 50);
    a->autoHide = true;
    int ends = 0;
    // The end of a run is seen through autoHide: this listener finds the animation hidden, counts
    // one end and shows it again for the next run.
    a->addEventListener(scene::SceneEvent::ENTER_FRAME, [&](platform::core::Event&) {
        if (!a->visible()) {
            ++ends;
            a->setVisible(true);
        }
    });
    for (int run = 1; run <= 3; ++run) {
        a->play();
        // One listener is the test's, the other the animation's own. If play added another each
        // time, the count would grow with every run and the frames would be stepped more than
        // once.
        EXPECT_EQ(a->listenerCount(), 2u) << "run " << run;
        // The run takes 3 steps; the rest give the test's listener a frame in which to see the
        // hidden animation, and would expose a second end.
        for (int i = 0; i < 10; ++i) step(50);
        EXPECT_TRUE(a->finished());
        EXPECT_EQ(ends, run);
    }
    a->play();
    step(50);
    a->stop();
    // Long enough to finish the run if stop had left it going.
    step(500);
    EXPECT_EQ(a->index(), 1);
    EXPECT_FALSE(a->finished());
    // Playing after a stop starts over at frame 0 with a fresh delay. The 500 ms spent stopped are
    // not charged to it, or the next step would go beyond frame 1.
    a->play();
    EXPECT_EQ(a->index(), 0);
    step(70);
    EXPECT_EQ(a->index(), 1);
    EXPECT_EQ(a->listenerCount(), 2u);
}

TEST_F(FlipAnimeTest, PlayWithoutFramesDoesNothing) {
    auto a = std::make_shared<FlipAnime>();
    a->play();
    EXPECT_FALSE(a->playing());
    // An index out of range gives null, so callers must check before using the frame.
    EXPECT_EQ(a->getFrame(0), nullptr);
}

TEST_F(FlipAnimeTest, AutoHideAndAutoRemoveAtTheEndOfARun) {
    auto hidden = anime(2, 50);
    hidden->autoHide = true;
    auto removed = anime(2, 50);
    removed->autoRemove = true;
    hidden->play();
    removed->play();
    // Both runs last 100 ms, so this one step ends them; one animation leaves the stage while the
    // stage is sending out the frame.
    step(200);
    EXPECT_FALSE(hidden->visible());
    EXPECT_EQ(hidden->parent(), stage);
    EXPECT_EQ(removed->parent(), nullptr);
    // The test's own pointer keeps the removed animation alive, so it can be seen to be disposed
    // and without frames.
    EXPECT_TRUE(removed->isDisposed());
    EXPECT_EQ(removed->length(), 0);
    // play does not show a hidden animation again.
    hidden->play();
    EXPECT_FALSE(hidden->visible());
}

TEST_F(FlipAnimeTest, MirroredFramesCoverTheMirrorPlace) {
    auto a = std::make_shared<FlipAnime>();
    auto f = a->add();
    f->bitmapData = std::make_shared<platform::canvas::BitmapData>(40, 8, true, 0xFFFF0000);
    // One pixel of another colour at the left edge shows which way round the picture is.
    f->bitmapData->setPixel32(0, 0, 0xFF0000FF);
    f->texture = scene::Texture::fromImage(f->bitmapData->image());
    f->x = 5;
    f->y = 3;
    f->delay = 100;
    stage->addChild(a);
    a->setHflip(true);  // while stopped: nothing shown changes
    EXPECT_EQ(a->image(), nullptr);
    a->play();
    ASSERT_NE(a->image(), nullptr);
    // Mirroring about the animation's origin turns the span 5 to 45 into -45 to -5, so x is -(5 +
    // 40); y is not affected.
    EXPECT_DOUBLE_EQ(a->image()->x(), -45);
    EXPECT_DOUBLE_EQ(a->image()->y(), 3);
    EXPECT_EQ(a->image()->texture()->pixelAt(39, 0), 0xFF0000FFu);  // the picture flipped
    a->setHflip(false);                                             // while playing: shown again at once
    EXPECT_DOUBLE_EQ(a->image()->x(), 5);
    a->stop();
    // On a stopped animation the new direction is stored but the image stays as it was.
    a->setHflip(true);
    EXPECT_DOUBLE_EQ(a->image()->x(), 5);
    a->setIndex(0);  // the same index: no change
    EXPECT_DOUBLE_EQ(a->image()->x(), 5);
    a->finalize();
}

TEST_F(FlipAnimeTest, StaticFrameWaitsFiftyMillisecondsThenForTheAtlas) {
    auto list = std::make_shared<TextureRegionList>();
    // The atlas region is the requested name with the frame's index added: "Great" and frame 0
    // give "Great_0".
    list->addBitmapData(std::make_shared<platform::canvas::BitmapData>(30, 20, true, 0xFFFF00FF), "Great_0");
    int calls = 0;
    auto a = FlipAnime::createStatic("gameimg/dolvek_great.png", 12.9, -15.5, false, true, false, list, "Great");
    a->onFileLoaded = [&](FlipAnime&, FlipAnimeFrame&) { ++calls; };
    // The offsets are cut toward zero, 12.9 to 12 and -15.5 to -15, not rounded down.
    auto frame = a->getFrame(0);
    EXPECT_EQ(frame->x, 12);
    EXPECT_EQ(frame->y, -15);
    EXPECT_EQ(frame->delay, 1000);
    EXPECT_EQ(frame->url(), "/gameimg/dolvek_great.png");
    EXPECT_TRUE(a->loading());
    // 49 ms and then 1 pins the deferral to exactly fifty.
    timers(49);
    EXPECT_TRUE(a->loading());
    timers(1);
    // loading covers the deferral only: it is false here although the frame still has no texture,
    // so use onFileLoaded to learn when there is one.
    EXPECT_FALSE(a->loading());
    EXPECT_EQ(frame->url(), "");
    EXPECT_EQ(frame->texture, nullptr);  // until the atlas says "loaded"
    EXPECT_EQ(calls, 0);
    list->createTextureAtlas();
    EXPECT_EQ(frame->texture, list->textureAtlas->getTexture("Great_0"));
    EXPECT_EQ(calls, 1);
    list->createTextureAtlas();  // the frame listened once
    EXPECT_EQ(calls, 1);
    a->finalize();
    // The atlas belongs to the list and can serve other animations, so finalize must leave its
    // texture alone.
    EXPECT_FALSE(list->textureAtlas->texture()->disposed());
}

TEST_F(FlipAnimeTest, AFrameFinalizedWhileWaitingRunsNoCallback) {
    auto list = std::make_shared<TextureRegionList>();
    int calls = 0;
    auto inDeferral = FlipAnime::createStatic("a.png", 0, 0, false, true, false, list, "A");
    inDeferral->getFrame(0)->onFileLoaded = [&](FlipAnimeFrame&) { ++calls; };
    auto waiting = FlipAnime::createStatic("b.png", 0, 0, false, true, false, list, "B");
    waiting->getFrame(0)->onFileLoaded = [&](FlipAnimeFrame&) { ++calls; };
    // At 20 ms both are still in their deferral, so finalizing the first has to cancel a pending
    // timer.
    timers(20);
    inDeferral->finalize();
    // At 60 ms the second is past its deferral and waits for the atlas, so finalizing it has to
    // end that wait instead; building the atlas afterwards shows whether it did.
    timers(40);
    waiting->finalize();
    list->createTextureAtlas();
    EXPECT_EQ(calls, 0);

    // Without an atlas the callbacks run when the deferral ends.
    auto plain = FlipAnime::createStatic("c.png");
    plain->getFrame(0)->onFileLoaded = [&](FlipAnimeFrame&) { ++calls; };
    timers(50);
    EXPECT_EQ(calls, 1);
    plain->finalize();
}

TEST_F(FlipAnimeTest, CopiesShareTexturesAndFinalizingThemLeavesTheSourceIntact) {
    auto source = anime(3, 40);
    source->autoHide = true;
    source->setTouchable(false);
    auto copy = std::make_shared<FlipAnime>();
    copy->loadFrom(*source);
    EXPECT_EQ(copy->length(), 3);
    EXPECT_TRUE(copy->autoHide);
    // The same texture object, not an equal copy, which is why the finalize calls below matter to
    // the source.
    EXPECT_EQ(copy->getFrame(1)->texture, source->getFrame(1)->texture);
    EXPECT_EQ(copy->getFrame(2)->delay, 40);
    auto twin = source->clone();
    EXPECT_FALSE(twin->touchable());
    copy->finalize();
    twin->finalize();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(source->getFrame(i)->texture->disposed());

    // remove takes the frame out and its image with it; clear finalizes the rest.
    source->play();
    // Frame 0 is the one being shown, so its image has to go as well; the later frames move down
    // by one.
    source->remove(0);
    EXPECT_EQ(source->image(), nullptr);
    EXPECT_EQ(source->length(), 2);
    EXPECT_EQ(source->indexOf(source->getFrame(1).get()), 1);
    source->finalize();
}

TEST_F(FlipAnimeTest, FramesFromAnAnimationFileListHaveTexturesOfTheirOwn) {
    tambrisk::anime::AnimeFrameList list;
    for (int i = 0; i < 2; ++i) {
        auto f = list.addFrame();
        f->setBitmapData(std::make_shared<platform::core::Image>(6 + i, 4, 0xFF123456));
        f->offsetX = -3;
        f->offsetY = 2 * i;
        f->delay = 80;
    }
    // A repeat count of 0 means without end and turns repeated on; the count of 2 further down
    // turns it off.
    list.setRepeatCount(0);
    // Starting with three frames shows that loading replaces them: the result has two, not five.
    auto a = anime(3, 10);
    a->loadFromAnimeFrames(list);
    ASSERT_EQ(a->length(), 2);
    EXPECT_TRUE(a->repeated);
    EXPECT_EQ(a->getFrame(1)->x, -3);
    EXPECT_EQ(a->getFrame(1)->y, 2);
    EXPECT_EQ(a->getFrame(1)->delay, 80);
    EXPECT_DOUBLE_EQ(a->getFrame(1)->width(), 7);
    // Holding the texture lets the test see it disposed after its frame has been replaced.
    const auto texture = a->getFrame(1)->texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelAt(0, 0), 0xFF123456u);
    // The frame shares the list frame's picture rather than copying it.
    EXPECT_EQ(&a->getFrame(1)->bitmapData->image(), list.getFrame(1)->bitmapData().get());
    list.setRepeatCount(2);
    a->loadFromAnimeFrames(list);
    EXPECT_FALSE(a->repeated);
    EXPECT_TRUE(texture->disposed());  // the replaced frames released what they made
    a->finalize();
    // ... and leaves the picture to its owner.
    EXPECT_EQ(list.getFrame(1)->bitmapData()->width, 7);
    EXPECT_EQ(list.getFrame(1)->bitmapData()->at(0, 0), 0xFF123456u);
}

TEST_F(FlipAnimeTest, FramesFromAnItemScriptTakeOnlyItsImageEntries) {
    tambrisk::item::ItemBitmap item;
    item.loadFromBitmapData(platform::core::Image(5, 3, 0xFFFF0000));
    // The anchor is subtracted from the picture's position, so (2, 3) gives each frame an offset
    // of (-2, -3).
    item.charaBasePos = tambrisk::general::IntPoint(2, 3);
    auto& script = *item.frames[0];
    using tambrisk::item::frame::ItemFrames;
    auto first = std::dynamic_pointer_cast<tambrisk::item::frame::ItemFrameImage>(
        script.add(ItemFrames::FRAMETYPE_IMAGE));
    ASSERT_NE(first, nullptr);
    first->fDelay = 120;
    script.add(ItemFrames::FRAMETYPE_IMAGE + 1);  // another type: passed over
    script.add(ItemFrames::FRAMETYPE_IMAGE);
    script.repeatCount = 0;
    auto a = anime(1, 10);
    a->loadFromItem(item);
    // Three entries give two frames, so from the skipped entry on, a frame's index differs from
    // its index in the script.
    ASSERT_EQ(a->length(), 2);
    EXPECT_TRUE(a->repeated);
    EXPECT_EQ(a->getFrame(0)->delay, 120);
    EXPECT_EQ(a->getFrame(0)->x, -2);
    EXPECT_EQ(a->getFrame(1)->y, -3);
    ASSERT_NE(a->getFrame(0)->texture, nullptr);
    EXPECT_DOUBLE_EQ(a->getFrame(0)->texture->width(), 5);
    const auto material = item.getMaterial(0, first->materialIndex());
    ASSERT_NE(material, nullptr);
    // Comparing addresses proves that the pixels are shared with the item; after finalize they
    // must still be whole.
    EXPECT_EQ(&a->getFrame(0)->bitmapData->image(), material.get());
    a->finalize();
    EXPECT_EQ(material->width, 5);
    EXPECT_EQ(material->at(0, 0), 0xFFFF0000u);
}

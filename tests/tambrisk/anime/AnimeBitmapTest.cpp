// The item player's timeline: carried time, passes, holds, jumps, fades and the end of a run.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Clock.h"
#include "tambrisk/anime/AnimeBitmap.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskEventTypes.h"
#include "tambrisk/item/frame/ItemFrameGenerate.h"
#include "tambrisk/item/frame/ItemFrameImage.h"
#include "tambrisk/item/frame/ItemFrameJump.h"
#include "tambrisk/item/frame/ItemFrameLabel.h"
#include "tambrisk/item/frame/ItemFrameMessage.h"

namespace {

using tambrisk::anime::AnimeBitmap;
using tambrisk::item::ItemBitmap;
using namespace tambrisk::item::frame;

// Counts calls of the protected hook, which a test cannot see otherwise. The FINISH event is
// counted separately in Playing, so each of the two ways of reporting an end can be checked.
class CountingPlayer : public AnimeBitmap {
public:
    int finishedHooks = 0;

protected:
    void onPlayFinished() override { ++finishedHooks; }
};

// Builds an item's script frame by frame. The helpers append in call order and enable each frame
// they add, so the order of calls in a test is the order of play.
struct Script {
    std::shared_ptr<ItemBitmap> item = std::make_shared<ItemBitmap>();
    ItemFrames& at(int state) { return *item->frames[static_cast<std::size_t>(state)]; }

    // The frame is returned by reference so that a caller can still change it, as in image(f, 1,
    // 100).enabled = false for a frame that is to be skipped.
    static ItemFrame& image(ItemFrames& f, int material, int delay) {
        auto* img = static_cast<ItemFrameImage*>(f.add(ItemFrames::FRAMETYPE_IMAGE).get());
        img->enabled = true;
        img->fMaterialIndex = material;
        img->fDelay = delay;
        return *img;
    }
    static ItemFrame& plain(ItemFrames& f, int type) {
        auto& fr = *f.add(type);
        fr.enabled = true;
        return fr;
    }
    static void label(ItemFrames& f, const std::string& name) {
        static_cast<ItemFrameLabel&>(plain(f, ItemFrames::FRAMETYPE_LABEL)).fName = name;
    }
};

// A player already running on one state of an item. The listener captures this, so a Playing must
// stay where it was built: a copy would share the player but leave the events counted in the first
// object.
struct Playing {
    std::shared_ptr<CountingPlayer> player = std::make_shared<CountingPlayer>();
    int events = 0;
    explicit Playing(const std::shared_ptr<ItemBitmap>& item, int state = 0) {
        // The listener goes on before the script is loaded and played, so that a FINISH sent
        // during the start would be counted too.
        player->addEventListener(tambrisk::game::TambriskEventTypes::FINISH,
                                 [this](platform::core::Event&) { ++events; });
        // Setting the state and playing each take 1 ms of the first frame. The tests reckon with
        // these 2 ms: a 100 ms frame ends after 98 ms of updates.
        player->setCurWhen(state);
        player->loadFrom(item);
        player->play();
    }
    // Gives -1 while no image frame has been shown, which no test uses as a material index.
    int shown() const { return player->lastImageFrame() ? player->lastImageFrame()->materialIndex() : -1; }
};

// The 500 ms frame is used up as 2 ms at the start, 497 ms and 1 ms, so the end falls exactly on
// the second update. The 1000 ms after it must neither report the end again nor take the picture
// away.
TEST(AnimeBitmap, SingleFrameRunEndsOnce) {
    Script s;
    Script::image(s.at(0), 3, 500);
    Playing r(s.item);
    EXPECT_EQ(r.player->curBitmapIndex(), 3);
    r.player->update(497);  // play() stepped 1 ms, its one-image start 1 ms more
    EXPECT_FALSE(r.player->finished());
    r.player->update(1);
    EXPECT_TRUE(r.player->finished());
    r.player->update(1000);
    EXPECT_EQ(r.player->finishedHooks, 1);
    EXPECT_EQ(r.events, 1);
    EXPECT_EQ(r.player->playCount(), 1);
    EXPECT_EQ(r.shown(), 3);
}

TEST(AnimeBitmap, RepeatCountGivesPasses) {
    // A repeat count of 2 means two passes after the first, so playCount() is 3 and the run ends
    // at 300 ms. A count of 0 repeats without end: 2000 ms of updates bring no event.
    for (int count : {2, 0}) {
        Script s;
        Script::image(s.at(0), 0, 100);
        s.at(0).repeated = true;
        s.at(0).repeatCount = count;
        Playing r(s.item);
        for (int i = 0; i < 20; ++i) r.player->update(100);
        EXPECT_EQ(r.events, count == 2 ? 1 : 0);
        if (count == 2) {
            EXPECT_EQ(r.player->playCount(), 3);
        }
    }
}

// One pass is 2 x 1500 = 3000 ms. The 10000 ms limit runs out inside the fourth pass, which is
// still played to its end at 12000 ms. In state 0 the same limit ends nothing within 20 s.
TEST(AnimeBitmap, ActionTimeLimitEndsAtAPassEnd) {
    platform::core::ScopedManualClock clock(1000);
    Script s;
    for (int state : {0, 1}) {
        Script::image(s.at(state), 0, 1500);
        Script::image(s.at(state), 1, 1500);
        s.at(state).repeated = true;
    }
    for (int state : {1, 0}) {
        Playing r(s.item, state);
        r.player->setEventMaxTime(10000);
        r.player->play();  // restarts the limit's clock
        int endedAt = -1;
        for (int ms = 0; ms < 20000; ms += 100) {
            // The limit is measured on the clock and the frames on the update's argument, so both
            // must move by the same 100 ms.
            clock->advance(100);
            r.player->update(100);
            if (r.player->finished() && endedAt < 0) endedAt = ms + 100;
        }
        if (state == 1) {
            EXPECT_NEAR(endedAt, 12000, 100);
        } else {
            EXPECT_EQ(endedAt, -1);
        }
    }
}

TEST(AnimeBitmap, CarriedTimeAndExactEnds) {
    Script s;
    for (int i = 0; i < 5; ++i) Script::image(s.at(0), i, 100);
    Playing r(s.item);
    r.player->update(98);  // frame 0 (1 ms of it taken by the state change, 1 by play) ends exactly
    EXPECT_EQ(r.shown(), 1);
    EXPECT_EQ(r.player->frameDelay(), 100);
    // 250 ms pass through frames 1 and 2, which take 200, and the remaining 50 are charged to
    // frame 3. That leaves 50 of its 100 ms, which is what frameDelay() reports.
    r.player->update(250);
    EXPECT_EQ(r.shown(), 3);
    EXPECT_EQ(r.player->frameDelay(), 50);
}

// Disabled frames take no time, so a pass lasts as long as its enabled images. Time left over when
// such frames close a pass must go into the next pass once, neither lost nor charged twice.
TEST(AnimeBitmap, TimeCarriedPastDisabledLastFramesCountsOnce) {
    {
        Script s;
        Script::image(s.at(0), 0, 100);
        Script::image(s.at(0), 1, 100).enabled = false;
        Script::image(s.at(0), 2, 100).enabled = false;
        s.at(0).repeated = true;
        Playing r(s.item);
        r.player->update(148);  // 150 ms in all: A's second pass is 50 ms old
        EXPECT_EQ(r.shown(), 0);
        EXPECT_EQ(r.player->playCount(), 1);
        EXPECT_EQ(r.player->frameDelay(), 50);
    }
    // 60 s of a 200 ms pass, whatever the tick: 300 passes.
    for (int tick : {1, 7, 16, 33, 50, 70, 99}) {
        SCOPED_TRACE(tick);
        Script s;
        Script::image(s.at(0), 0, 100);
        Script::image(s.at(0), 1, 100);
        Script::image(s.at(0), 2, 100).enabled = false;
        s.at(0).repeated = true;
        Playing r(s.item);
        // The count starts at 2 for the time the start has taken, and the last tick is cut so that
        // the sum is exactly 60000. With a tick of 16, 3749 full ticks reach 59986 and the last
        // one is 14.
        for (int elapsed = 2; elapsed < 60000; elapsed += tick) r.player->update(std::min(tick, 60000 - elapsed));
        EXPECT_EQ(r.player->playCount(), 300);
    }
}

// An exit frame ends the run and counts the pass, but calls no hook and sends no event. The
// restart time then rewinds the script, and the next update shows frame 0 again.
TEST(AnimeBitmap, ExitThenRestart) {
    Script s;
    Script::image(s.at(0), 0, 100);
    Script::plain(s.at(0), ItemFrames::FRAMETYPE_EXIT);
    Script::image(s.at(0), 1, 100);
    Playing r(s.item);
    r.player->setRestartTime(500);
    r.player->update(99);
    EXPECT_TRUE(r.player->finished());
    EXPECT_EQ(r.player->finishedHooks, 0);
    EXPECT_EQ(r.events, 0);
    EXPECT_EQ(r.player->playCount(), 1);
    r.player->update(400);
    EXPECT_TRUE(r.player->finished());
    r.player->update(100);  // 500 ms of ticks: rewound
    EXPECT_FALSE(r.player->finished());
    r.player->update(1);
    EXPECT_EQ(r.shown(), 0);
}

TEST(AnimeBitmap, BreakResumesAtRepeatIndex) {
    Script s;
    Script::image(s.at(0), 0, 100);
    Script::image(s.at(0), 1, 100);
    Script::plain(s.at(0), ItemFrames::FRAMETYPE_BREAK);
    Script::image(s.at(0), 9, 100);
    s.at(0).repeated = true;
    s.at(0).repeatIndex = 1;
    Playing r(s.item);
    r.player->update(99);
    EXPECT_EQ(r.shown(), 1);
    r.player->update(100);
    EXPECT_EQ(r.shown(), 1);  // the break ended the pass; frame 9 is never shown
    // Frame 1 is shown before and after the break, so the picture alone cannot tell whether a pass
    // ended. The pass count does.
    EXPECT_EQ(r.player->playCount(), 1);
}

// None of the three frames is given a delay and the jump leads back to the label, so following the
// script would never use up time. The test passes by play() and every update returning.
TEST(AnimeBitmap, TimelessLoopCannotHang) {
    Script s;
    Script::label(s.at(0), "back");
    Script::plain(s.at(0), ItemFrames::FRAMETYPE_MARK);
    static_cast<ItemFrameJump&>(Script::plain(s.at(0), ItemFrames::FRAMETYPE_JUMP)).fJumpTo = "back";
    Playing r(s.item);
    for (int i = 0; i < 5; ++i) r.player->update(16);
    EXPECT_FALSE(r.player->finished());
}

// A and B make an idle loop of 200 ms behind the 2000 ms message. Four updates of 100 ms show B,
// A, B, A, and 1600 ms more complete the hold. The test picks no option, yet play goes on at the
// label of option 0.
TEST(AnimeBitmap, HoldWithIdleAnimationThenChoice) {
    Script s;
    auto& f = s.at(0);
    Script::plain(f, ItemFrames::FRAMETYPE_REPEATPOINT);
    Script::image(f, 1, 100);  // A
    Script::image(f, 2, 100);  // B
    auto& msg = static_cast<ItemFrameMessage&>(Script::plain(f, ItemFrames::FRAMETYPE_MESSAGE));
    msg.fDelay = 2000;
    msg.optionMenus()->add(0)->jumpTo = "back";
    Script::image(f, 7, 100);
    Script::label(f, "back");
    Script::image(f, 8, 100);
    Playing r(s.item);
    r.player->update(99);
    r.player->update(100);  // B ends: the message begins its hold, the idle loop starts at A
    EXPECT_TRUE(r.player->waitMessage());
    EXPECT_EQ(r.shown(), 1);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        r.player->update(100);
        seen.push_back(r.shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 2, 1}));
    r.player->update(1600);
    EXPECT_FALSE(r.player->waitMessage());
    r.player->update(1);
    EXPECT_EQ(r.shown(), 8);  // went on at the label, past frame 7
}

TEST(AnimeBitmap, HoldWithoutRepeatPointKeepsThePicture) {
    Script s;
    Script::image(s.at(0), 4, 100);
    Script::plain(s.at(0), ItemFrames::FRAMETYPE_SELECT);
    Playing r(s.item);
    r.player->update(98);
    EXPECT_TRUE(r.player->waitMessage());
    r.player->setOpacity(0, 1000);
    r.player->update(500);
    // Half of the 1000 ms fade from full opacity, 255, leaves 127.5, which reads as 127.
    EXPECT_EQ(r.player->curAlpha(), 127);  // fades run during a hold
    // A select frame's hold does not run out with time: only the fade reaches its end here.
    r.player->update(100000);
    EXPECT_TRUE(r.player->waitMessage());
    EXPECT_EQ(r.player->curAlpha(), 0);
    EXPECT_EQ(r.shown(), 4);
    // A duration of 0 sets the opacity at once, without an update in between.
    r.player->setOpacity(100, 0);
    EXPECT_EQ(r.player->curAlpha(), 100);
}

TEST(AnimeBitmap, PauseStateChangeAndEmptyState) {
    Script s;
    Script::image(s.at(0), 0, 100);
    Script::image(s.at(0), 1, 100);
    Playing r(s.item);
    auto overlay = std::make_shared<tambrisk::game::ScrBase>();
    tambrisk::game::GameScreen::scrBase = overlay;
    overlay->setPaused(true);
    r.player->update(5000);
    EXPECT_EQ(r.shown(), 0);
    overlay->setPaused(false);
    // The overlay is a global, so it is taken out again before other tests run. The 5000 ms during
    // the pause were dropped, not saved up: the next 98 ms end frame 0 as usual.
    tambrisk::game::GameScreen::scrBase.reset();
    r.player->update(98);
    EXPECT_EQ(r.shown(), 1);
    r.player->setCurWhen(0);  // same state: restarts its script
    EXPECT_EQ(r.shown(), 0);
    r.player->setCurWhen(2);  // no frames: material 0, never steps
    EXPECT_EQ(r.player->curBitmapIndex(), 0);
    r.player->update(100000);
    EXPECT_FALSE(r.player->finished());
    EXPECT_TRUE(r.player->hasEventListener());
    r.player->play();
    r.player->stop();
    EXPECT_FALSE(r.player->hasEventListener());
}

// The generated objects' own frame lasts 100000 ms, so they cannot run out during the test. When
// they vanish, it is because the run that generated them has ended.
TEST(AnimeBitmap, GeneratedObjectsGetContainersAndGoWithTheRun) {
    Script s;
    auto anim = s.item->objFrames->add();
    anim->name = "spark";
    anim->genAmount = 2;
    anim->genOneTime = true;
    Script::image(*anim->frames, 0, 100000);
    static_cast<ItemFrameGenerate&>(Script::plain(s.at(0), ItemFrames::FRAMETYPE_GENERATE)).setObjName("spark");
    Script::image(s.at(0), 0, 300);
    Playing r(s.item);
    ASSERT_NE(r.player->generator(), nullptr);
    EXPECT_EQ(r.player->numChildren(), 2);
    r.player->update(300);  // the run ends; the generator goes at the next update
    EXPECT_TRUE(r.player->finished());
    r.player->update(1);
    EXPECT_EQ(r.player->generator(), nullptr);
    EXPECT_EQ(r.player->numChildren(), 0);
    r.player->finalize();
}

}  // namespace

/*
 * Covers what emitters share and the flip-book and smoke emitters built on it. The base ages its
 * images and drops the ended ones, while flip-book copies and smoke puffs go back to a pool and
 * are used again. Time reaches them by three ways, the tween manager, the stage's per-frame event
 * and the emitter's update, and a frame here runs them in that order. The last test hands emitters
 * to a cache, which updates them itself and pools the finished ones by name.
 */
#include "tambrisk/game/particle/Particle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "platform/system/Paths.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Stage.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/FlipAnime.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/particle/ParticleCache.h"
#include "tambrisk/game/particle/ParticleFlipAnime.h"
#include "tambrisk/game/particle/ParticleSmoke.h"
#include "tambrisk/general/AppPictures.h"

using namespace tambrisk::game::particle;
using tambrisk::FlipAnime;
namespace scene = platform::scene;
namespace tw = platform::tween;

namespace {

struct ParticleTest : testing::Test {
    platform::core::ScopedManualClock clock{1000};
    std::shared_ptr<scene::Stage> stage = std::make_shared<scene::Stage>(320, 430);
    std::shared_ptr<scene::Sprite> room = std::make_shared<scene::Sprite>();

    void SetUp() override {
        stage->addChild(room);
        platform::core::Random::seed(7);
        platform::system::Paths::setDataDir(std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets");
        // The smoke's texture region is shared by all smoke emitters, so it is cleared before and
        // after each test; a list left over from one test would change the texture in the next.
        ParticleSmoke::setTextureRegion(nullptr);
    }
    void TearDown() override {
        // The main tween manager is shared as well, so tweens still running must not reach into
        // the next test.
        tw::TweenManager::main().killAll();
        ParticleSmoke::setTextureRegion(nullptr);
        platform::system::Paths::setDataDir({});
        platform::core::Random::unseed();
    }
    // One frame of the program: the clock, the tweens, the per-frame event, then the emitter.
    void frame(Particle& emitter, int ms) {
        clock->advance(ms);
        tw::TweenManager::main().advance(ms / 1000.0);
        // Flip-book copies hold a per-frame listener, so their animation gets its time here and
        // not from the emitter's update.
        stage->advanceTime(ms);
        // Coming last, the emitter makes images whose tweens start with the following frame.
        emitter.update(ms);
    }
    // The hit mark: twelve frames of 50 ms.
    static std::shared_ptr<FlipAnime> hitMark() {
        auto a = std::make_shared<FlipAnime>();
        for (int i = 0; i < 12; ++i) {
            auto f = a->add();
            f->texture = scene::Texture::fromImage(platform::core::Image(8, 8, 0xFFFF0000));
            f->delay = 50;
        }
        return a;
    }
};

// A base emitter that keeps one image per step for a fixed life.
struct Blink : scene::Sprite, ParticleImage {
    // Milliseconds of life still to go; it may drop below zero, as a step can be longer than what
    // is left.
    int left;
    explicit Blink(int life) : left(life) {}
    void update(int dt) override { left -= dt; }
    [[nodiscard]] bool particleFinished() const override { return left <= 0; }
    // The base calls this when it drops an image, so leaving the parent here is what empties the
    // room.
    void finalize() override { removeFromParent(); }
    std::shared_ptr<scene::DisplayObject> displayObject() override { return self(); }
};
struct Blinker : Particle {
    using Particle::Particle;
    int made = 0;
    void generateImage() override {
        auto b = std::make_shared<Blink>(250);
        // Being in images lets the base age the blink and notice its end; being a child of the
        // container only puts it on the screen. It needs both.
        images.push_back(b);
        container()->addChild(b);
        ++made;
    }
};

}  // namespace

TEST_F(ParticleTest, BaseGeneratesInsideTheWindowAndFinishesWhenDrained) {
    auto emitter = std::make_shared<Blinker>(room);
    emitter->generateTime = 300;
    int before = 0;
    emitter->onBeforeGenerate = [&](Particle&) { ++before; };
    emitter->update(100);  // not playing: nothing
    EXPECT_EQ(emitter->elapsed(), 0);
    emitter->play();
    for (int i = 0; i < 3; ++i) emitter->update(100);
    EXPECT_EQ(before, 2);  // at 100 and 200; 300 is outside the window
    EXPECT_EQ(emitter->made, 2);
    EXPECT_FALSE(emitter->finished);  // the image of 200 still lives
    // An image ages already in the step that makes it. The one from 100 goes 250, 150, 50, -50 and
    // is gone at 300, while the one from 200 still has 50 left and ends at 400.
    EXPECT_EQ(room->numChildren(), 1);
    emitter->update(100);
    EXPECT_TRUE(emitter->finished);
    EXPECT_EQ(room->numChildren(), 0);

    // rewind clears the clock and both flags and takes the images out.
    emitter->rewind();
    emitter->play();
    emitter->update(50);
    EXPECT_EQ(room->numChildren(), 1);
    emitter->pause();
    emitter->update(500);
    // The 500 ms passed while paused are not counted, so a later play would go on from 50.
    EXPECT_EQ(emitter->elapsed(), 50);
    emitter->rewind();
    EXPECT_EQ(room->numChildren(), 0);
    EXPECT_FALSE(emitter->playing);
}

TEST_F(ParticleTest, FlipBookEmitterWithoutPositionsFinishesAtOnce) {
    auto emitter = std::make_shared<ParticleFlipAnime>(room);
    emitter->source = hitMark();
    emitter->play();
    // The source has frames, but with no position there is no copy to wait for, so the first step
    // ends the run.
    frame(*emitter, 16);
    EXPECT_TRUE(emitter->finished);
}

TEST_F(ParticleTest, HitMarksArePlacedTogetherAndPooledWhenTheirAnimationEnds) {
    auto emitter = std::make_shared<ParticleFlipAnime>(room);
    emitter->source = hitMark();
    emitter->alpha = 0.5;
    emitter->prepareCache(2);
    // Keeping the first pooled copy lets the test follow one object through being placed, pooled
    // and placed again.
    const auto first = emitter->idleCopies().front();
    // A pooled copy has its image and its per-frame listener from the start and keeps them.
    const auto firstImage = first->image();
    ASSERT_TRUE(firstImage);
    EXPECT_EQ(first->listenerCount(), 1u);
    EXPECT_FALSE(first->playing());
    emitter->addPosition(10, 20);
    emitter->addPosition(30, 40);
    emitter->addPosition(50, 60);  // one more than the pool: a new copy
    int before = 0;
    emitter->onBeforeGenerate = [&](Particle&) { ++before; };
    emitter->play();
    frame(*emitter, 16);
    ASSERT_EQ(emitter->copiesInPlay().size(), 3u);
    // The pool is used from its front, and the third position gets a new copy because only two
    // were prepared.
    EXPECT_EQ(emitter->copiesInPlay().front(), first);
    EXPECT_EQ(room->numChildren(), 3);
    EXPECT_DOUBLE_EQ(first->x(), 10);
    EXPECT_DOUBLE_EQ(first->y(), 20);
    EXPECT_DOUBLE_EQ(first->alpha(), 0.5);
    EXPECT_FALSE(first->touchable());
    EXPECT_TRUE(first->playing());
    EXPECT_EQ(first->image(), firstImage);
    EXPECT_TRUE(emitter->idleCopies().empty());
    // Generation happens once, but the callback runs at every step inside the window.
    frame(*emitter, 16);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(emitter->copiesInPlay().size(), 3u);

    // 600 ms take 38 frames of 16 ms, so 40 are enough; the limit keeps a copy that does not end
    // from hanging the test.
    for (int t = 0; t < 40 && !emitter->finished; ++t) frame(*emitter, 16);
    EXPECT_TRUE(emitter->finished);
    EXPECT_EQ(room->numChildren(), 0);
    ASSERT_EQ(emitter->idleCopies().size(), 3u);
    EXPECT_EQ(emitter->idleCopies().front(), first);  // back of the pool, in order of ending
    EXPECT_FALSE(first->visible());                   // hidden by autoHide

    // Used again: the copy is visible when it is placed.
    emitter->rewind();
    // Drops the three old positions, so the next play places a single copy.
    emitter->clearPosition();
    emitter->addPosition(0, 0);
    emitter->play();
    frame(*emitter, 16);
    EXPECT_EQ(emitter->copiesInPlay().front(), first);
    EXPECT_TRUE(first->visible());
    EXPECT_EQ(first->image(), firstImage);
    // Reuse must not add a second listener, or the copy would get each frame's time twice.
    EXPECT_EQ(first->listenerCount(), 1u);
    emitter->finalize();
}

TEST_F(ParticleTest, ACaptionCopyEndsWithItsTween) {
    auto source = std::make_shared<FlipAnime>();
    auto f = source->add();
    f->texture = scene::Texture::fromImage(platform::core::Image(8, 8, 0xFFFFFF00));
    f->delay = 1000;
    auto emitter = std::make_shared<ParticleFlipAnime>(room);
    emitter->source = source;
    emitter->addPosition(160, 200);
    const tw::Property<scene::DisplayObject> Y(&scene::DisplayObject::y, &scene::DisplayObject::setY);
    emitter->onGenerated = [&](ParticleFlipAnime&, const std::shared_ptr<FlipAnime>& copy) {
        // A repeated animation does not end by itself, so the end of the returned tween is what
        // finishes this copy.
        copy->repeated = true;
        return tw::TweenManager::main().create(tw::by(copy, Y, -100, 0.5));
    };
    emitter->play();
    frame(*emitter, 16);
    ASSERT_EQ(emitter->copiesInPlay().size(), 1u);
    // The emitter keeps the tween that the callback returned, so it can wait for it and stop it on
    // rewind.
    EXPECT_EQ(emitter->runningTweens(), 1u);
    // The 0.5 s tween needs 10 frames of 50 ms; the limit of 20 leaves as much again.
    for (int t = 0; t < 20 && !emitter->finished; ++t) frame(*emitter, 50);
    EXPECT_TRUE(emitter->finished);
    EXPECT_EQ(emitter->runningTweens(), 0u);
    EXPECT_EQ(emitter->idleCopies().size(), 1u);
    EXPECT_EQ(room->numChildren(), 0);

    // rewind during a run stops the tween and pools the copy.
    emitter->rewind();
    emitter->play();
    frame(*emitter, 16);
    // The tween is only just started, so this checks that rewind itself stops it and does not rely
    // on it having run out.
    emitter->rewind();
    EXPECT_EQ(emitter->runningTweens(), 0u);
    EXPECT_TRUE(emitter->copiesInPlay().empty());
    EXPECT_EQ(room->numChildren(), 0);
    emitter->finalize();
}

TEST_F(ParticleTest, SmokeBurstEmitsItsCountOncePerPlay) {
    struct Case {
        double count;
        std::size_t puffs;
    };
    // A negative count asks for that many puffs at once instead of a rate, and a fraction counts
    // as a whole puff: -1.5 gives 2.
    for (const Case c : {Case{-1, 1}, Case{-1.5, 2}, Case{-3, 3}}) {
        auto smoke = std::make_shared<ParticleSmoke>(room);
        smoke->numberOfGenerate = c.count;
        smoke->x = 100;
        smoke->y = 50;
        smoke->generateRangeX = 48;
        smoke->generateRangeY = 1;
        smoke->play();
        frame(*smoke, 16);
        EXPECT_EQ(smoke->imageCount(), c.puffs) << c.count;
        // The second step must add nothing, since the burst is spent until the next rewind and
        // play.
        frame(*smoke, 16);
        EXPECT_EQ(smoke->imageCount(), c.puffs) << c.count;
        for (const auto& child : room->children()) {
            // The range of 48 reaches 24 to each side of 100, so puffs start between 76 and 124,
            // with 1 allowed on either side.
            EXPECT_GE(child->x(), 76 - 1);
            EXPECT_LE(child->x(), 124 + 1);
        }
        smoke->rewind();
        // Rewind pools puffs that are still flying, not just those that have ended.
        EXPECT_EQ(smoke->idlePuffs(), c.puffs);
        smoke->play();
        frame(*smoke, 16);
        EXPECT_EQ(smoke->imageCount(), c.puffs);
        EXPECT_EQ(smoke->idlePuffs(), 0u);  // the same puffs again
        smoke->finalize();
        EXPECT_EQ(room->numChildren(), 0);
    }
}

TEST_F(ParticleTest, APreparedPuffPlaysLikeOneMadeAtItsFirstUse) {
    // The puff's place, scale and alpha frame by frame, twice (the second use replays its tween).
    auto run = [&](bool prepared) {
        // Both runs start from the same seed, so preparing a puff ahead must not change the random
        // values it plays with.
        platform::core::Random::seed(11);
        auto smoke = std::make_shared<ParticleSmoke>(room);
        smoke->numberOfGenerate = -1;
        smoke->generateRangeY = 1;
        smoke->lastAlpha = 0.3;
        if (prepared) {
            smoke->prepareCache(1);
            EXPECT_EQ(smoke->idlePuffs(), 1u);
        }
        std::vector<double> samples;
        for (int use = 0; use < 2; ++use) {
            smoke->rewind();
            smoke->play();
            // 12 frames of 50 ms are 600 ms, longer than a puff's 0.5 s, so the puff is back in
            // the pool before the second use.
            for (int i = 0; i < 12; ++i) {
                frame(*smoke, 50);
                for (const auto& child : room->children())
                    samples.insert(samples.end(), {child->x(), child->y(), child->scaleX(), child->alpha()});
            }
            EXPECT_EQ(smoke->imageCount(), 0u);
            EXPECT_EQ(smoke->idlePuffs(), 1u);  // one puff, used again
        }
        smoke->finalize();
        return samples;
    };
    const auto fresh = run(false);
    // Each frame with a puff adds four values, so more than 40 means over ten such frames. This
    // keeps two empty lists from passing as equal.
    EXPECT_GT(fresh.size(), 40u);
    // The values are compared exactly, without a tolerance, as both runs must go through the same
    // arithmetic.
    EXPECT_EQ(run(true), fresh);
}

TEST_F(ParticleTest, SmokeRateCarriesTimeAndFinishesOnlyAfterItsWindow) {
    auto smoke = std::make_shared<ParticleSmoke>(room);
    smoke->play();
    frame(*smoke, 1000);
    EXPECT_EQ(smoke->imageCount(), 2u);  // one puff every 370.37 ms
    // 1000 - 2 x 370.37 = 259.26 ms stay for the next step; without this carry the rate would
    // depend on the frame length.
    EXPECT_NEAR(smoke->rateCarry(), 259.26, 0.01);
    frame(*smoke, 400);
    EXPECT_EQ(smoke->imageCount(), 3u);  // 659.26 ms carried: one more; the first two live 0.5 s
    frame(*smoke, 200);
    // 288.89 ms were carried, and 200 more would be enough for another puff, but at 1600 ms the
    // 1500 ms window is over. The one left is the third, now 200 ms old.
    EXPECT_EQ(smoke->imageCount(), 1u);  // the first two have ended
    // No more puffs after the window; the last one fades out, then the emitter is finished.
    EXPECT_FALSE(smoke->finished);
    for (int t = 0; t < 20 && !smoke->finished; ++t) frame(*smoke, 50);
    EXPECT_TRUE(smoke->finished);
    EXPECT_EQ(smoke->imageCount(), 0u);
    EXPECT_EQ(room->numChildren(), 0);
    smoke->finalize();
}

TEST_F(ParticleTest, SmokeWaitsForItsWindowEvenWhenThePuffsEndedEarly) {
    auto smoke = std::make_shared<ParticleSmoke>(room);
    smoke->numberOfGenerate = -1;
    smoke->generateRangeY = 1;
    smoke->play();
    frame(*smoke, 100);
    // Nine more frames bring the emitter to 1000 ms, while the puff made at 100 ended around 600.
    for (int i = 0; i < 9; ++i) frame(*smoke, 100);
    EXPECT_EQ(smoke->imageCount(), 0u);  // the puff lived 0.5 s
    EXPECT_FALSE(smoke->finished);
    for (int i = 0; i < 4; ++i) frame(*smoke, 100);
    EXPECT_FALSE(smoke->finished);  // 1400 ms
    frame(*smoke, 100);
    EXPECT_TRUE(smoke->finished);  // 1500 ms
    smoke->finalize();
}

TEST_F(ParticleTest, PausedPuffStopsTurningButKeepsFading) {
    auto smoke = std::make_shared<ParticleSmoke>(room);
    smoke->numberOfGenerate = -1;
    smoke->play();
    frame(*smoke, 100);
    ASSERT_EQ(room->numChildren(), 1);
    auto puff = room->getChildAt(0);
    const double turned = puff->rotation();
    // A full turn takes 2000 ms, and the puff already turns in the step that makes it, so 100 ms
    // give a twentieth of a turn.
    EXPECT_NEAR(turned, 100 / 2000.0 * 2 * std::numbers::pi, 1e-9);
    smoke->pause();
    const double alpha = puff->alpha();
    // The turning comes from the emitter's update, which does nothing while paused; the fade is a
    // tween in the shared manager and runs on.
    frame(*smoke, 100);
    EXPECT_DOUBLE_EQ(puff->rotation(), turned);
    EXPECT_NE(puff->alpha(), alpha);
    smoke->finalize();
}

TEST_F(ParticleTest, SmokeTextureFromTheAtlasOrItsOwn) {
    auto own = std::make_shared<ParticleSmoke>(room);
    own->numberOfGenerate = -1;
    own->play();
    // The texture is there right after play, before the first step.
    ASSERT_NE(own->texture, nullptr);
    // Held here so that its state can still be read after finalize.
    const auto ownTexture = own->texture;
    // Darkened by int(-1.8 x 100) = -180 on red, green and blue; alpha unchanged.
    auto picture = tambrisk::general::AppPictures::get(ParticleSmoke::OWN_PICTURE);
    const std::uint32_t src = picture->getPixel32(32, 32);
    const std::uint32_t got = ownTexture->pixelAt(32, 32);
    EXPECT_EQ(got >> 24, src >> 24);
    // The subtraction stops at zero: a red of 200 becomes 20, and one of 100 becomes 0 instead of
    // wrapping round.
    EXPECT_EQ((got >> 16) & 0xFF, static_cast<std::uint32_t>(std::max(0, static_cast<int>((src >> 16) & 0xFF) - 180)));
    own->finalize();
    EXPECT_TRUE(ownTexture->disposed());

    auto list = std::make_shared<tambrisk::game::TextureRegionList>();
    // The region has to be in the list before the atlas is built. From then on new smoke emitters
    // take their texture from this list.
    ParticleSmoke::prepareTextureRegion(list);
    ASSERT_NE(list->findRegion(ParticleSmoke::TEXTURE_NAME), nullptr);
    list->createTextureAtlas();
    auto fromAtlas = std::make_shared<ParticleSmoke>(room);
    fromAtlas->numberOfGenerate = -1;
    fromAtlas->play();
    EXPECT_EQ(fromAtlas->texture, list->textureAtlas->getTexture(ParticleSmoke::TEXTURE_NAME));
    frame(*fromAtlas, 16);
    fromAtlas->finalize();
    // The atlas picture is shared with other users of the list, so an emitter may dispose only a
    // texture it made itself.
    EXPECT_FALSE(list->textureAtlas->texture()->disposed());
}

TEST_F(ParticleTest, AFinishedEmitterReturnsToItsPoolExactlyOnce) {
    ParticleCache cache;
    cache.addPool("smoke");
    auto smoke = std::make_shared<ParticleSmoke>(room);
    // The cache finds the pool by this name when the emitter has finished.
    smoke->cacheName = "smoke";
    smoke->numberOfGenerate = -1;
    auto other = std::make_shared<ParticleSmoke>(room);
    other->cacheName = "box";  // no pool of that name
    other->numberOfGenerate = -1;
    cache.run(smoke);
    cache.run(other);
    smoke->play();
    other->play();
    // 40 x 100 = 4000 ms, well past the 1500 ms window, so both emitters are finished by the end.
    for (int t = 0; t < 40; ++t) {
        clock->advance(100);
        tw::TweenManager::main().advance(0.1);
        // The cache updates the emitters it runs, so this loop moves just the clock and the tweens
        // itself, in the same order as frame.
        cache.update(100);
    }
    EXPECT_EQ(cache.runningCount(), 0u);
    EXPECT_EQ(cache.pooledCount("smoke"), 1u);
    // An emitter whose name has no pool is let go when it finishes, and no pool is made for it.
    EXPECT_EQ(cache.pooledCount("box"), 0u);
    // Putting it back again does not list it twice.
    cache.put(smoke);
    EXPECT_EQ(cache.pooledCount("smoke"), 1u);
    // Taken again, it comes rewound and leaves the pool.
    auto again = cache.take("smoke");
    EXPECT_EQ(again, smoke);
    EXPECT_FALSE(again->finished);
    EXPECT_EQ(again->elapsed(), 0);
    // An empty pool gives null and does not make a new emitter, so a caller must be ready to
    // create one.
    EXPECT_EQ(cache.take("smoke"), nullptr);
    cache.put(again);
    // The cache no longer holds this emitter, so finalizeAll would not reach it.
    other->finalize();
    cache.finalizeAll();
}

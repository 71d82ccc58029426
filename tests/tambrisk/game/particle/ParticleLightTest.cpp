/*
 * Checks the sparkle emitter and its pictures: which kinds come in which order, how many come for
 * a rate and an area, how a sparkle moves, fades and changes its picture, and where its textures
 * come from. Most tests set the emitter's fields, play it, step whole frames and then read the
 * sparkles back from the room. The picture tests call update on a sparkle directly, so they need
 * neither emitter nor tweens. The atlas names are shared by all sparkles, which is why the fixture
 * resets them around each test.
 */
#include "tambrisk/game/particle/ParticleLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "EffectFixture.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/particle/ParticleLightImage.h"

using namespace tambrisk::game::particle;
namespace scene = platform::scene;

namespace {

struct ParticleLightTest : EffectFixture {
    // Returns the sparkles in the room's child order, which the tests use as the order of creation
    // when they match an index to a place in the run.
    std::vector<std::shared_ptr<ParticleLightImage>> sparkles() const {
        std::vector<std::shared_ptr<ParticleLightImage>> out;
        for (const auto& child : room->children())
            if (auto s = std::dynamic_pointer_cast<ParticleLightImage>(child)) out.push_back(s);
        return out;
    }
    std::vector<int> kinds() const {
        std::vector<int> out;
        for (const auto& s : sparkles()) out.push_back(s->imageType());
        return out;
    }
    // Ten sparkles in one step: one every 10 ms.
    static void tenPerStep(ParticleLight& e) {
        // The emitter's interval is 1000 / rate x 10000 / area, so the area cancels out here: 30 x
        // 30 gives a rate of 1111.1 and an interval of 10 ms. Call it after the ranges are set,
        // since a later change would alter the interval.
        e.numberOfGenerate = 1000.0 / 10 * (100.0 * 100.0 / (e.generateRangeX * e.generateRangeY));
    }
    // Compares pixels and not texture pointers, because a sparkle without an atlas makes textures
    // of its own.
    static bool shows(const ParticleLightImage& s, const std::string& key) {
        return s.picture() && s.picture()->texture()->image().pixels == ParticleLightImage::bitmap(key)->image().pixels;
    }
};

}  // namespace

TEST_F(ParticleLightTest, KindsFollowTheRunOfTen) {
    struct Case {
        double range;
        bool starEnabled;
        std::vector<int> fixed;  // -1: 0 or 1 at random
    };
    const Case cases[] = {
        {30, true, {0, 0, 1, 1, 1, 1, 1, -1, -1, 0}},   // 900 units: below starRange
        {60, true, {0, 0, 1, 1, 1, 1, 1, 2, 2, 0}},     // 3600 units: large ones
        {30, false, {0, 0, 0, 0, 0, 0, 0, -1, -1, 0}},  // no stars, random choice still open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        auto e = std::make_shared<ParticleLight>(room);
        e->generateRangeX = e->generateRangeY = c.range;
        e->starEnabled = c.starEnabled;
        tenPerStep(*e);
        e->play();
        // Ten sparkles are due at 10 to 100 ms; the 5 ms on top keep rounding from losing the
        // tenth and stay short of an eleventh.
        frame(*e, 105);
        const auto got = kinds();
        ASSERT_EQ(got.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i) {
            if (c.fixed[i] < 0)
                EXPECT_TRUE(got[i] == 0 || got[i] == 1) << i;
            else
                EXPECT_EQ(got[i], c.fixed[i]) << i;
        }
        // The count starts again with the next play.
        e->rewind();
        e->play();
        // 15 ms hold one interval, so the single new sparkle shows the first kind of the run.
        frame(*e, 15);
        EXPECT_EQ(kinds(), std::vector<int>{0});
        e->finalize();
        EXPECT_EQ(room->numChildren(), 0);
    }

    // The random pick of the 8th and 9th gives both kinds over many runs.
    auto e = std::make_shared<ParticleLight>(room);
    // The ranges keep their defaults here, and those must leave the 8th and 9th pick at 0 or 1,
    // the two slots of seen.
    tenPerStep(*e);
    bool seen[2] = {false, false};
    for (int run = 0; run < 20; ++run) {
        // Without the rewind the run of ten would go on from the last play, and indexes 7 and 8
        // would no longer be the random places.
        e->rewind();
        e->play();
        frame(*e, 105);
        for (std::size_t i : {7u, 8u}) seen[kinds()[i]] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    e->finalize();
}

TEST_F(ParticleLightTest, RateOverTheAreaAndItsCarry) {
    auto e = std::make_shared<ParticleLight>(room);
    e->numberOfGenerate = 100;
    e->generateRangeX = e->generateRangeY = 48;
    e->x = 100;
    e->y = 200;
    e->play();
    frame(*e, 500);
    // 10 x 10000 / 2304 gives 43.40 ms, so 500 ms hold 11 intervals (477.43 ms) and about 22.57 ms
    // are carried to the next step.
    const double interval = 1000.0 / 100 * (10000.0 / (48 * 48));
    EXPECT_NEAR(interval, 43.40, 0.005);
    EXPECT_EQ(e->imageCount(), 11u);
    EXPECT_NEAR(e->rateCarry(), 500 - 11 * interval, 1e-9);
    // The range is centred on the emitter: half of 48 on each side of 100 and 200, with the upper
    // edge left out.
    for (const auto& s : sparkles()) {
        EXPECT_GE(s->x(), 76);
        EXPECT_LT(s->x(), 124);
        EXPECT_GE(s->y(), 176);
        EXPECT_LT(s->y(), 224);
        EXPECT_FALSE(s->touchable());
        EXPECT_DOUBLE_EQ(s->alpha(), 0);  // fades in from nothing
    }
    e->finalize();

    // No rate or no area: nothing, and no endless loop.
    for (auto [rate, w] : {std::pair{0.0, 30.0}, std::pair{30.0, 0.0}}) {
        auto quiet = std::make_shared<ParticleLight>(room);
        quiet->numberOfGenerate = rate;
        quiet->generateRangeX = w;
        quiet->play();
        frame(*quiet, 1000);
        EXPECT_EQ(quiet->imageCount(), 0u);
    }
}

TEST_F(ParticleLightTest, FixedKindTwoNeverFlipsAndTurnsEveryTwoSeconds) {
    auto e = std::make_shared<ParticleLight>(room);
    e->imageNo = 2;
    tenPerStep(*e);
    e->play();
    frame(*e, 100);
    for (int k : kinds()) EXPECT_EQ(k, 2);
    auto s = sparkles().front();
    const auto picture = s->picture();
    EXPECT_TRUE(shows(*s, "3_1"));
    const double before = s->rotation();
    s->update(500);  // a quarter turn
    EXPECT_EQ(s->picture(), picture);
    // The remainder folds the difference into one turn around zero, so a rotation that wrapped
    // past a full turn still compares as a quarter.
    EXPECT_NEAR(std::remainder(s->rotation() - before, 2 * std::numbers::pi), std::numbers::pi / 2, 1e-9);
    e->finalize();
}

TEST_F(ParticleLightTest, SmallSparkleRunsItsPicturesBackAndForth) {
    auto s = std::make_shared<ParticleLightImage>();
    room->addChild(s);
    s->initialize(0);
    const char* keys[] = {"1_1", "1_2", "1_3", "1_4", "1_5"};
    // Five pictures make a cycle of eight steps, because the two end pictures are not repeated at
    // the turn; step 8 is step 0 again.
    const int sequence[] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s->step(), i % 8);
        EXPECT_TRUE(shows(*s, keys[sequence[i]])) << i;
        s->update(30);
    }
    // A long step moves on by several pictures: 10 + 65 ms from step 2 lands on step 4.
    s->update(10);
    s->update(65);
    EXPECT_EQ(s->step(), 4);
    // Step 2 had 20 ms left after the 10. The 65 use those up, then 30 for step 3 and 15 of step
    // 4, so 15 remain.
    EXPECT_EQ(s->timeLeft(), 15);
    EXPECT_TRUE(shows(*s, "1_5"));
    // A whole cycle (240 ms) comes back to the same step.
    s->update(240);
    EXPECT_EQ(s->step(), 4);
    // The textures it made are its own and go with it.
    const auto texture = s->picture()->texture();
    s->finalize();
    EXPECT_TRUE(texture->disposed());
    EXPECT_EQ(s->numChildren(), 0);
}

TEST_F(ParticleLightTest, SparkleFadesDriftsAndEnds) {
    auto e = std::make_shared<ParticleLight>(room);
    e->imageNo = 4;  // drifts sideways and downward
    e->speed = 0.5;
    e->alpha = 0.6;
    tenPerStep(*e);
    // The second sparkle would be due at 20 ms, but the next frame ends at 265 ms, outside this
    // window, so exactly one is made.
    e->generateTime = 20;
    e->play();
    frame(*e, 15);
    ASSERT_EQ(e->imageCount(), 1u);
    // Holding the pointer keeps the sparkle readable after the emitter has dropped it.
    auto s = sparkles().front();
    const double x0 = s->x(), y0 = s->y();
    // The tweens run before the emitter in a frame, so the sparkle made in the last frame starts
    // its fade here and is exactly 0.25 s old.
    frame(*e, 250);  // at the peak after 0.5 x speed seconds
    EXPECT_NEAR(s->alpha(), 0.6, 1e-9);
    frame(*e, 500);
    EXPECT_FALSE(e->finished);
    // Its age is now 250 + 500 + 260 = 1010 ms, just past the 1000 ms that speed 0.5 gives.
    frame(*e, 260);  // 2 x speed seconds are over
    EXPECT_TRUE(e->finished);
    EXPECT_EQ(room->numChildren(), 0);
    EXPECT_EQ(s->numChildren(), 0);  // finalized when dropped
    EXPECT_LE(std::abs(s->x() - x0), 10);
    EXPECT_GE(s->y() - y0, 30);
    EXPECT_LT(s->y() - y0, 60);
}

TEST_F(ParticleLightTest, AtlasTexturesResolvedOnceFromTheRecordedNames) {
    auto list = std::make_shared<tambrisk::game::TextureRegionList>();
    // The names must be recorded before the atlas is built from the list. Kind 0 has five pictures
    // but one region, so its name is listed five times.
    ParticleLightImage::prepareTextureRegion(list);
    EXPECT_EQ(ParticleLightImage::textureNames(0), std::vector<std::string>(5, "__ParticleLightImage0"));
    EXPECT_EQ(ParticleLightImage::textureNames(4), std::vector<std::string>(2, "__ParticleLightImage4"));
    ASSERT_TRUE(list->findRegion("__ParticleLightImage2"));
    list->createTextureAtlas();
    auto atlasTexture = list->textureAtlas->getTexture("__ParticleLightImage0");
    ASSERT_TRUE(atlasTexture);

    auto s = std::make_shared<ParticleLightImage>();
    s->initialize(0);
    EXPECT_TRUE(s->usesAtlas());
    EXPECT_EQ(ParticleLightImage::resolvedTextures(0).size(), 5u);
    EXPECT_EQ(s->picture()->texture(), atlasTexture);
    s->update(30);  // a new step, the kind's one atlas picture
    EXPECT_EQ(s->step(), 1);
    EXPECT_EQ(s->picture()->texture(), atlasTexture);
    s->finalize();
    // An atlas texture is shared, so finalize must leave it usable for other sparkles, unlike the
    // textures a sparkle makes itself.
    EXPECT_FALSE(atlasTexture->disposed());

    // A list set alone records no names: the embedded pictures serve.
    ParticleLightImage::prepareTextureRegion(nullptr);
    ParticleLightImage::setTextureRegion(list);
    auto plain = std::make_shared<ParticleLightImage>();
    plain->initialize(1);
    EXPECT_FALSE(plain->usesAtlas());
    EXPECT_TRUE(shows(*plain, "2_1"));
    plain->finalize();
}

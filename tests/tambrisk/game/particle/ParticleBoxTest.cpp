/*
 * Drives the box emitter through fixed frames on a manual clock and checks when boxes appear, how
 * one box grows and fades, and that finalize empties the room. Boxes are observed as children of
 * the room. Their growth and fade come from tweens, so the outline test, which has no emitter,
 * advances the tween manager itself.
 */
#include "tambrisk/game/particle/ParticleBox.h"

#include <gtest/gtest.h>

#include <vector>

#include "EffectFixture.h"
#include "tambrisk/game/particle/ParticleBoxImage.h"

using namespace tambrisk::game::particle;

namespace {
using ParticleBoxTest = EffectFixture;
}

TEST_F(ParticleBoxTest, DefaultEmitterSendsSevenBoxesInItsWindow) {
    auto e = std::make_shared<ParticleBox>(room);
    e->x = 50;
    e->y = 60;
    e->play();
    std::vector<int> madeAt;
    int t = 0;
    // With 16 ms frames a box due at 200 comes at 13 x 16 = 208, while 400 is exactly 25 x 16. The
    // 3000 ms limit ends the loop if the emitter never finishes.
    while (!e->finished && t < 3000) {
        t += 16;
        frame(*e, 16);
        // A box is marked by its own name when first seen: a freed box's address may come back.
        for (const auto& child : room->children())
            if (child->name().empty()) {
                child->setName("seen");
                madeAt.push_back(t);
            }
    }
    // Each at the first step after another full 200 ms of summed time.
    EXPECT_EQ(madeAt, (std::vector<int>{208, 400, 608, 800, 1008, 1200, 1408}));
    EXPECT_TRUE(e->finished);
    EXPECT_EQ(room->numChildren(), 0);
}

TEST_F(ParticleBoxTest, BoxOutlineGrowsFadesAndEnds) {
    struct Case {
        int w, h;
        std::size_t quads;
        double left, top;
    };
    // Half sizes are cut to whole numbers, so 33 x 21 starts at -16, -10. The box 4 wide is one
    // quad instead of four.
    for (const Case c : {Case{32, 32, 4, -16, -16}, Case{33, 21, 4, -16, -10}, Case{4, 40, 1, -2, -20}}) {
        SCOPED_TRACE(c.w);
        auto box = std::make_shared<ParticleBoxImage>();
        room->addChild(box);
        box->initialize(c.w, c.h, 0.3, 1.5, 0.5);
        EXPECT_FALSE(box->touchable());
        EXPECT_DOUBLE_EQ(box->alpha(), 0.5);
        ASSERT_EQ(box->quads().size(), c.quads);
        const auto& top = box->quads().front();
        EXPECT_DOUBLE_EQ(top->x(), c.left);
        EXPECT_DOUBLE_EQ(top->y(), c.top);
        EXPECT_EQ(top->color(), 0xFFFFFFu);
        if (c.quads == 4) {
            EXPECT_DOUBLE_EQ(top->height(), ParticleBoxImage::THICKNESS);
        }
        // Two steps of 0.15 s fill the 0.3 s given to initialize, so scale and alpha must sit
        // exactly on their end values.
        tweens(0.15);
        tweens(0.15);
        EXPECT_DOUBLE_EQ(box->scaleX(), 1.5);
        EXPECT_DOUBLE_EQ(box->scaleY(), 1.5);
        EXPECT_DOUBLE_EQ(box->alpha(), 0);
        EXPECT_TRUE(box->particleFinished());
        EXPECT_FALSE(box->tweening());
        box->removeFromParent();
        box->finalize();
        EXPECT_EQ(box->numChildren(), 0);
    }
}

TEST_F(ParticleBoxTest, BombBoxesAppearAtOnceAndFinalizeTakesThemOut) {
    auto e = std::make_shared<ParticleBox>(room);
    e->width = e->height = 32;
    e->toscale = 1.5;
    e->delay = 0.6;
    e->generateTime = 300;
    e->play();
    // One step of 200 ms fills the default interval; the 16 ms after it are too few for a second
    // box.
    frame(*e, 200);  // the owner's first step right after play
    EXPECT_EQ(e->imageCount(), 1u);
    frame(*e, 16);
    EXPECT_EQ(e->imageCount(), 1u);
    e->finalize();
    EXPECT_EQ(e->imageCount(), 0u);
    EXPECT_EQ(room->numChildren(), 0);

    // No interval makes nothing rather than looping without end.
    auto stuck = std::make_shared<ParticleBox>(room);
    stuck->timeForOne = 0;
    stuck->play();
    frame(*stuck, 16);
    EXPECT_EQ(stuck->imageCount(), 0u);
}

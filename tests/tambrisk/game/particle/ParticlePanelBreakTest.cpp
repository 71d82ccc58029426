/*
 * Breaks a panel into pieces and follows them from their start places through the hop and the
 * sideways flight until they leave the room. The emitter makes its pieces once per play, at the
 * first step, and rewind or finalize takes them out in mid-flight. Several tests copy the piece
 * list first, because the emitter empties its own when the pieces go.
 */
#include "tambrisk/game/particle/ParticlePanelBreak.h"

#include <gtest/gtest.h>

#include <vector>

#include "EffectFixture.h"
#include "platform/core/Image.h"
#include "tambrisk/game/particle/ParticlePanelBreakImage.h"

using namespace tambrisk::game::particle;
namespace scene = platform::scene;

namespace {

struct ParticlePanelBreakTest : EffectFixture {
    // Pictures and rectangles are paired by index, so one 32 x 32 picture is made for each
    // rectangle. The position 100, 200 is the panel's top-left corner.
    std::shared_ptr<ParticlePanelBreak> panel(const std::vector<platform::canvas::Rectangle>& rects) {
        auto e = std::make_shared<ParticlePanelBreak>(room);
        for (std::size_t i = 0; i < rects.size(); ++i)
            e->breakImages.push_back(scene::Texture::fromImage(platform::core::Image(32, 32, 0xFF00FF00)));
        e->breakImageRects = rects;
        e->x = 100;
        e->y = 200;
        e->alpha = 0.5;
        e->generateTime = 1000;
        return e;
    }
};

}  // namespace

TEST_F(ParticlePanelBreakTest, PiecesStartOnThePanelAndFlyAwayFromItsMiddle) {
    // Left half, exactly the middle, right half.
    auto e = panel({{0, 0, 16, 32}, {8, 8, 16, 16}, {20, 4, 12, 8}});
    e->play();
    frame(*e, 16);
    ASSERT_EQ(e->pieces().size(), 3u);
    EXPECT_TRUE(e->generated());
    // A piece sits at the middle of its rectangle: 100 + 20 + 12 / 2 = 126 and 200 + 4 + 8 / 2 =
    // 208 for the third. Its image is shifted back by the same amount, so all pictures still cover
    // the panel.
    const double startX[] = {108, 116, 126};
    const double startY[] = {216, 216, 208};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& piece = e->pieces()[i];
        EXPECT_EQ(piece->parent(), room);
        EXPECT_DOUBLE_EQ(piece->x(), startX[i]);
        EXPECT_DOUBLE_EQ(piece->y(), startY[i]);
        EXPECT_DOUBLE_EQ(piece->alpha(), 0.5);
        // The picture's top-left corner lies on the panel's top-left corner.
        const auto corner = piece->image()->localToGlobal({0, 0});
        EXPECT_DOUBLE_EQ(corner.x, 100);
        EXPECT_DOUBLE_EQ(corner.y, 200);
    }
    const auto pieces = e->pieces();
    frame(*e, 300);  // the top of the hop
    // Smaller y is higher, so the hop lifts a piece by 20 to 40.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_LE(pieces[i]->y(), startY[i] - 20 + 1e-9);
        EXPECT_GE(pieces[i]->y(), startY[i] - 40 - 1e-9);
    }
    frame(*e, 500);  // the sideways move is over
    // The side depends on the rectangle's middle against the panel's middle at 16: 8 goes left,
    // while 16 and 26 go right.
    EXPECT_LT(pieces[0]->x(), startX[0]);
    EXPECT_GT(pieces[1]->x(), startX[1]);  // the middle flies right
    EXPECT_GT(pieces[2]->x(), startX[2]);
    EXPECT_GE(pieces[0]->x(), startX[0] - 80);
    EXPECT_FALSE(e->finished);

    frame(*e, 300);  // 1.1 s: every piece has left
    EXPECT_TRUE(e->pieces().empty());
    EXPECT_TRUE(e->finished);
    EXPECT_EQ(room->numChildren(), 0);
    for (const auto& p : pieces) EXPECT_TRUE(p->particleFinished());
}

TEST_F(ParticlePanelBreakTest, RewindTakesFlyingPiecesOutAndReplayMakesThemAgain) {
    auto e = panel({{0, 0, 16, 16}, {16, 16, 16, 16}});
    e->play();
    frame(*e, 16);
    frame(*e, 200);
    const auto first = e->pieces().front();
    e->rewind();
    EXPECT_TRUE(e->pieces().empty());
    EXPECT_FALSE(e->generated());
    EXPECT_EQ(room->numChildren(), 0);
    EXPECT_FALSE(first->tweening());
    EXPECT_EQ(first->image(), nullptr);

    e->play();
    frame(*e, 16);
    ASSERT_EQ(e->pieces().size(), 2u);
    // The old piece is still held in first, so its address cannot be given to a new one and the
    // comparison is sound.
    EXPECT_NE(e->pieces().front(), first);
    EXPECT_EQ(room->numChildren(), 2);

    // Without pictures nothing flies and the emitter is done at once.
    auto empty = panel({});
    empty->play();
    // The window is 1000 ms here, yet 16 ms are enough, so an emitter without pieces does not wait
    // for it.
    frame(*empty, 16);
    EXPECT_TRUE(empty->finished);
}

TEST_F(ParticlePanelBreakTest, FinalizeTakesPiecesInFlightOffTheScreen) {
    auto e = panel({{0, 0, 16, 16}, {16, 16, 16, 16}});
    e->play();
    frame(*e, 16);
    frame(*e, 200);
    const auto flying = e->pieces();
    ASSERT_EQ(room->numChildren(), 2);
    e->finalize();
    EXPECT_TRUE(e->pieces().empty());
    EXPECT_EQ(room->numChildren(), 0);
    for (const auto& p : flying) {
        EXPECT_FALSE(p->tweening());
        EXPECT_EQ(p->image(), nullptr);
    }
    // Later frames move nothing back onto the screen.
    frame(*e, 500);
    EXPECT_EQ(room->numChildren(), 0);
}

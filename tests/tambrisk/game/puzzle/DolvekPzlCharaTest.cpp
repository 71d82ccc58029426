/*
 * The mole's movement, the scrolling view and the rules that end the game are tested by stepping
 * time by hand. Tests call update on the mole and scrollMap on the game with milliseconds, and
 * where both run, the mole moves first, so its limit comes from the view position before that
 * tick. Distances are in units, 32 to a cell, and speeds in units per millisecond. Depth links the
 * two sides: a fall reported through onCharaFell raises meter and score and sets both the walking
 * and the scrolling speed.
 */
#include "PuzzleFixture.h"

namespace tambrisk::game::puzzle::test {
namespace {

using P = ComDolvekPuzzle;

// The whole ground has one colour, so a test that wants to break a single panel must recolour it
// first.
Saved ground() {
    Saved s;
    s.solidFrom(34, '1');
    return s;
}

TEST_F(PuzzleTest, MoleWalksToItsLimitAndKeepsPace) {
    newGame();
    // The mole walks 2 units a tick and the view 0.3, so 200 ticks let it gain up to 340 units,
    // enough to reach the limit at two thirds of the 320 unit view.
    for (int i = 0; i < 200; ++i) {
        mole().update(100);
        game->scrollMap(100);
    }
    EXPECT_EQ(mole().mapY(), 34);
    EXPECT_DOUBLE_EQ(mole().y, 34 * 32);
    EXPECT_NEAR(mole().x, game->scrollLeft() - 0.3 + 320.0 * 2 / 3, 1e-9);  // the limit of the last step
    EXPECT_EQ(game->step(), P::STEP_MAIN);
    EXPECT_EQ(game->meter(), 0);
}

TEST_F(PuzzleTest, MoleHangsHalfASecondThenFallsAndLandsOnTheTopEdge) {
    Saved s = ground();
    s.numPickaxe = "1";
    for (int r = 35; r <= 37; ++r) s.cell(4, r, '.');
    // A colour of its own makes this panel a group of one, which the single saved pickaxe can
    // break. With rows 35 to 37 already empty, the first panel below is then in row 38.
    s.cell(4, 34, '3');
    resume(s);
    mole().update(10);  // standing on its floor
    EXPECT_DOUBLE_EQ(mole().plusy(), -0.5);
    tap(4, 34);  // the floor goes with the pickaxe: the panels of column 4 close up downward
    ASSERT_EQ(game->getMap(4, 34), nullptr);
    ASSERT_EQ(game->score(), 1);
    for (int i = 0; i < 50; ++i) mole().update(10);
    EXPECT_DOUBLE_EQ(mole().y, 34 * 32);  // 500 ms of hanging
    mole().update(300);                   // the speed climbs to 0.3 units/ms
    EXPECT_DOUBLE_EQ(mole().y, 34 * 32);
    std::vector<int> moves;
    // The handler records the row and passes the fall on to the game, since meter and score change
    // in onCharaFell. A step across three rows reports once, with the final row, and still earns 3
    // * 100 points.
    mole().onMove = [&](DolvekPzlChara& c) {
        moves.push_back(c.mapY());
        game->onCharaFell(c);
    };
    mole().update(320);  // 96 units: three rows in one step
    EXPECT_EQ(moves, std::vector<int>{37});
    EXPECT_EQ(game->meter(), 3);
    EXPECT_EQ(game->score(), 1 + 300);
    // At 0.3 units/ms the first step goes from 1184 to 1214, two units short of row 38 at 1216.
    // The second would overshoot and is held at the edge.
    mole().update(100);
    mole().update(100);
    EXPECT_DOUBLE_EQ(mole().y, 38 * 32);  // landed on the first panel, exactly on its top edge
    EXPECT_EQ(moves, (std::vector<int>{37, 38}));
    EXPECT_EQ(game->score(), 1 + 400);
    EXPECT_DOUBLE_EQ(mole().plusy(), 0.3);
    mole().update(10);
    EXPECT_DOUBLE_EQ(mole().plusy(), -0.5);
}

TEST_F(PuzzleTest, DepthSetsTheSpeeds) {
    newGame();
    struct Case {
        int depth;
        double scroll, walk;
    };
    int lastDepth = 0;
    // Both speeds grow by 0.00002 per row: depth 1000 adds 0.02, giving 0.023 and 0.04. The gain
    // stops at 0.1, which depth 5000 reaches. Depths must rise from case to case, because the
    // score pays 100 for each row beyond the last depth.
    for (const Case c : {Case{0, 0.003, 0.02}, Case{10, 0.0032, 0.0202}, Case{100, 0.005, 0.022},
                         Case{1000, 0.023, 0.04}, Case{5000, 0.103, 0.12}, Case{9000, 0.103, 0.12}}) {
        const int score = game->score();
        mole().setMapY(34 + c.depth);
        game->onCharaFell(mole());
        EXPECT_EQ(game->meter(), c.depth);
        EXPECT_NEAR(game->scrollSpeed(), c.scroll, 1e-12) << c.depth;
        EXPECT_NEAR(mole().walkSpeed, c.walk, 1e-12) << c.depth;
        EXPECT_EQ(game->score() - score, (c.depth - lastDepth) * 100);
        EXPECT_EQ(view->meters.back(), c.depth);
        lastDepth = c.depth;
    }
}

TEST_F(PuzzleTest, DashRefusals) {
    struct Case {
        const char* meter;
        double moleX;  // relative to the view's left edge
        double touchX;
        int step;
        bool dash;
    };
    // A dash needs a depth of at least 1, the mole 96 or more units from the view's left edge, a
    // touch less than 16 units to either side, and the main step. The cases sit on both sides of
    // each limit.
    for (const Case c : {Case{"1", 96, 15.9, P::STEP_MAIN, true}, Case{"0", 96, 0, P::STEP_MAIN, false},
                         Case{"1", 95.9, 0, P::STEP_MAIN, false}, Case{"1", 96, 16, P::STEP_MAIN, false},
                         Case{"1", 96, -16, P::STEP_MAIN, false}, Case{"1", 96, -15.9, P::STEP_MAIN, true},
                         Case{"1", 96, 0, P::STEP_BOMB, false}, Case{"1", 96, 0, P::STEP_GAMEOVER, false}}) {
        SetUp();
        Saved s = ground();
        s.meter = c.meter;
        resume(s);
        game->setStep(c.step);
        mole().x = game->scrollLeft() + c.moleX;
        game->onCharaTouch(c.touchX);
        EXPECT_EQ(game->fastTime(), c.dash ? 1000 : 0) << c.meter << " " << c.moleX << " " << c.touchX;
        EXPECT_EQ(mole().fastTime, c.dash ? 1000 : 0);
        game->finalize();
    }
}

TEST_F(PuzzleTest, DashSpeedsUpViewAndMoleForOneSecond) {
    Saved s = ground();
    s.meter = "1";
    s.charaX = "240";
    resume(s);
    game->onCharaTouch(0);
    const double left = game->scrollLeft();
    game->scrollMap(100);
    // The dash adds twice the walking speed to view and mole alike: the view moves 4.3 units
    // instead of 0.3, the mole 6 instead of 2. The gain is the same, so the dash does not shift
    // the mole within the view.
    EXPECT_NEAR(game->scrollLeft() - left, (0.003 + 2 * 0.02) * 100, 1e-9);
    mole().update(100);
    EXPECT_NEAR(mole().x, 240 + 6, 1e-9);
    // Game and mole each count down their own time; this uses up the remaining 900 ms of the
    // game's.
    game->scrollMap(900);
    EXPECT_EQ(game->fastTime(), 0);
    const double after = game->scrollLeft();
    game->scrollMap(100);
    EXPECT_NEAR(game->scrollLeft() - after, 0.3, 1e-9);
}

TEST_F(PuzzleTest, PanelAtBodyHeightStopsAndPushesBackTheMole) {
    Saved s = ground();
    s.meter = "1";
    s.charaX = "208";
    // Standing on row 35 puts the mole's body in row 34, so that row is cleared up to the panel in
    // column 8.
    s.charaY = std::to_string(35 * 32);
    s.cell(8, 34, '2');  // ahead of the mole at body height: its left edge at 256
    for (int c = 0; c < 8; ++c) s.cell(c, 34, '.');
    resume(s);
    // Unhindered, 20 ticks would take the mole from 208 to 248. The panel holds it at 240, half a
    // cell before 256.
    for (int i = 0; i < 20; ++i) mole().update(100);
    EXPECT_DOUBLE_EQ(mole().x, 7.5 * 32);  // its right edge at the panel's left edge
    mole().x = 7.9 * 32;                   // overlapping the cell ahead
    // Even a step of no time resolves the overlap.
    mole().update(0);
    EXPECT_DOUBLE_EQ(mole().x, 7.5 * 32);
}

TEST_F(PuzzleTest, GameOverAtTheFirstCellBoundaryPastTwoThousandWithDepthZero) {
    newGame();
    double before = game->scrollLeft();
    // The bound of 3000 ends the loop if the game does not stop. Moving the mole along keeps it
    // from falling behind, which would end the game for another reason.
    while (game->step() == P::STEP_MAIN && game->scrollLeft() < 3000) {
        before = game->scrollLeft();
        mole().update(1000);
        game->scrollMap(1000);
    }
    EXPECT_EQ(game->step(), P::STEP_GAMEOVER);
    EXPECT_LT(before, 63 * 32);
    EXPECT_GE(game->scrollLeft(), 63 * 32);
    EXPECT_FALSE(mole().walkEnabled);
}

TEST_F(PuzzleTest, GameOverForAMoleThirtyTwoUnitsBehind) {
    // The view moves 3 units a tick from 128 and the window shifts at 161, 194 and 224: a mole at
    // 144 is 32 behind from 176 on and ends at the shift at 194; one at 162 is exactly 32 behind then.
    struct Case {
        double moleX, boundary;
    };
    // At the shift at 194 the mole at 163 is only 31 behind, so it lasts until the next shift at
    // 224.
    for (const Case c : {Case{144, 192}, Case{162, 192}, Case{163, 224}}) {
        SetUp();
        Saved s = ground();
        s.meter = "1";
        resume(s);  // the mole stands still
        mole().x = c.moleX;
        double before = game->scrollLeft();
        while (game->step() == P::STEP_MAIN && game->scrollLeft() < 1000) {
            before = game->scrollLeft();
            game->scrollMap(1000);
        }
        EXPECT_EQ(game->step(), P::STEP_GAMEOVER) << c.moleX;
        EXPECT_LT(before, c.boundary) << c.moleX;
        EXPECT_GE(game->scrollLeft(), c.boundary) << c.moleX;
        game->finalize();
    }
}

TEST_F(PuzzleTest, DepthOneMayPassTwoThousand) {
    Saved s = ground();
    s.meter = "1";
    s.scrollLeft = "1950";
    s.charaX = "2050";
    s.scrollSpeed = "0.103";
    resume(s);
    for (int i = 0; i < 10; ++i) {
        game->scrollMap(1000);
        // The view moves 103 units a tick, so a mole put 100 ahead is 3 behind after the next
        // scroll, well within the 32 allowed.
        mole().x = game->scrollLeft() + 100;
    }
    EXPECT_GT(game->scrollLeft(), 2100);
    EXPECT_EQ(game->step(), P::STEP_MAIN);
}

TEST_F(PuzzleTest, TitleModeNeverEndsTheGame) {
    game->prepareStage(true);
    // The view travels 3000 units at depth zero, past the point at 2016 where a normal game ends.
    for (int i = 0; i < 1000; ++i) {
        mole().update(1000);
        game->scrollMap(1000, true);
    }
    EXPECT_EQ(game->step(), P::STEP_INIT);
    EXPECT_TRUE(mole().walkEnabled);
    // The title's mole keeps pace a sixth of the view right of its left edge (before this tick).
    EXPECT_NEAR(mole().x, game->scrollLeft() - 3 + 320.0 / 6, 1e-9);
}

TEST_F(PuzzleTest, CameraEasesDownAndTakesATargetAboveAtOnce) {
    Saved s = ground();
    s.scrollTop = "960";
    s.charaY = std::to_string(40 * 32);
    for (int r = 34; r < 40; ++r) s.map[static_cast<std::size_t>(r)] = std::string(18, '.');
    resume(s);
    game->scrollMap(100);
    // The camera aims 128 units above the mole, here 1152. The first step covers only 0.015 of the
    // 192 units, so the move starts gently.
    EXPECT_NEAR(game->scrollTop(), 960 + 0.01 * 1.5, 1e-12);
    for (int i = 0; i < 2000; ++i) game->scrollMap(100);
    EXPECT_NEAR(game->scrollTop(), 40 * 32 - 128, 1.0);
    // The new target of 1024 lies above the camera, which goes there in a single step without
    // easing.
    mole().y = 36 * 32;
    game->scrollMap(100);
    EXPECT_DOUBLE_EQ(game->scrollTop(), 36 * 32 - 128);
}

TEST_F(PuzzleTest, ParallaxLayersMoveAtAFifthOfTheView) {
    newGame();
    view->backgrounds.clear();
    game->scrollMap(1);
    ASSERT_EQ(view->backgrounds.size(), 2u);  // the first tick places both layers
    EXPECT_EQ(view->backgrounds[0].layer, 1);
    EXPECT_EQ(view->backgrounds[1].layer, 2);
    EXPECT_NEAR(view->backgrounds[0].px, 0.2 * game->scrollLeft(), 1e-12);
    view->backgrounds.clear();
    // One tick moves a layer by only 0.2 * 0.003 = 0.0006 units. The view is told only when a
    // whole unit is crossed, while bgScrollPos1 keeps the exact position.
    game->scrollMap(1);  // the whole-unit parts stay: the layers do not move
    EXPECT_TRUE(view->backgrounds.empty());
    EXPECT_NEAR(game->bgScrollPos1().first, 0.2 * game->scrollLeft(), 1e-12);
}

}  // namespace
}  // namespace tambrisk::game::puzzle::test

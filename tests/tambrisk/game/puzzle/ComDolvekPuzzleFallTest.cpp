#include <tuple>

#include "PuzzleFixture.h"

namespace tambrisk::game::puzzle::test {
namespace {

// Ground row 34 and a floor of colour 2 from row 46: every column stands on something.
Saved ground() {
    Saved s;
    s.solidFrom(46, '2');
    for (int c = 0; c < 18; ++c) s.cell(c, 34, '1');
    return s;
}

TEST_F(PuzzleTest, PanelsAboveCloseUpAndLandWithABounce) {
    Saved s = ground();
    // Column 6 from the top: A (3) at 36, B (2) at 37, three of colour 0 at 38 to 40, a hole at 44.
    s.cell(6, 34, '.').cell(6, 36, '3').cell(6, 37, '2').cell(6, 38, '0').cell(6, 39, '0').cell(6, 40, '0');
    s.cell(6, 43, '1').cell(6, 45, '1');
    resume(s);
    auto a = game->getMap(6, 36);
    auto b = game->getMap(6, 37);
    tap(6, 39);
    EXPECT_EQ(game->checkBottom(), 40);
    EXPECT_EQ(game->getMap(6, 40), b);
    EXPECT_EQ(game->getMap(6, 39), a);
    for (int y = 35; y <= 38; ++y) EXPECT_EQ(game->getMap(6, y), nullptr) << y;
    EXPECT_EQ(game->getMap(6, 44), nullptr);  // below the lowest broken row nothing moves
    EXPECT_TRUE(a->falling);
    EXPECT_TRUE(b->falling);
    EXPECT_DOUBLE_EQ(b->alpha, 0.8);
    EXPECT_DOUBLE_EQ(b->y, 37 * 32);  // the picture stays where it was
    EXPECT_EQ(game->runningTweens(), 1u);

    struct Sample {
        double at;
        double bY;
        bool falling;
    };
    double now = 0;
    for (const Sample c :
         {Sample{0.495, 37 * 32, true}, Sample{0.505, 40 * 32 + 5, false}, Sample{0.525, 40 * 32 + 4, false},
          Sample{0.545, 40 * 32 + 3, false}, Sample{0.565, 40 * 32, false}}) {
        tweens.advance(c.at - now);
        now = c.at;
        EXPECT_DOUBLE_EQ(b->y, c.bY) << c.at;
        EXPECT_EQ(b->falling, c.falling) << c.at;
        EXPECT_DOUBLE_EQ(a->y, c.bY - 32) << c.at;
    }
    EXPECT_DOUBLE_EQ(b->alpha, 1);
    EXPECT_EQ(game->runningTweens(), 0u);
    // One puff under the lowest lander, at the middle of its cell's bottom edge; one landing sound.
    EXPECT_EQ(view->smokes, (std::vector<std::pair<double, double>>{{6 * 32 + 16 - 128, 41 * 32 - 960}}));
    EXPECT_EQ(std::count(view->sounds.begin(), view->sounds.end(), Sound::Ground), 1);
}

TEST_F(PuzzleTest, LaterDropsReplayTheTweensOfEarlierOnesWithTheirOwnPanels) {
    // Columns 6, 9 and 12 each hold a panel of colour 2 on three of colour 0 (rows 38 to 40).
    Saved s = ground();
    for (int c : {6, 9, 12}) s.cell(c, 34, '.').cell(c, 37, '2').cell(c, 38, '0').cell(c, 39, '0').cell(c, 40, '0');
    resume(s);
    auto first = game->getMap(6, 37);
    auto second = game->getMap(9, 37);
    auto third = game->getMap(12, 37);
    // Two drops at once, then one more after both have landed.
    tap(6, 39);
    tap(9, 39);
    ASSERT_EQ(game->runningTweens(), 2u);
    tweens.advance(1);
    ASSERT_EQ(game->runningTweens(), 0u);
    view->smokes.clear();
    tap(12, 39);
    EXPECT_EQ(game->runningTweens(), 1u);
    EXPECT_TRUE(third->falling);
    double now = 0;
    for (const auto& [at, y, falling] :
         {std::tuple{0.495, 37.0 * 32, true}, std::tuple{0.505, 40.0 * 32 + 5, false},
          std::tuple{0.525, 40.0 * 32 + 4, false}, std::tuple{0.545, 40.0 * 32 + 3, false},
          std::tuple{0.565, 40.0 * 32, false}}) {
        tweens.advance(at - now);
        now = at;
        EXPECT_DOUBLE_EQ(third->y, y) << at;
        EXPECT_EQ(third->falling, falling) << at;
        for (const auto& earlier : {first, second}) {
            EXPECT_DOUBLE_EQ(earlier->y, 40 * 32) << at;
            EXPECT_DOUBLE_EQ(earlier->alpha, 1) << at;
        }
    }
    EXPECT_DOUBLE_EQ(third->alpha, 1);
    EXPECT_EQ(game->runningTweens(), 0u);
    EXPECT_EQ(view->smokes, (std::vector<std::pair<double, double>>{{12 * 32 + 16 - 128, 41 * 32 - 960}}));
    EXPECT_EQ(std::count(view->sounds.begin(), view->sounds.end(), Sound::Ground), 3);
}

TEST_F(PuzzleTest, DropsReadyBeforeTheFirstTapRunOnlyWhenPlayedAndMoreThanThoseAllLand) {
    // Six columns apart from each other, each a panel of colour 2 on three of colour 0.
    Saved s = ground();
    const std::vector<int> columns{4, 6, 8, 10, 12, 14};
    for (int c : columns) s.cell(c, 34, '.').cell(c, 37, '2').cell(c, 38, '0').cell(c, 39, '0').cell(c, 40, '0');
    resume(s);
    EXPECT_EQ(game->runningTweens(), 0u);
    EXPECT_EQ(tweens.runningCount(), 0u);
    std::vector<std::shared_ptr<DolvekPzlPanel>> tops;
    for (int c : columns) tops.push_back(game->getMap(c, 37));
    for (int c : columns) tap(c, 39);
    EXPECT_EQ(game->runningTweens(), columns.size());
    tweens.advance(0.6);
    EXPECT_EQ(game->runningTweens(), 0u);
    EXPECT_EQ(tweens.runningCount(), 0u);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(game->getMap(columns[i], 40), tops[i]) << columns[i];
        EXPECT_FALSE(tops[i]->falling) << columns[i];
        EXPECT_DOUBLE_EQ(tops[i]->y, 40 * 32) << columns[i];
        EXPECT_DOUBLE_EQ(tops[i]->alpha, 1) << columns[i];
    }
    EXPECT_EQ(std::count(view->sounds.begin(), view->sounds.end(), Sound::Ground), 6);
}

TEST_F(PuzzleTest, BreakWithNothingAboveMakesNoDrop) {
    Saved s = ground();
    s.cell(5, 34, '.').cell(6, 34, '.').cell(7, 34, '.').cell(5, 40, '0').cell(6, 40, '0').cell(7, 40, '0');
    resume(s);
    tap(6, 40);
    EXPECT_EQ(game->score(), 3);
    EXPECT_EQ(game->runningTweens(), 0u);
    tweens.advance(1);
    EXPECT_TRUE(view->smokes.empty());
    EXPECT_EQ(view->sounds, std::vector<Sound>{Sound::Break});
}

TEST_F(PuzzleTest, WindowsTopRowDropsButIsNeverFilled) {
    Saved s = ground();
    s.cell(5, 0, '3').cell(5, 1, '0').cell(5, 2, '0').cell(5, 3, '0');
    resume(s);
    auto top = game->getMap(5, 0);
    tap(5, 2);
    EXPECT_EQ(game->getMap(5, 3), top);
    EXPECT_EQ(game->getMap(5, 0), nullptr);
}

TEST_F(PuzzleTest, LandingFarBelowTheViewMakesNoSmokeButPlaysItsSound) {
    Saved s = ground();
    s.cell(6, 42, '3').cell(6, 43, '0').cell(6, 44, '0').cell(6, 45, '0');
    resume(s);
    tap(6, 44);
    tweens.advance(0.6);
    EXPECT_TRUE(view->smokes.empty());
    EXPECT_EQ(std::count(view->sounds.begin(), view->sounds.end(), Sound::Ground), 1);
}

TEST_F(PuzzleTest, TapDuringADropLooksUpTheMapNotThePicture) {
    Saved s = ground();
    s.cell(6, 34, '.').cell(6, 37, '2').cell(6, 38, '0').cell(6, 39, '0').cell(6, 40, '0');
    s.cell(5, 40, '2').cell(7, 40, '2').cell(6, 41, '2');
    resume(s);
    auto dropped = game->getMap(6, 37);
    tap(6, 39);
    ASSERT_EQ(game->getMap(6, 40), dropped);
    ASSERT_TRUE(dropped->falling);
    // The falling panel starts the group; its resting neighbours of its colour join it.
    const auto group = game->listContinued(6, 40);
    EXPECT_EQ(group.size(), 4u);
    EXPECT_EQ(group.front(), dropped);
    tap(6, 40);
    EXPECT_EQ(game->score(), 3 + 4);
    EXPECT_FALSE(dropped->falling);  // it may come back from its pool: never as a falling panel
    // The first drop's tween must not move the broken panel's picture any more.
    const double y = dropped->y;
    tweens.advance(1);
    EXPECT_DOUBLE_EQ(dropped->y, y);
    EXPECT_EQ(game->runningTweens(), 0u);
}

TEST_F(PuzzleTest, FinalizeStopsDropsInFlight) {
    Saved s = ground();
    s.cell(6, 37, '2').cell(6, 38, '0').cell(6, 39, '0').cell(6, 40, '0');
    resume(s);
    tap(6, 39);
    ASSERT_EQ(game->runningTweens(), 1u);
    game->finalize();
    EXPECT_EQ(game->runningTweens(), 0u);
    tweens.advance(1);
    EXPECT_TRUE(view->smokes.empty());
    EXPECT_EQ(tweens.runningCount(), 0u);
}

}  // namespace
}  // namespace tambrisk::game::puzzle::test

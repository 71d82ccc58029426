/*
 * Taps on a resumed puzzle board are checked for what they break, score, play and show. Each test
 * lays out a board as saved text, resumes it, then taps a cell or calls the group search directly,
 * and reads the result from the game and from the lists the view records. Great captions hand back
 * a reward callback that the test must run itself, so the state before and after the reward can be
 * told apart. The later tests cover the bomb step, which is entered by pressing and releasing a
 * bomb button and left by breaking a panel.
 */
#include "PuzzleFixture.h"

namespace tambrisk::game::puzzle::test {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// A board whose ground row 34 is colour 1 under the mole, with the given cells in colour 0.
Saved boardWith(const Cells& cells, char color = '0') {
    // The order matters: the given cells are written last, so they replace ground or floor panels
    // at the same place, as the search test on rows 46 and 47 needs.
    Saved s;
    s.solidFrom(46, '2');
    for (int c = 0; c < 18; ++c) s.cell(c, 34, '1');
    for (auto [x, y] : cells) s.cell(x, y, color);
    return s;
}

// Counts the occupied cells of the 18 by 48 window. getMap takes map coordinates, so the bounds
// start at mapScrollPos and not at zero.
int countPanels(const ComDolvekPuzzle& game) {
    int n = 0;
    for (int y = game.mapScrollPos.y; y < game.mapScrollPos.y + 48; ++y)
        for (int x = game.mapScrollPos.x; x < game.mapScrollPos.x + 18; ++x) n += game.getMap(x, y) != nullptr;
    return n;
}

Cells firstCells(int n) {
    // Rows 40 and 41 from column 4, row by row.
    Cells cells;
    // Fourteen cells fill columns 4 to 17, up to the window's right edge. With n = 20, row 41 gets
    // the other six in columns 4 to 9, right below row 40, so the cells still form one group.
    for (int i = 0; i < n; ++i) cells.emplace_back(4 + i % 14, 40 + i / 14);
    return cells;
}

TEST_F(PuzzleTest, ScoreSoundAndPickaxesPerGroupSize) {
    struct Case {
        int n, pickaxes;
        int points;
        Sound sound;
        bool great;
        int pickaxesAfter;
    };
    // Up to nine panels score one point each, and from ten on each further panel adds ten: 12
    // panels give 9 + 3 * 10 = 39, and 20 give 9 + 11 * 10 = 119. Only the single panel costs a
    // pickaxe.
    for (const Case c : {Case{1, 3, 1, Sound::Pickaxe, false, 2}, Case{3, 0, 3, Sound::Break, false, 0},
                         Case{9, 0, 9, Sound::Break, false, 0}, Case{10, 0, 19, Sound::Critical, true, 0},
                         Case{12, 2, 39, Sound::Critical, true, 2}, Case{20, 5, 119, Sound::Critical, true, 5}}) {
        // gtest has already run SetUp once for the test. It runs again for each case because the
        // checks compare whole lists of sounds and captions, which must not carry over.
        SetUp();
        Saved s = boardWith(firstCells(c.n));
        s.numPickaxe = std::to_string(c.pickaxes);
        resume(s);
        const int before = countPanels(*game);
        tap(4, 40);
        EXPECT_EQ(countPanels(*game), before - (c.n == 1 ? 1 : c.n)) << c.n;
        EXPECT_EQ(game->score(), c.points) << c.n;
        EXPECT_EQ(view->sounds, std::vector<Sound>{c.sound}) << c.n;
        EXPECT_EQ(game->numPickaxe(), c.pickaxesAfter) << c.n;
        ASSERT_EQ(view->greats.size(), c.great ? 1u : 0u) << c.n;
        if (c.great) {
            view->sounds.clear();
            // The pickaxe is granted when this callback runs, not at the tap. At the limit of five
            // the reward becomes 100 points, without a sound.
            view->rewards.front()();
            if (c.pickaxes < 5) {
                EXPECT_EQ(game->numPickaxe(), c.pickaxes + 1);
                EXPECT_EQ(view->sounds, std::vector<Sound>{Sound::Get});
                EXPECT_EQ(game->score(), c.points);
            } else {
                EXPECT_EQ(game->numPickaxe(), 5);
                EXPECT_TRUE(view->sounds.empty());
                EXPECT_EQ(game->score(), c.points + 100);
            }
        }
        game->finalize();
    }
}

TEST_F(PuzzleTest, SmallGroupNeedsAPickaxe) {
    resume(boardWith({{4, 40}, {5, 40}}));
    tap(4, 40);
    EXPECT_EQ(game->score(), 0);
    EXPECT_TRUE(view->sounds.empty());
    EXPECT_NE(game->getMap(4, 40), nullptr);
    EXPECT_NE(game->getMap(5, 40), nullptr);
}

TEST_F(PuzzleTest, TapsOutsideTheMainStepOrOnEmptyCellsDoNothing) {
    resume(boardWith(firstCells(3)));
    // STEP_BOMB is left out because a tap does break a panel there.
    for (const int step :
         {ComDolvekPuzzle::STEP_START, ComDolvekPuzzle::STEP_GAMEOVER, ComDolvekPuzzle::STEP_TERMINATE}) {
        game->setStep(step);
        tap(4, 40);
        EXPECT_NE(game->getMap(4, 40), nullptr) << step;
    }
    game->setStep(ComDolvekPuzzle::STEP_MAIN);
    tap(4, 38);   // empty
    tap(30, 40);  // outside the window
    game->onBaseTouch(-20, 40 * 32);
    EXPECT_TRUE(view->sounds.empty());
    EXPECT_EQ(game->score(), 0);
}

// The start cell comes first, then its row to the left and to the right. Next come the cells
// above, where (5, 39) is followed up to (5, 38) before (7, 39), and then the cell below. The gap
// at column 8 keeps (9, 40) out.
TEST_F(PuzzleTest, GroupSearchOrderIsTheScanlineFloodFill) {
    resume(boardWith({{4, 40}, {5, 40}, {6, 40}, {7, 40}, {5, 39}, {5, 38}, {7, 39}, {4, 41}, {9, 40}}));
    const auto group = game->listContinued(5, 40);
    Cells order;
    for (const auto& p : group) order.emplace_back(p->mapX, p->mapY);
    EXPECT_EQ(order, (Cells{{5, 40}, {4, 40}, {6, 40}, {7, 40}, {5, 39}, {5, 38}, {7, 39}, {4, 41}}));
}

TEST_F(PuzzleTest, SearchNeverEntersTheWindowsLastRowFromAbove) {
    Saved s = boardWith({{4, 46}, {4, 47}});
    // Colour 3 around the pair leaves the two cells as the only possible members. The result
    // depends on the start: row 46 does not reach down to 47, but 47 reaches up to 46.
    s.cell(5, 46, '3').cell(3, 46, '3').cell(4, 45, '3').cell(5, 47, '3').cell(3, 47, '3');
    resume(s);
    EXPECT_EQ(game->listContinued(4, 46).size(), 1u);
    EXPECT_EQ(game->listContinued(4, 47).size(), 2u);
}

TEST_F(PuzzleTest, SearchReachesTheWindowsTopRow) {
    resume(boardWith({{4, 0}, {4, 1}, {4, 2}}));
    EXPECT_EQ(game->listContinued(4, 2).size(), 3u);
}

TEST_F(PuzzleTest, FallingPanelsJoinNoGroupButStartTheirOwn) {
    resume(boardWith({{4, 40}, {5, 40}, {6, 40}, {7, 40}}));
    game->getMap(6, 40)->falling = true;
    // The falling panel at column 6 also cuts off column 7, so only columns 4 and 5 are found.
    // Started on the falling panel itself, the search takes in all four.
    EXPECT_EQ(game->listContinued(4, 40).size(), 2u);
    Cells own;
    for (const auto& p : game->listContinued(6, 40)) own.emplace_back(p->mapX, p->mapY);
    EXPECT_EQ(own, (Cells{{6, 40}, {5, 40}, {4, 40}, {7, 40}}));
}

TEST_F(PuzzleTest, HitMarksOnlyForPanelsNearTheView) {
    // Columns 0 to 2 lie 128 to 32 units left of the view: their centres are at -112, -80, -48.
    Saved s = boardWith({{0, 40}, {1, 40}, {2, 40}, {3, 40}});
    resume(s);
    const int before = countPanels(*game);
    tap(3, 40);
    ASSERT_EQ(view->hits.size(), 1u);
    // Marks follow the search order from the tapped column 3 leftward. The centre of row 40 is at
    // 1296, which is 336 below the view's top at 960. The panels at -80 and -112 get no mark but
    // still break and score.
    EXPECT_EQ(view->hits[0], (std::vector<std::pair<double, double>>{{-16, 336}, {-48, 336}}));
    EXPECT_EQ(game->score(), 4);
    EXPECT_EQ(countPanels(*game), before - 4);
}

TEST_F(PuzzleTest, LowEffectsDropHitMarksButKeepTheGreatCaption) {
    view->low = true;
    resume(boardWith(firstCells(10)));
    tap(4, 40);
    EXPECT_TRUE(view->hits.empty());
    ASSERT_EQ(view->greats.size(), 1u);
    view->rewards.front()();
    EXPECT_EQ(game->numPickaxe(), 1);
}

TEST_F(PuzzleTest, GreatCaptionSitsAtTheCentreOfTheBrokenPanels) {
    resume(boardWith(firstCells(10)));
    tap(4, 40);
    ASSERT_EQ(view->greats.size(), 1u);
    // Columns 4 to 13 of row 40: 128 to 448 across, 1280 to 1312 down, seen from (128, 960).
    EXPECT_EQ(view->greats[0], std::make_pair(160.0, 336.0));
}

TEST_F(PuzzleTest, EffectSoundsSwitchedOffPlayNothing) {
    view->se = false;
    resume(boardWith(firstCells(10)));
    tap(4, 40);
    // Switching sounds off silences the reward but does not withhold it.
    view->rewards.front()();
    EXPECT_TRUE(view->sounds.empty());
    EXPECT_EQ(game->numPickaxe(), 1);
}

TEST_F(PuzzleTest, BombBreaksOneRestingPanelAndReturnsToTheMainStep) {
    resume(boardWith({{4, 40}, {5, 40}}));
    game->setStep(ComDolvekPuzzle::STEP_BOMB);
    tap(4, 38);  // an empty cell: only the selection changes
    EXPECT_EQ(game->step(), ComDolvekPuzzle::STEP_BOMB);
    auto falling = game->getMap(5, 40);
    falling->falling = true;
    // A falling panel is only selected, so the bomb stays ready for another tap.
    tap(5, 40);
    EXPECT_EQ(game->step(), ComDolvekPuzzle::STEP_BOMB);
    EXPECT_TRUE(falling->selected());
    const auto target = game->getMap(4, 40);
    tap(4, 40);
    EXPECT_FALSE(falling->selected());
    // Compared with the old panel and not with null, so the check also holds if another panel has
    // moved into the cell.
    EXPECT_NE(game->getMap(4, 40), target);
    EXPECT_EQ(game->selectPanel(), nullptr);
    EXPECT_EQ(game->step(), ComDolvekPuzzle::STEP_MAIN);
    EXPECT_EQ(game->score(), 1);
    EXPECT_EQ(view->sounds, std::vector<Sound>{Sound::Pickaxe});
    // The single entry comes from the return to the main step; the direct setStep call above
    // reports none.
    EXPECT_EQ(view->blackLevels, (std::vector<std::pair<double, double>>{{0, 0.3}}));
    EXPECT_EQ(game->numPickaxe(), 0);
}

TEST_F(PuzzleTest, BombButtonsFillFiveSlotsAndStartTheBombOnRelease) {
    newGame();
    for (int i = 0; i < ComDolvekPuzzle::BOMB_SLOTS; ++i) EXPECT_TRUE(game->addBombButton(i == 0));
    EXPECT_FALSE(game->addBombButton());
    EXPECT_EQ(view->sounds, std::vector<Sound>{Sound::Get});  // only the one with its effect

    game->onBombTouch(2, false);  // released with nothing pressed
    EXPECT_EQ(game->step(), ComDolvekPuzzle::STEP_MAIN);
    game->onBombTouch(2, true);
    game->onBombTouch(3, true);  // a second press while one is down is ignored
    EXPECT_EQ(game->downBomb(), 2);
    // Releasing a button other than the pressed one neither starts the bomb nor clears the press,
    // so the release of 2 still counts.
    game->onBombTouch(3, false);
    EXPECT_EQ(game->step(), ComDolvekPuzzle::STEP_MAIN);
    game->onBombTouch(2, false);
    EXPECT_EQ(game->step(), ComDolvekPuzzle::STEP_BOMB);
    EXPECT_EQ(game->downBomb(), -1);
    EXPECT_EQ(view->blackLevels, (std::vector<std::pair<double, double>>{{0.3, 0.3}}));

    // Outside the main step bomb touches do nothing.
    game->onBombTouch(4, true);
    EXPECT_EQ(game->downBomb(), -1);
    game->removeBombButton(2);
    EXPECT_FALSE(game->hasBombButton(2));
    // The other four slots are still taken, so the new button can only go into the freed slot 2.
    EXPECT_TRUE(game->addBombButton());
    EXPECT_TRUE(game->hasBombButton(2));
    game->finalize();
    for (int i = 0; i < ComDolvekPuzzle::BOMB_SLOTS; ++i) EXPECT_FALSE(game->hasBombButton(i));
}

}  // namespace
}  // namespace tambrisk::game::puzzle::test

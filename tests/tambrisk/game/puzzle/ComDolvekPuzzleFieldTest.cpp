#include <algorithm>
#include <deque>
#include <set>

#include "PuzzleFixture.h"

namespace tambrisk::game::puzzle::test {
namespace {

using P = ComDolvekPuzzle;

void expectSlotsConsistent(const ComDolvekPuzzle& game) {
    for (int y = game.mapScrollPos.y; y < game.mapScrollPos.y + 48; ++y) {
        for (int x = game.mapScrollPos.x; x < game.mapScrollPos.x + 18; ++x) {
            auto p = game.getMap(x, y);
            if (!p) continue;
            EXPECT_EQ(p->mapX, x);
            EXPECT_EQ(p->mapY, y);
            EXPECT_EQ(game.getMapIndexAt(p->mapX, p->mapY), (p->mapX % 18) + (p->mapY % 48) * 18);
        }
    }
}

TEST_F(PuzzleTest, NewGameWindowHoldsTheGroundBelowFourOpenRows) {
    newGame();
    EXPECT_EQ(game->mapCols(), 18);
    EXPECT_EQ(game->mapRows(), 48);
    EXPECT_DOUBLE_EQ(game->scrollLeft(), 128);
    EXPECT_DOUBLE_EQ(game->scrollTop(), 960);
    EXPECT_EQ(game->mapScrollPos.x, 0);
    EXPECT_EQ(game->mapScrollPos.y, 0);
    struct Case {
        int x, y;
        bool panel;
    };
    for (const Case c : {Case{3, 40, false}, Case{10, 33, false}, Case{4, 34, true}, Case{17, 47, true},
                         Case{18, 40, false}, Case{5, 48, false}, Case{-1, 40, false}, Case{4, -1, false}}) {
        EXPECT_EQ(game->getMap(c.x, c.y) != nullptr, c.panel) << c.x << "," << c.y;
    }
    std::set<int> colors;
    for (int y = 34; y < 48; ++y)
        for (int x = 4; x < 18; ++x) colors.insert(game->getMap(x, y)->panelColor());
    EXPECT_EQ(colors, (std::set<int>{0, 1, 2, 3}));
    expectSlotsConsistent(*game);
    EXPECT_DOUBLE_EQ(mole().x, 144);
    EXPECT_DOUBLE_EQ(mole().y, 34 * 32);
    EXPECT_EQ(view->field, std::make_pair(-128, -960));
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(game->numPickaxe(), 0);
    EXPECT_EQ(game->meter(), 0);
}

TEST_F(PuzzleTest, PanelPoolsAreFilledOnceAndReused) {
    newGame();
    const int made = view->shown;
    EXPECT_EQ(made, 14 * 14 + 400);  // the ground and 100 panels per colour made ahead
    game->clearStage();
    newGame();
    EXPECT_EQ(view->shown, made + 14 * 14);  // a second build takes its panels from the pools
}

TEST_F(PuzzleTest, PanelPoolHandsPanelsBackInTheOrderTheyCame) {
    // Returns and takes in turn, so that the pool's buffer fills while its front has moved on.
    std::vector<std::shared_ptr<DolvekPzlPanel>> made;
    for (int i = 0; i < 5; ++i) made.push_back(game->createPanel(0, 0, 1));
    std::deque<DolvekPzlPanel*> expected;
    for (const auto& p : made) {
        game->scrapPanel(p);
        expected.push_back(p.get());
    }
    for (int round = 0; round < 12; ++round) {
        auto p = game->createPanel(round, 0, 1);
        ASSERT_EQ(p.get(), expected.front()) << round;
        expected.pop_front();
        if (round % 3 != 2) {
            game->scrapPanel(p);
            expected.push_back(p.get());
        }
    }
    while (!expected.empty()) {
        EXPECT_EQ(game->createPanel(0, 0, 1).get(), expected.front());
        expected.pop_front();
    }
    EXPECT_EQ(std::count(made.begin(), made.end(), game->createPanel(0, 0, 1)), 0);  // empty: a new panel
}

TEST_F(PuzzleTest, AnEmptyPoolTakesASparePanelOfTheFullestOther) {
    std::vector<std::shared_ptr<DolvekPzlPanel>> twos, threes;
    for (int i = 0; i < 2; ++i) twos.push_back(game->createPanel(0, 0, 2));
    for (int i = 0; i < 3; ++i) threes.push_back(game->createPanel(0, 0, 3));
    for (const auto& p : twos) game->scrapPanel(p);
    for (const auto& p : threes) game->scrapPanel(p);
    const auto taken = game->createPanel(4, 5, 1);
    EXPECT_EQ(taken, threes[0]);  // the front of the fullest pool
    EXPECT_EQ(taken->panelColor(), 1);
    EXPECT_EQ(taken->mapX, 4);
    const auto own = game->createPanel(0, 0, 2);
    EXPECT_EQ(own, twos[0]);  // a colour with panels of its own takes those
    EXPECT_EQ(own->panelColor(), 2);
    game->scrapPanel(taken);
    EXPECT_EQ(game->createPanel(0, 0, 1), taken);  // back in the pool of its new colour
}

TEST_F(PuzzleTest, FieldsOfOtherColoursMakeNoNewPanels) {
    // However the colours fall, the panels a field needs come from the pools once the most it has
    // held are made: a colour that runs short takes the others' spare panels.
    Saved zeros;
    zeros.solidFrom(4, '0');
    resume(zeros);
    const std::size_t made = view->panels.size();
    EXPECT_GE(made, 44u * 14u);
    for (char c : {'1', '2', '3', '0'}) {
        SCOPED_TRACE(c);
        game->clearStage();
        Saved s;
        s.solidFrom(4, c);
        resume(s);
        EXPECT_EQ(view->panels.size(), made);
        EXPECT_EQ(game->getMap(game->mapScrollPos.x + 6, 20)->panelColor(), c - '0');
    }
}

TEST_F(PuzzleTest, WindowLeavesColumnsBehindOnTheLeft) {
    Saved s;
    s.scrollLeft = "160";
    s.charaX = "200";
    s.solidFrom(34);
    resume(s);
    EXPECT_EQ(game->mapScrollPos.x, 1);
    for (int y = 0; y < 48; ++y) EXPECT_EQ(game->getMap(0, y), nullptr) << y;
    EXPECT_NE(game->getMap(18, 40), nullptr);
    EXPECT_EQ(game->getMap(19, 40), nullptr);
}

// A new right column is open above the mole's floor row and solid from it down.
TEST_F(PuzzleTest, NewColumnOpensAboveTheMolesFloorRow) {
    struct Case {
        const char* scrollTop;
        const char* charaY;
        int floorRow;
    };
    for (const Case c : {Case{"960", "1088", 34}, Case{"1472", "1600", 50}}) {
        SetUp();
        Saved s;
        s.scrollLeft = "159.99";
        s.scrollTop = c.scrollTop;
        s.charaY = c.charaY;
        s.solidFrom(0, '.');
        resume(s);
        game->scrollMap(4);
        ASSERT_EQ(game->mapScrollPos.x, 1);
        const int top = game->mapScrollPos.y;
        for (int y = top; y < top + 48; ++y)
            EXPECT_EQ(game->getMap(18, y) != nullptr, y >= c.floorRow) << "floor " << c.floorRow << " row " << y;
        expectSlotsConsistent(*game);
        game->finalize();
    }
}

// During the last 200 units of every 1000 new panels take only the colours 0 to 2.
TEST_F(PuzzleTest, ThreeColoursInTheLastTwoHundredUnitsOfEveryThousand) {
    struct Case {
        const char* start;
        double last;  // the view's left edge at the last tick, still inside the band
        std::set<int> colors;
    };
    for (const Case& c :
         {Case{"1848.5", 1992.5, {0, 1, 2}}, Case{"1143.9", 1799.9, {0, 1, 2, 3}}, Case{"784.5", 992.5, {0, 1, 2}},
          Case{"784", 992, {0, 1, 2}}}) {  // the first column made at 800 exactly
        SetUp();
        Saved s;
        s.scrollLeft = c.start;
        s.scrollSpeed = "0.103";  // 16 units per tick of 1000 ms
        s.charaX = std::to_string(std::stod(c.start) + 100);
        s.meter = "1";
        s.solidFrom(34);
        resume(s);
        std::set<int> colors;
        int shifts = 0;
        while (game->scrollLeft() < c.last - 1e-6) {
            const int before = game->mapScrollPos.x;
            game->scrollMap(1000);
            mole().x = game->scrollLeft() + 100;
            if (game->mapScrollPos.x == before) continue;
            ++shifts;
            for (int y = 34; y < 48; ++y) colors.insert(game->getMap(before + 18, y)->panelColor());
        }
        EXPECT_NEAR(game->scrollLeft(), c.last, 1e-6);
        EXPECT_GE(shifts, 4);
        EXPECT_EQ(colors, c.colors) << c.start;
        game->finalize();
    }
}

TEST_F(PuzzleTest, ResumedWindowAtAnOddOriginKeepsEveryPanelInItsRingSlot) {
    Saved s;
    s.scrollLeft = "741.25";  // origin column 19
    s.scrollTop = "2663.5";   // origin row 53
    s.charaX = "900";
    s.charaY = "2784";  // row 87
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 18; ++c) s.cell(c, r, (r + c) % 5 == 0 ? '.' : static_cast<char>('0' + (r * 7 + c) % 4));
    resume(s);
    EXPECT_EQ(game->mapScrollPos.x, 19);
    EXPECT_EQ(game->mapScrollPos.y, 53);
    expectSlotsConsistent(*game);
    EXPECT_EQ(game->getMap(19, 53), nullptr);
    EXPECT_EQ(game->getMap(20, 53)->panelColor(), 1);
    EXPECT_EQ(game->getMap(18, 60), nullptr);
    EXPECT_EQ(game->getMap(30, 101), nullptr);
    EXPECT_DOUBLE_EQ(mole().x, 28 * 32 + 16);
    EXPECT_DOUBLE_EQ(mole().y, 87 * 32);
}

}  // namespace
}  // namespace tambrisk::game::puzzle::test

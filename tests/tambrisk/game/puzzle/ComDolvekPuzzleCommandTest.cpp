/*
 * Runs the puzzle as one command of a CommandList and checks what the list gets to see of it.
 * startGame() drives the preparation and the first frames up to the main step; the tests then set
 * a score, lose the mole or terminate, and call update() so that the outcome reaches the list.
 * Results travel through the list's own fields lastResult, score and comIndex, while playStatus
 * carries a saved game in. The music flag and the random seed are global, so the fixture resets
 * them after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PuzzleFixture.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"

namespace tambrisk::game::puzzle::test {
namespace {

using P = ComDolvekPuzzle;

// The command in a command list, with the recording view in place of the GPU display.
class PuzzleCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::core::Random::seed(99);
        _bgm = GameScreen::BGM_ON;
        GameScreen::BGM_ON = false;
        list = std::make_shared<CommandList>();
        game = std::make_shared<ComDolvekPuzzle>(list);
        game->setView(view);
        list->addCommand(game);
        list->comIndex = 0;
    }
    void TearDown() override {
        game->finalize();
        GameScreen::BGM_ON = _bgm;
        platform::core::Random::unseed();
    }
    // The prepare phase and the first frames of the flow's main step, up to the running game.
    void startGame() {
        game->prepare();
        ASSERT_FALSE(game->prepared);
        game->update();
        EXPECT_EQ(game->step(), P::STEP_PREPARETEXTURE);
        game->update();
        EXPECT_EQ(game->step(), P::STEP_START);
        EXPECT_TRUE(game->prepared);
        game->update();  // builds the stage; without an overlay layer there is no fade
        game->update();
        ASSERT_EQ(game->step(), P::STEP_MAIN);
    }
    // Nothing moves the mole here while the view scrolls on, so it is left behind and the game
    // ends. The limit of 1000 rounds turns a game that never ends into a failed check instead of a
    // hang.
    void loseTheMole() {
        for (int i = 0; i < 1000 && game->step() == P::STEP_MAIN; ++i) game->scrollMap(1000);
        ASSERT_EQ(game->step(), P::STEP_GAMEOVER);
    }

    bool _bgm = true;
    std::shared_ptr<RecordingView> view = std::make_shared<RecordingView>();
    std::shared_ptr<CommandList> list;
    std::shared_ptr<ComDolvekPuzzle> game;
};

TEST_F(PuzzleCommandTest, RunsFromPreparationToTheGame) {
    EXPECT_EQ(game->commandType(), -1);
    EXPECT_FALSE(game->callAfterFinishing());
    startGame();
    EXPECT_GT(view->shown, 0);
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(game->meter(), 0);
    // The game's scroll follows the flow's frame time.
    list->curTime = 100;
    const double left = game->scrollLeft();
    game->update();
    // A frame time of 100 moves the view by 0.3, so a new game scrolls 0.003 units per unit of
    // time.
    EXPECT_NEAR(game->scrollLeft() - left, 0.3, 1e-9);
    EXPECT_EQ(list->comIndex, 0);
}

TEST_F(PuzzleCommandTest, HandsTheScoreOverOnce) {
    struct Case {
        std::int32_t score;
        int result;
        int comIndex;
    };
    // A score of 0 counts as a failure and leaves the list on command 0; 250 is a success and
    // moves it on to 1.
    for (const Case c : {Case{0, CommandList::GAMERESULT_FAIL, 0}, Case{250, CommandList::GAMERESULT_SUCCESS, 1}}) {
        SCOPED_TRACE(c.score);
        // One command object plays both rounds, so its game is torn down and set up again, and the
        // list's index and result are reset, before each start.
        game->finalize();
        game->initialize();
        list->comIndex = 0;
        list->lastResult = CommandList::GAMERESULT_NONE;
        startGame();
        game->setScore(c.score);
        loseTheMole();
        game->update();
        EXPECT_EQ(list->score, c.score);
        EXPECT_EQ(list->lastResult, c.result);
        EXPECT_EQ(list->comIndex, c.comIndex);
        // Further frames report nothing more.
        game->update();
        EXPECT_EQ(list->comIndex, c.comIndex);
        EXPECT_EQ(game->bestScore(), c.score);
    }
}

TEST_F(PuzzleCommandTest, TerminateEndsWithoutRecord) {
    startGame();
    game->setScore(500);
    game->terminate();
    EXPECT_EQ(game->step(), P::STEP_TERMINATE);
    // The 500 points are dropped: after this frame the list holds the terminated result, but
    // neither a score nor a new best.
    game->update();
    EXPECT_EQ(list->lastResult, CommandList::GAMERESULT_TERMINATED);
    EXPECT_EQ(list->score, 0);
    EXPECT_EQ(game->bestScore(), 0);
    EXPECT_EQ(list->comIndex, 0);
}

TEST_F(PuzzleCommandTest, ResumesTheSavedGamePausedAndConsumesIt) {
    Saved saved;
    saved.solidFrom(5, '2');
    saved.score = "1234";
    saved.meter = "3";
    saved.numPickaxe = "2";
    list->playStatus = saved.text();
    EXPECT_TRUE(game->checkPlayStatus());
    startGame();
    EXPECT_TRUE(list->playStatus.empty());
    EXPECT_EQ(game->score(), 1234);
    EXPECT_EQ(game->meter(), 3);
    EXPECT_EQ(game->numPickaxe(), 2);
    EXPECT_EQ(view->pauses, 1);
}

TEST_F(PuzzleCommandTest, ABrokenSavedGameStartsANewOne) {
    Saved saved;
    saved.scrollLeft = "nan";
    list->playStatus = saved.text();
    EXPECT_FALSE(game->checkPlayStatus());
    startGame();
    EXPECT_TRUE(list->playStatus.empty());
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(view->pauses, 0);
    EXPECT_FALSE(game->resumedGame());
}

}  // namespace
}  // namespace tambrisk::game::puzzle::test

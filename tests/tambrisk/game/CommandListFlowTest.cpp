/*
 * Drives the title, game, game-over and replay flow of a command list frame by frame and checks
 * the steps it passes through. Tests add their commands first, then call `start`, advance with
 * `frame` or `until`, and press buttons with `tap` or dispatched key events. Results are read from
 * the list itself, from the test command's counters, and from two records that a test empties when
 * it wants a fresh stretch: `log` for calls made on the commands and `steps()` for step names.
 * `toTitle` and `toGame` bring a test to the two usual starting points and have to run in that
 * order.
 */
#include <gtest/gtest.h>

#include "ExpectedErrors.h"
#include "FlowFixture.h"
#include "platform/system/Device.h"
#include "platform/system/InputEvent.h"
#include "platform/app/StateRegistry.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/core/ErrorBarrier.h"
#include "platform/web/WebView.h"

using tambrisk::game::GameScreen;
using V = std::vector<std::string>;

namespace {

// `toGame` taps `btnStart`, so it works only once `toTitle`, or an equivalent walk, has brought
// the title buttons up. `toTitle` calls `start`, so commands and settings that matter for the
// prepare and title phases must be in place before it.
class CommandListFlowTest : public FlowFixture {
protected:
    // From the first rewind to the title waiting for a click.
    void toTitle() {
        start();
        // `until` returns once the named step has come up, which may be a frame that has already
        // moved past it. That is why tests can wait for one step and then find the following one
        // in `currentStep`.
        until(CommandList::STEP_SHOWSTARTBTN);
        frame();
        // A failed ASSERT leaves only this helper, not the calling test, which then carries on and
        // may fail again further down.
        ASSERT_EQ(list->currentStep(), CommandList::STEP_NONE);
    }
    // From the title to the game's first update.
    void toGame() {
        tap(list->btnStart);
        until(CommandList::STEP_MAIN);
        frame();
    }
};

TEST_F(CommandListFlowTest, PrepareWaitsForEveryCommandThenFadesTheTitleIn) {
    auto g = addGame();
    g->unpreparedUpdates = 2;
    // Frames 1 and 2 update the command while it is unprepared, frame 3 finds it ready and sets
    // STEP_INIT, and frame 4 runs that step and begins the title.
    start();
    EXPECT_EQ(layer().blackLevel(), 1);
    frame(3);
    EXPECT_EQ(g->updates, 2);  // the prepare phase ends one frame after the last command is ready
    EXPECT_EQ(list->currentStep(), CommandList::STEP_INIT);
    frame();
    EXPECT_TRUE(list->titleBegan);
    EXPECT_EQ(layer().bgColor(), 0);
    EXPECT_EQ(log.back(), "game.beginTitle");
    // `until` gives back the number of frames it took. At 60 frames a second 0.3 s is 18 frames,
    // and the tolerance accepts 18 to 20.
    const int fade = until(CommandList::STEP_SHOWSTARTBTN);
    EXPECT_NEAR(fade, 19, 1);  // 0.3 s of frames
    EXPECT_EQ(layer().blackLevel(), 0);
    EXPECT_EQ(steps(), (V{"STEP_PREPARE", "STEP_INIT", "STEP_FADEIN", "STEP_NONE", "STEP_SHOWSTARTBTN", "STEP_NONE"}));

    // Five centred buttons 50 apart, fading in over 0.6 s.
    const std::vector<std::shared_ptr<tambrisk::game::TambriskButton>> buttons = {
        list->btnStart, list->btnOptions, list->btnShop, list->btnHiscore, list->btnHelp};
    // With `i` from 0 to 4 the tops are 100, 150, 200, 250 and 300. Centring is measured on a
    // stage 320 wide.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ASSERT_TRUE(buttons[i]);
        EXPECT_EQ(buttons[i]->y(), 100 + 50.0 * i);
        EXPECT_DOUBLE_EQ(buttons[i]->x(), (320 - buttons[i]->width()) / 2);
        EXPECT_EQ(buttons[i]->parent(), GameScreen::scrBase);
    }
    EXPECT_EQ(list->btnStart->alpha(), 0);
    // 36 frames are 0.6 s at 60 frames a second, the whole length of the buttons' fade.
    frame(36);
    EXPECT_EQ(list->btnStart->alpha(), 1);
    EXPECT_GT(g->titleUpdates, 30);
}

TEST_F(CommandListFlowTest, StartClearsTheTitleAndRunsTheFirstCommandTwoFramesAfterTheStartStep) {
    auto g = addGame();
    toTitle();
    log.clear();
    // A bare call throws away the names collected so far. The next list then begins with the step
    // in force when the next frame runs, here STEP_WAITSTART because the tap comes in between.
    steps();
    tap(list->btnStart);
    EXPECT_EQ(list->currentStep(), CommandList::STEP_WAITSTART);
    frame();
    EXPECT_FALSE(list->btnStart);
    EXPECT_FALSE(list->titleBegan);
    EXPECT_EQ(log, (V{"game.endTitle"}));
    until(CommandList::STEP_WAITSTART2);  // the fade's end; the same frame goes on to the start
    EXPECT_EQ(layer().blackLevel(), 1);
    EXPECT_EQ(layer().bgColor(), -1);
    EXPECT_EQ(list->currentStep(), CommandList::STEP_START);
    // STEP_START uses up one frame and only sets STEP_MAIN, so the count must stay put for that
    // frame and rise by one in the next.
    const int before = g->updates;
    frame();
    EXPECT_EQ(list->currentStep(), CommandList::STEP_MAIN);
    EXPECT_EQ(g->updates, before);
    frame();
    EXPECT_EQ(g->updates, before + 1);
    EXPECT_EQ(list->comIndex, 0);
    EXPECT_EQ(steps(), (V{"STEP_WAITSTART", "STEP_NONE", "STEP_WAITSTART2", "STEP_START", "STEP_MAIN"}));
}

TEST_F(CommandListFlowTest, FailedGameShowsTheGameOverScreenWithJingleAndButtons) {
    auto g = addGame();
    toTitle();
    toGame();
    steps();
    // The command reports this result in its next update, so the first frame sets STEP_GAMEOVER
    // and the second one runs it, putting up the caption and starting the fade to 0.7.
    g->pendingResult = CommandList::GAMERESULT_FAIL;
    frame();
    EXPECT_EQ(list->currentStep(), CommandList::STEP_GAMEOVER);
    frame();
    EXPECT_EQ(GameScreen::caption(), "GAME OVER");
    EXPECT_EQ(list->currentStep(), CommandList::STEP_NONE);
    until(CommandList::STEP_GAMEOVER2);
    EXPECT_NEAR(layer().blackLevel(), 0.7, 1e-9);
    EXPECT_NEAR(GameScreen::BGMFadeVolume(), 0, 1e-9);
    frame();
    EXPECT_EQ(steps(), (V{"STEP_MAIN", "STEP_GAMEOVER", "STEP_NONE", "STEP_GAMEOVER2", "STEP_NONE"}));
    EXPECT_TRUE(tambrisk::game::GameSoundFactory::find("sound/jingle5.mp3")->playing);
    ASSERT_TRUE(list->btnReplay());
    // Replay, high scores and Menu are stacked 50 apart from 80. Without the ranking button Menu
    // moves up from 180 to 130, as the next test checks.
    EXPECT_EQ(list->btnReplay()->y(), 80);
    EXPECT_EQ(list->btnHiscore->y(), 130);
    EXPECT_EQ(list->btnMenu->y(), 180);
    const auto replay = list->btnReplay();
    list->createReplayButton();
    EXPECT_EQ(list->btnReplay(), replay);  // a second call adds nothing
}

// With the online ranking off there is no ranking page: neither the title nor the game-over
// screen offers a button that would open an empty one.
TEST_F(CommandListFlowTest, NoRankingButtonsWithoutTheService) {
    // Must be cleared before the title is built, since that is when the ranking button is made or
    // left out.
    tambrisk::game::GameSetting::serverURL.clear();
    auto g = addGame();
    toTitle();
    EXPECT_FALSE(list->btnHiscore);
    ASSERT_TRUE(list->btnHelp);
    // Help is normally fifth, at 300. With the ranking button left out it takes the fourth place,
    // at 250.
    EXPECT_EQ(list->btnHelp->y(), 100 + 50.0 * 3) << "the buttons below close up";
    toGame();
    g->pendingResult = CommandList::GAMERESULT_FAIL;
    until(CommandList::STEP_GAMEOVER2);
    frame();
    ASSERT_TRUE(list->btnReplay());
    EXPECT_FALSE(list->btnHiscore);
    ASSERT_TRUE(list->btnMenu);
    EXPECT_EQ(list->btnMenu->y(), 130);
}

TEST_F(CommandListFlowTest, GameOverAtTheDarkLevelAlreadyGoesOnWithinTheCall) {
    auto g = addGame();
    toTitle();
    toGame();
    // The game-over fade ends at 0.7, so starting there leaves it nothing to do and it finishes
    // inside the call that starts it. Were STEP_NONE set after that call, it would overwrite
    // STEP_GAMEOVER2 and the buttons would not come up.
    layer().setBlackLevel(0.7);
    g->pendingResult = CommandList::GAMERESULT_FAIL;
    frame(2);
    EXPECT_EQ(list->currentStep(), CommandList::STEP_GAMEOVER2);
    EXPECT_EQ(GameScreen::caption(), "GAME OVER");
    // STEP_GAMEOVER2 has been set but not yet run at this point; the buttons are made when it
    // runs, one frame later.
    EXPECT_FALSE(list->btnReplay());
    frame();
    EXPECT_TRUE(list->btnReplay());
}

TEST_F(CommandListFlowTest, ReplayStartsANewGameWithoutTheTitleAndMenuGoesToTheTitle) {
    auto g = addGame();
    toTitle();
    toGame();
    g->pendingResult = CommandList::GAMERESULT_FAIL;
    until(CommandList::STEP_GAMEOVER2);
    frame();
    steps();
    log.clear();
    tap(list->btnReplay());
    // The pressed button is only hidden, while the other two are dropped at once. Replay itself
    // goes when STEP_REPLAY runs, as checked below.
    EXPECT_FALSE(list->btnMenu);
    EXPECT_FALSE(list->btnHiscore);
    EXPECT_FALSE(list->btnReplay()->visible());
    until(CommandList::STEP_REPLAY);
    EXPECT_EQ(GameScreen::caption(), "");
    EXPECT_EQ(list->currentStep(), CommandList::STEP_START);
    EXPECT_FALSE(list->btnReplay());
    EXPECT_EQ(list->lastResult, CommandList::GAMERESULT_NONE);
    EXPECT_EQ(layer().blackLevel(), 1);
    EXPECT_EQ(GameScreen::BGMFadeVolume(), 1);
    // One frame for STEP_START and one for the first update, which is why the log below ends in a
    // single "game.update".
    frame(2);
    EXPECT_EQ(steps(), (V{"STEP_NONE", "STEP_REPLAY", "STEP_START", "STEP_MAIN"}));
    // Both commands are finalized and initialized again, in list order, before the game gets its
    // first update. The title calls are absent because a replay skips STEP_PREPARE and STEP_INIT.
    EXPECT_EQ(log, (V{"game.finalize", "game.initialize", "clear.finalize", "clear.initialize", "game.update"}));
    // A replay does not ask the command about a saved game; a start with a saved status counts one
    // such check.
    EXPECT_EQ(g->checks, 0);

    // The second game fails too; Menu goes back to the title.
    g->pendingResult = CommandList::GAMERESULT_FAIL;
    until(CommandList::STEP_GAMEOVER2);
    frame();
    tap(list->btnMenu);
    until(CommandList::STEP_MENU);
    // Emptied after STEP_MENU has come up, so the list below shows just the road from there back
    // to the title.
    steps();
    until(CommandList::STEP_FADEIN);
    EXPECT_EQ(steps(), (V{"STEP_PREPARE", "STEP_INIT", "STEP_FADEIN"}));
    EXPECT_TRUE(list->titleBegan);
}

TEST_F(CommandListFlowTest, SuccessRunsTheGameClearCommandWhoseButtonsLeadOut) {
    auto g = addGame();
    toTitle();
    toGame();
    g->pendingResult = CommandList::GAMERESULT_SUCCESS;
    g->pendingScore = 120;
    frame();
    // Success moves the index on to the clear command and leaves the step at STEP_MAIN, unlike a
    // failure, which changes the step. The buttons are there after the clear command's own first
    // frame.
    EXPECT_EQ(list->comIndex, 1);
    EXPECT_EQ(list->currentStep(), CommandList::STEP_MAIN);
    frame();
    EXPECT_EQ(list->score, 120);
    ASSERT_TRUE(list->btnReplay());
    tap(list->btnMenu);
    until(CommandList::STEP_MENU);
    frame();
    // Going through Menu resets both the score and the index, so the next game starts from the
    // first command with nothing carried over.
    EXPECT_EQ(list->score, 0);
    EXPECT_EQ(list->comIndex, 0);
}

TEST_F(CommandListFlowTest, TerminatedGameReturnsToTheTitleWithoutAFade) {
    auto g = addGame();
    toTitle();
    toGame();
    steps();
    list->terminateGame();
    EXPECT_TRUE(g->terminated);
    // Sets the screen fully bright first, so that the level of 1 found after STEP_MENU must have
    // been set by the flow in a single step and cannot be left over from earlier.
    layer().setBlackLevel(0);
    frame();
    EXPECT_EQ(list->currentStep(), CommandList::STEP_MENU);
    frame();
    EXPECT_EQ(layer().blackLevel(), 1);  // at once
    EXPECT_EQ(list->currentStep(), CommandList::STEP_PREPARE);
    frame(2);
    EXPECT_EQ(steps(), (V{"STEP_MAIN", "STEP_MENU", "STEP_PREPARE", "STEP_INIT", "STEP_FADEIN"}));
    // Only the way out is abrupt. The title still fades in over the same 19 frames as after a
    // normal start.
    EXPECT_EQ(until(CommandList::STEP_SHOWSTARTBTN), 19);
}

TEST_F(CommandListFlowTest, ValidSavedGameSkipsTheTitleAndIsConsumed) {
    auto g = addGame();
    // Has to be set before `start`, because STEP_INIT decides between the title and going straight
    // to STEP_START.
    list->playStatus = "valid";
    start();
    frame(3);
    EXPECT_EQ(steps(), (V{"STEP_PREPARE", "STEP_INIT", "STEP_START", "STEP_MAIN"}));
    EXPECT_EQ(g->checks, 1);
    EXPECT_FALSE(list->btnStart);
    frame();
    EXPECT_TRUE(g->resumed);
    // The status is emptied when the game resumes, so the same saved state is not used twice.
    // `savePlayStatus` then fills it again from the running command.
    EXPECT_EQ(list->playStatus, "");
    list->savePlayStatus();
    EXPECT_EQ(list->playStatus, "<date>now</date>");
    list->terminateGame();
    frame();
    until(CommandList::STEP_FADEIN);
    EXPECT_TRUE(list->titleBegan);  // consumed: the title this time
}

TEST_F(CommandListFlowTest, SeededSettingGoesStraightIntoTheGame) {
    addGame();
    list->gameSetting.setSeedStr("2@11@12@13@14");
    start();
    until(CommandList::STEP_MAIN);
    EXPECT_FALSE(list->titleBegan);
    EXPECT_FALSE(list->btnStart);
    // A seeded start passes through STEP_WAITSTART2, the step that also follows the title's
    // fade-out, whereas a resumed game goes from STEP_INIT directly to STEP_START.
    EXPECT_EQ(steps(), (V{"STEP_PREPARE", "STEP_INIT", "STEP_WAITSTART2", "STEP_START", "STEP_MAIN"}));
}

TEST_F(CommandListFlowTest, AnErrorInTheRunningCommandStopsTheSequence) {
    auto g = addGame();
    toTitle();
    toGame();
    g->onUpdate = [](TestCommand&) { throw std::runtime_error("broken"); };
    dolvek::test::expectCaughtErrors(1, "broken");
    // Sets the count to zero so that the 1 expected below belongs to this frame alone.
    platform::core::ErrorBarrier::resetCount();
    testing::internal::CaptureStderr();
    frame();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(platform::core::ErrorBarrier::caughtCount(), 1) << "the error reaches the barrier";
    EXPECT_EQ(platform::core::ErrorBarrier::lastError(), "broken");
    EXPECT_EQ(err, "dolvek: error in the running command: broken\n") << "said once, even without DOLVEK_DEBUG";
    // An index of -1 means that no command is current. The step remains STEP_MAIN, so later frames
    // still run the main step but update nothing, and `savePlayStatus` has no command to save
    // from.
    EXPECT_EQ(list->comIndex, -1);
    EXPECT_EQ(list->currentStep(), CommandList::STEP_MAIN);
    const int updates = g->updates;
    frame(5);
    EXPECT_EQ(g->updates, updates);
    list->savePlayStatus();
    EXPECT_EQ(list->playStatus, "");
    EXPECT_TRUE(list->btnReplay() && list->btnMenu) << "the game-over buttons lead out of the stopped game";
}

// With no command current, the pause screen's Menu and the game-over buttons still lead out,
// and the next game runs its command again.
class AfterAnError : public CommandListFlowTest, public testing::WithParamInterface<const char*> {};

TEST_P(AfterAnError, TheWayOutLeadsToAGameThatRunsAgain) {
    // Held as a `std::string` so that `==` compares the text; on the raw `const char*` it would
    // compare addresses. A name other than "pause menu" or "replay" takes the game-over Menu road.
    const std::string road = GetParam();
    auto g = addGame();
    toTitle();
    toGame();
    g->onUpdate = [](TestCommand&) { throw std::runtime_error("broken"); };
    dolvek::test::expectCaughtErrors(1, "broken");
    testing::internal::CaptureStderr();
    frame();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(list->comIndex, -1);
    // The command is reset before leaving, because the next game has to update normally and only
    // one error has been announced.
    g->init();
    if (road == "pause menu") {
        list->terminateGame();  // what the pause screen's Menu calls
        EXPECT_FALSE(g->terminated) << "no command to terminate";
    } else {
        tap(road == "replay" ? list->btnReplay() : list->btnMenu);
    }
    // Replay reaches STEP_MAIN by itself. The other two roads pass the title, so Start must be
    // tapped again; `toTitle` is no use here since it would call `start` afresh.
    if (road == "replay") {
        until(CommandList::STEP_MAIN);
    } else {
        until(CommandList::STEP_FADEIN);
        EXPECT_TRUE(list->titleBegan);
        until(CommandList::STEP_SHOWSTARTBTN);
        frame();
        toGame();
    }
    EXPECT_EQ(list->comIndex, 0);
    const int updates = g->updates;
    frame();
    EXPECT_EQ(g->updates, updates + 1) << "the sequence runs again";
}

INSTANTIATE_TEST_SUITE_P(Roads, AfterAnError, testing::Values("pause menu", "game-over menu", "replay"));

TEST_F(CommandListFlowTest, AnEmptyListShowsTheTitleAndStartsAMainStepThatRunsNothing) {
    toTitle();
    ASSERT_TRUE(list->btnStart);
    tap(list->btnStart);
    until(CommandList::STEP_MAIN);
    frame(3);
    // The index stays at 0 although no command stands there, so the main step has to cope with an
    // index equal to the list's size.
    EXPECT_EQ(list->comIndex, 0);
    EXPECT_EQ(list->currentStep(), CommandList::STEP_MAIN);
}

TEST_F(CommandListFlowTest, LastCommandFinishedLeavesTheMainStepIdle) {
    list->addCommand(std::make_shared<TestCommand>(list));
    list->gameSetting.title.clear();  // straight to the game
    start();
    // One frame each for STEP_PREPARE, STEP_INIT and STEP_START, then one update in which the
    // command finishes. The index becomes 1, one past the only command.
    frame(4);
    EXPECT_EQ(list->comIndex, 1);
    frame(3);
    EXPECT_EQ(list->currentStep(), CommandList::STEP_MAIN);
    EXPECT_EQ(steps(), (V{"STEP_PREPARE", "STEP_INIT", "STEP_START", "STEP_MAIN"}));
}

TEST_F(CommandListFlowTest, CommandsCalledAfterFinishingKeepGettingUpdates) {
    auto first = std::make_shared<TestCommand>(list);
    // Keeps the command updated after the index has passed it; the index itself still belongs to
    // the next command.
    first->afterFinishing = true;
    first->onUpdate = [](TestCommand& c) {
        // The counter already includes the current update. Without this condition the index would
        // move on in every later update and run past the second command.
        if (c.updates == 1) c.owner()->comIndex += 1;  // finishes once, then keeps running
    };
    auto second = std::make_shared<TestCommand>(list);
    // An empty handler keeps this command from finishing, so it stays current for the remaining
    // frames.
    second->onUpdate = [](TestCommand&) {};
    list->addCommand(first);
    list->addCommand(second);
    list->gameSetting.title.clear();
    start();
    frame(4);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 0);
    frame(3);
    // In each of the three extra frames both commands are updated: the first goes from 1 to 4 and
    // the second from 0 to 3.
    EXPECT_EQ(first->updates, 4);
    EXPECT_EQ(second->updates, 3);
}

TEST_F(CommandListFlowTest, TitleSubScreensHideAndBringBackTheMenu) {
    addGame();
    toTitle();
    log.clear();
    tap(list->btnShop);
    EXPECT_FALSE(list->btnStart->visible());
    EXPECT_FALSE(list->titleBegan);
    list->backTitle();
    EXPECT_TRUE(list->btnStart->visible());
    EXPECT_TRUE(list->titleBegan);
    tap(list->btnHelp);
    // Opening the shop hides the title first, and `backTitle` shows it again. Help is opened
    // without a `hideTitle` call.
    EXPECT_EQ(log, (V{"game.hideTitle(true)", "game.beginShop", "game.showTitle", "game.beginHelp"}));
    // The sub-screens are not steps of their own, so the flow keeps resting in STEP_NONE beneath
    // them.
    EXPECT_EQ(list->currentStep(), CommandList::STEP_NONE);
}

TEST_F(CommandListFlowTest, RankingPageOverTheTitleClosesOnTheBackKey) {
    addGame();
    tambrisk::game::GameSetting::serverURL = "https://rank.example/";
    tambrisk::game::GameSetting::HISCOREID = 77;
    // The ampersand shows that the id is percent-encoded in the address; left raw it would end the
    // parameter and begin another.
    GameScreen::mobileid = "a&b";
    GameScreen::screenRect = tambrisk::general::Rect::Bounds(0, 0, 640, 960);
    platform::system::Device::setScreenDPIForTests(320);
    toTitle();
    log.clear();
    tap(list->btnHiscore);
    ASSERT_TRUE(list->hiscoreWebView());
    EXPECT_EQ(list->hiscoreWebView()->location(),
              "https://rank.example/gamerank.php?game=77&aut=tambrisk_jimu&lang=en&mobile&mobileid=a%26b&dpi=155");
    EXPECT_FALSE(list->btnHiscore->visible());
    EXPECT_FALSE(list->titleBegan);
    platform::canvas::KeyboardEvent back(platform::canvas::KeyboardEvent::KEY_DOWN, platform::system::KEY_BACK, 0);
    GameScreen::nativeStage()->dispatchEvent(back);
    // The page handles the key while it is being dispatched, with no frame needed, and marks it as
    // used so that the key's default action does not follow.
    EXPECT_TRUE(back.isDefaultPrevented());
    EXPECT_FALSE(list->hiscoreWebView());
    EXPECT_TRUE(list->btnHiscore->visible());
    EXPECT_TRUE(list->titleBegan);
    EXPECT_EQ(log, (V{"game.hideTitle(true)", "game.showTitle"}));
    // These are static values that outlive the test, so they are put back for the tests that run
    // after it.
    tambrisk::game::GameSetting::serverURL.clear();
    tambrisk::game::GameSetting::HISCOREID = 0;
    platform::system::Device::setScreenDPIForTests(0);
}

TEST_F(CommandListFlowTest, LanguageButtonSwitchesAndBuildsTheTitleAgain) {
    addGame();
    // The language button depends on there being an English title picture, so this comes before
    // the title is built.
    list->gameSetting.titleFileEn = "title_en.png";
    GameScreen::lang = "en";
    toTitle();
    ASSERT_TRUE(list->langButton());
    // The label names the language a tap would switch to, not the one in use.
    EXPECT_EQ(list->langButton()->text(), "日本語");
    EXPECT_DOUBLE_EQ(list->langButton()->x(), 320 - 10 - list->langButton()->width());
    tap(list->langButton());
    EXPECT_EQ(list->currentStep(), CommandList::STEP_CHANGELANG);
    frame();
    EXPECT_FALSE(list->btnStart);
    EXPECT_FALSE(list->langButton());
    until(CommandList::STEP_CHANGELANG2);  // after the 1 s fade, the same frame switches
    EXPECT_EQ(GameScreen::lang, "");
    EXPECT_EQ(GameScreen::fontFace, "_ゴシック");
    // Returns to STEP_INIT and not STEP_PREPARE: the title is built again without preparing the
    // commands a second time.
    EXPECT_EQ(list->currentStep(), CommandList::STEP_INIT);
    until(CommandList::STEP_SHOWSTARTBTN);
    ASSERT_TRUE(list->langButton());
    EXPECT_EQ(list->langButton()->text(), "English");
    tap(list->langButton());
    until(CommandList::STEP_CHANGELANG2);
    EXPECT_EQ(GameScreen::lang, "en");
    EXPECT_EQ(GameScreen::fontFace, "_arial");
}

TEST_F(CommandListFlowTest, SpaceKeyStartsInPlaceOfButtons) {
    addGame();
    list->startWithKey = true;
    toTitle();
    EXPECT_FALSE(list->btnStart);
    platform::canvas::KeyboardEvent other(platform::canvas::KeyboardEvent::KEY_DOWN, 65, 65);
    GameScreen::nativeStage()->dispatchEvent(other);
    EXPECT_EQ(list->currentStep(), CommandList::STEP_NONE);
    platform::canvas::KeyboardEvent space(platform::canvas::KeyboardEvent::KEY_DOWN, 32, 32);
    GameScreen::nativeStage()->dispatchEvent(space);
    EXPECT_EQ(list->currentStep(), CommandList::STEP_WAITSTART);
    // The first update runs STEP_WAITSTART and leaves STEP_NONE. A listener still attached would
    // put STEP_WAITSTART back on the second key press.
    list->update(16);
    list->update(16);
    GameScreen::nativeStage()->dispatchEvent(space);  // the listener is gone
    EXPECT_EQ(list->currentStep(), CommandList::STEP_NONE);
}

TEST_F(CommandListFlowTest, GameOverHighScoresHidesOnlyItselfUnderTheRankingPage) {
    auto g = addGame();
    toTitle();
    toGame();
    g->pendingResult = CommandList::GAMERESULT_FAIL;
    until(CommandList::STEP_GAMEOVER2);
    log.clear();
    tap(list->btnHiscore);
    ASSERT_TRUE(list->hiscoreWebView());
    // On the title the whole menu is hidden under the ranking page; here Replay and Menu stay
    // visible and only the pressed button goes.
    EXPECT_FALSE(list->btnHiscore->visible());
    EXPECT_TRUE(list->btnReplay()->visible());
    EXPECT_TRUE(list->btnMenu->visible());
    tap(list->hiscoreBackButton());
    EXPECT_FALSE(list->hiscoreWebView());
    EXPECT_TRUE(list->btnHiscore->visible());
    EXPECT_TRUE(log.empty());  // the title was not up: left alone
}

// The Back key on the game-over screen: nothing of its own before the buttons (the key goes on,
// unprevented, and nothing ends), the ranking page's Back over them, then Menu; none after.
TEST_F(CommandListFlowTest, BackKeyAfterAGameIsMenuOnceTheButtonsAreShown) {
    auto g = addGame();
    toTitle();
    toGame();
    // Sends a new event each time, so a prevented mark from an earlier press cannot carry over
    // into the result.
    auto back = [] {
        platform::canvas::KeyboardEvent key(platform::canvas::KeyboardEvent::KEY_DOWN, platform::system::KEY_BACK, 0);
        GameScreen::nativeStage()->dispatchEvent(key);
        return key.isDefaultPrevented();
    };
    g->pendingResult = CommandList::GAMERESULT_FAIL;
    frame(2);
    ASSERT_EQ(GameScreen::caption(), "GAME OVER");
    EXPECT_FALSE(back()) << "during the caption";
    until(CommandList::STEP_GAMEOVER2);
    frame();
    ASSERT_TRUE(list->btnMenu);

    tap(list->btnHiscore);
    ASSERT_TRUE(list->hiscoreWebView());
    EXPECT_TRUE(back());
    EXPECT_FALSE(list->hiscoreWebView()) << "the ranking page closes first";
    ASSERT_TRUE(list->btnMenu);
    EXPECT_TRUE(list->btnMenu->visible());

    EXPECT_TRUE(back());
    EXPECT_FALSE(list->btnReplay()) << "as Menu: Replay goes";
    ASSERT_TRUE(list->btnMenu);
    // Same pattern as a tapped button: Menu is hidden but kept, and the others are removed. A
    // hidden Menu no longer takes the key, so a second press cannot trigger it again.
    EXPECT_FALSE(list->btnMenu->visible());
    EXPECT_FALSE(back()) << "pressed once only";
    until(CommandList::STEP_MENU);
    until(CommandList::STEP_FADEIN);
    EXPECT_TRUE(list->titleBegan);
    EXPECT_FALSE(back()) << "the title leaves the key to the program";
}

TEST_F(CommandListFlowTest, ServiceLinkButtonIsMadeOnceAndRemovedAtOnce) {
    auto first = list->createTambrisknet(GameScreen::scrBase);
    // A second call returns the existing button, even when no parent is passed.
    EXPECT_EQ(list->createTambrisknet(), first);
    EXPECT_DOUBLE_EQ(first->x(), 320 - 10 - first->width());
    EXPECT_EQ(first->alpha(), 0);
    list->deleteTambrisknet(0);
    EXPECT_FALSE(list->tambrisknet());
    // `first` still holds the button after the list has let go of it, which makes it possible to
    // see that it was also detached from its parent.
    EXPECT_FALSE(first->parent());
}

TEST_F(CommandListFlowTest, StateLineNamesTheStep) {
    addGame();
    list->registerState();
    start();
    frame();
    const auto line = platform::app::StateRegistry::main().pairs();
    // The leading space makes the match start at a whole key, so a longer key that merely ends in
    // "step" would not count.
    EXPECT_NE(line.find(" step=STEP_INIT"), std::string::npos) << line;
    EXPECT_NE(line.find(" comIndex=0"), std::string::npos);
    EXPECT_NE(line.find(" lastResult=0"), std::string::npos);
    EXPECT_NE(line.find(" score=0"), std::string::npos);
    // The registry is shared through `main()`, so the keys registered here are taken out again
    // before the test ends.
    for (const char* key : {"step", "comIndex", "lastResult", "score"})
        platform::app::StateRegistry::main().remove(key);
}

}  // namespace

/*
 * Checks a countdown board and the command list that creates, places, steps and replaces it. Time
 * reaches the board in two ways: update() takes the list's curTime off the time left, and
 * setLeftTime() sets it directly. The clock is built only by the board's first tween, and update()
 * counts only while stoppedTime is false and no tween is set, so most tests first bring a board
 * through open(). Boards made directly by a test are finalized there, while the list deletes its
 * own.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/ItemBoard.h"
#include "tambrisk/game/MapCharSprite.h"

using tambrisk::game::CommandList;
using tambrisk::game::GameScreen;
using tambrisk::game::GameSoundFactory;
using tambrisk::game::ItemBoard;

namespace {

class ItemBoardTest : public PanelFixture {
protected:
    std::shared_ptr<CommandList> list = std::make_shared<CommandList>();

    void TearDown() override {
        // Also runs after tests that never made a board through the list, so deleting must work
        // with none there.
        list->deleteItemBoard();
        list.reset();
        PanelFixture::TearDown();
    }
    // A drawn board whose opening tween has ended, so its clock exists.
    std::shared_ptr<ItemBoard> shown(int ms = 0, bool multiline = true) {
        auto board = std::make_shared<ItemBoard>(list);
        board->setMultiline(multiline);
        board->setFrameWidth(600);
        board->setFrameHeight(124);
        board->setLeftTime(ms);
        open(*board);
        return board;
    }
    // Fades the board to full alpha in 0.1 and runs for 0.2, so the tween is over on return. The
    // board must already be owned by a shared_ptr, because shared_from_this() needs one.
    void open(ItemBoard& board) {
        static const platform::tween::Property<tambrisk::game::FrameBox> A(&tambrisk::game::FrameBox::alpha,
                                                                           &tambrisk::game::FrameBox::setAlpha);
        auto self = std::static_pointer_cast<ItemBoard>(board.shared_from_this());
        board.setTween(tweens.create(platform::tween::to(self, A, 1, 0.1)));
        run(0.2);
    }
    // Counts down by one frame of the given length; whether the tick played.
    static bool stepOnce(ItemBoard& board, CommandList& owner, int ms) {
        // curTime is the length of the frame in milliseconds. The playing flag is cleared before
        // update(), so that a tick left from an earlier step is not taken for a new one.
        owner.curTime = ms;
        board.tickSound()->playing = false;
        board.update();
        return board.tickSound()->playing;
    }
};

TEST_F(ItemBoardTest, ShowsMinutesAndSeconds) {
    auto board = shown();
    struct Case {
        int ms;
        const char* shown;
    };
    // Seconds are cut, not rounded: 59999 ms still reads 00:59. A negative time reads as zero.
    for (const Case& c : {Case{1800000, "30:00"}, Case{59999, "00:59"}, Case{600000, "10:00"}, Case{-5, "00:00"},
                          Case{123 * 60000, "13:00"}}) {
        board->setLeftTime(c.ms);
        EXPECT_EQ(board->shownTime(), c.shown) << c.ms;
    }
    // Only the display is limited to two digits of minutes. The board keeps the full 7,380,000 ms.
    EXPECT_EQ(board->leftTime(), 123 * 60000);
    board->finalize();
}

TEST_F(ItemBoardTest, TurnsRedBelowTenSecondsAndTicksAtEveryChange) {
    auto board = shown(10400);
    board->stoppedTime = false;
    std::vector<int> ticks;
    // 24 steps of 100 ms, from 10400 down to 8000.
    for (int t = 10400; t > 8000; t -= 100) {
        if (stepOnce(*board, *list, 100)) ticks.push_back(board->leftTime());
        if (board->leftTime() == 10000) {
            EXPECT_EQ(board->shownTime(), "00:10");
            EXPECT_FALSE(board->red());
        }
    }
    // The display changes from 10 to 9 at 9900 and from 9 to 8 at 8900. Exactly 10000 still reads
    // 00:10 and is not yet red, and 8000 reads the same as 8900, so neither ticks.
    EXPECT_EQ(ticks, (std::vector<int>{9900, 8900}));
    EXPECT_TRUE(board->red());

    // Once red, stays red; the same shown time plays nothing.
    board->setLeftTime(60000);
    EXPECT_TRUE(board->red());
    EXPECT_EQ(board->shownTime(), "01:00");
    board->tickSound()->playing = false;
    board->setLeftTime(60500);
    EXPECT_FALSE(board->tickSound()->playing);
    board->setLeftTime(61000);
    // 61000 ms changes the display to 01:01, and this ticks although more than ten seconds are
    // left.
    EXPECT_TRUE(board->tickSound()->playing);
    // The tick is an effect: silent while effects are off.
    tambrisk::game::GameScreen::SE_ON = false;
    board->tickSound()->playing = false;
    board->setLeftTime(62000);
    EXPECT_EQ(board->shownTime(), "01:02");
    EXPECT_FALSE(board->tickSound()->playing);
    board->finalize();
}

TEST_F(ItemBoardTest, CountsOnlyWhenStartedAndNotTweening) {
    auto board = shown(5000);
    list->curTime = 1000;
    board->update();
    EXPECT_EQ(board->leftTime(), 5000);  // stoppedTime starts true
    board->stoppedTime = false;
    open(*board);
    // A tween that is set but never run holds the countdown still. Clearing it lets the next
    // update() take off its 1000 ms.
    board->setTween(tweens.create(platform::tween::wait(1)));
    board->update();
    EXPECT_EQ(board->leftTime(), 5000);
    board->setTween(nullptr);
    board->update();
    EXPECT_EQ(board->leftTime(), 4000);
    EXPECT_FALSE(board->timeOver);

    board->setLeftTime(-300);
    // The setter stops at 0 but does not report the end. timeOver is set by the next update().
    EXPECT_EQ(board->leftTime(), 0);
    EXPECT_FALSE(board->timeOver);
    board->update();
    EXPECT_TRUE(board->timeOver);
    board->finalize();
}

TEST_F(ItemBoardTest, ClockAndLabelAreBuiltByTheFirstTween) {
    auto board = std::make_shared<ItemBoard>(list);
    board->setFrameWidth(600);
    board->setFrameHeight(124);
    board->setLeftTime(90000);
    // Size and time are already set, yet nothing is shown. The stored 90000 ms appear as 01:30
    // once the first tween has built the clock.
    EXPECT_EQ(board->shownTime(), "");
    EXPECT_FALSE(board->timeLabel());
    open(*board);
    EXPECT_EQ(board->shownTime(), "01:30");
    ASSERT_TRUE(board->timeLabel());
    EXPECT_DOUBLE_EQ(board->timeLabel()->x(), 12);
    // The fifth character of the clock: in the multiline layout they start at 16 and stand 16
    // apart, which gives 80. The single-line layout below uses steps of 14, sits higher and has no
    // label.
    EXPECT_DOUBLE_EQ(board->clock()[4]->x(), 16 + 16 * 4);
    EXPECT_DOUBLE_EQ(board->clock()[4]->y(), 34);
    // Switching the layout afterwards leaves clock and label alone.
    board->setMultiline(false);
    open(*board);
    EXPECT_DOUBLE_EQ(board->clock()[4]->y(), 34);
    EXPECT_TRUE(board->timeLabel());
    board->finalize();

    auto small = shown(0, false);
    EXPECT_FALSE(small->timeLabel());
    EXPECT_DOUBLE_EQ(small->clock()[1]->x(), 16 + 14);
    EXPECT_DOUBLE_EQ(small->clock()[1]->y(), 20);
    small->finalize();
}

TEST_F(ItemBoardTest, DrawsItsPanels) {
    auto board = shown();
    // Refers to the texture drawn at the first height. It is not read after setFrameHeight()
    // below, which replaces that texture.
    const auto& tex = *board->boardPicture()->texture();
    // Inside the clock's sunken box, the left panel's border and the right panel's border.
    EXPECT_EQ(tex.pixelAt(60, 45) & 0xFFFFFFu, 0x0E1426u);
    EXPECT_EQ(tex.pixelAt(6, 60) & 0xFFFFFFu, 0x182444u);
    EXPECT_EQ(tex.pixelAt(593, 60) & 0xFFFFFFu, 0x286245u);
    // The lowest child, so that the clock and the label are drawn over the panels.
    EXPECT_EQ(board->getChildIndex(board->boardPicture().get()), 0);
    // A later size only replaces the texture of the same picture.
    const auto picture = board->boardPicture();
    board->setFrameHeight(72);
    EXPECT_EQ(board->boardPicture(), picture);
    EXPECT_EQ(board->getChildIndex(picture.get()), 0);
    board->finalize();
}

TEST_F(ItemBoardTest, CaptionIsCentredInTheRightPanel) {
    auto board = std::make_shared<ItemBoard>(list);
    board->setFrameWidth(300);
    board->setCaption("<b>Find</b> it");  // before the height: placed by the size of that moment
    ASSERT_TRUE(board->captionPicture());
    const double w = board->captionPicture()->width();
    const double h = board->captionPicture()->height();
    // The right panel runs from 106 to the 6-unit border, 188 units in a board 300 wide. A caption
    // 88 wide would start at 106 + 50 = 156. The height is still 0, so the caption's middle lies
    // on y = 0.
    EXPECT_NEAR(board->captionPicture()->x(), 106 + (300 - 6 - 106 - w) / 2, 1);
    EXPECT_NEAR(board->captionPicture()->y(), -h / 2, 1);
    // The markup shapes the picture only; the caption is read back without its tags.
    EXPECT_EQ(board->caption(), "Find it");
    board->setCaption("");
    EXPECT_FALSE(board->captionPicture());
    EXPECT_EQ(board->caption(), "");
    board->finalize();
}

TEST_F(ItemBoardTest, CommandListMakesPlacesStepsAndDeletesTheBoard) {
    // The tick is not among the application's sounds: the first board is made all the same.
    list->createItemBoardEx(true, 600, 124, "", "top");
    ASSERT_TRUE(list->itemBoard);
    auto board = list->itemBoard;
    // Creating the board has registered the missing tick sound.
    EXPECT_TRUE(GameSoundFactory::find(ItemBoard::TICK_SOUND));
    EXPECT_EQ(board->positionX, "center");
    EXPECT_EQ(board->positionY, "top");
    EXPECT_EQ(board->leftTime(), 1800000);
    EXPECT_FALSE(board->touchable());
    EXPECT_EQ(board->parentPtr(), GameScreen::scrBase.get());
    EXPECT_EQ(layer().stayTopControls().back(), board);
    // The board starts folded to no width, and its opening tween unfolds it.
    EXPECT_DOUBLE_EQ(board->scaleX(), 0);

    list->createItemBoard(true, 72);
    EXPECT_EQ(list->itemBoard, board);  // same line mode keeps the board

    run(0.65);
    EXPECT_DOUBLE_EQ(board->scaleX(), 1);
    // (320 - 600) / 2: a board wider than the view hangs over equally on both sides.
    EXPECT_DOUBLE_EQ(board->x(), -140);
    EXPECT_DOUBLE_EQ(board->y(), 10);
    EXPECT_EQ(board->shownTime(), "30:00");

    board->stoppedTime = false;
    // The list passes the frame's 1000 ms on to its board.
    list->update(1000);
    EXPECT_EQ(board->leftTime(), 1799000);

    list->createItemBoardEx(false, 320, 62, "right");
    ASSERT_NE(list->itemBoard, board);
    // The local pointer keeps the old board alive, so it can be seen to have left the screen.
    EXPECT_FALSE(board->parentPtr());  // the other line mode replaced it
    EXPECT_TRUE(layer().stayTopControls().empty() || layer().stayTopControls().back() != board);
    run(0.65);
    EXPECT_DOUBLE_EQ(list->itemBoard->x(), 320 - 10 - 320);
    // No vertical place was given, and the board stands 10 units above the lower edge, at 358.
    EXPECT_DOUBLE_EQ(list->itemBoard->y(), 430 - 10 - 62);

    list->deleteItemBoard();
    EXPECT_FALSE(list->itemBoard);
    EXPECT_TRUE(layer().stayTopControls().empty());
}

}  // namespace

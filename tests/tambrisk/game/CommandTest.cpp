/*
 * Exercises the base command's fades, waits, finishing, XML loading and room scroll switch through
 * a TestCommand placed in the list. Fades and waits set the next step when they end, and time
 * moves only through pass, so a test can read the step before and after a known span. A step of -1
 * means the command is still waiting.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "platform/codec/Xml.h"

using platform::codec::Xml;
using tambrisk::game::GameScreen;

namespace {

class CommandTest : public FlowFixture {
protected:
    std::shared_ptr<TestCommand> command;
    void SetUp() override {
        FlowFixture::SetUp();
        command = std::make_shared<TestCommand>(list);
        list->addCommand(command);
    }
    void pass(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.3 s gives 18 frames, 0.25 s gives 15.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            clock->advance(1000.0 / 60);
            tweens.advance(1.0 / 60);
            platform::core::TimerService::main().pump();
        }
    }
};

TEST_F(CommandTest, FadeToTheShownLevelSetsTheNextStepAtOnce) {
    layer().setBlackLevel(1);
    command->fade(1, 1, 7);
    EXPECT_EQ(command->currentStep(), 7);
    EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(CommandTest, FadeWaitsForTheTweenAndASecondFadeOverwritesTheNextStep) {
    layer().setBlackLevel(0);
    command->fade(1, 0.5, 3);
    EXPECT_EQ(command->currentStep(), -1);
    command->fade(0.5, 0.25, 4);
    pass(0.3);
    EXPECT_EQ(command->currentStep(), 4);  // the first completion takes the later next step
    // A marker that makes the second completion visible. The second fade did not cancel the 0.5 s
    // tween, which ends within these 18 frames and writes the shared next step 4 over the 9.
    command->setStep(9);
    pass(0.3);
    EXPECT_EQ(command->currentStep(), 4);
}

TEST_F(CommandTest, FadeStandsStillUnderThePauseScreenWhileWaitRunsOn) {
    layer().setBlackLevel(0);
    command->fade(1, 0.2, 3);
    layer().setPaused(true);
    pass(0.5);
    EXPECT_EQ(command->currentStep(), -1);
    layer().setPaused(false);
    pass(0.3);
    EXPECT_EQ(command->currentStep(), 3);

    layer().setPaused(true);
    // The wait puts the step back from 3 to -1 at once. Neither the pause nor finalize stops it:
    // 15 frames make 250 ms, past the 200 ms.
    command->waitFor(200, 5);
    EXPECT_EQ(command->currentStep(), -1);
    command->finalize();  // still ends
    pass(0.25);
    EXPECT_EQ(command->currentStep(), 5);
    layer().setPaused(false);
}

TEST_F(CommandTest, BaseCommandFinishesOnItsFirstUpdate) {
    command->Command::update();
    EXPECT_EQ(list->comIndex, 1);
    EXPECT_EQ(command->index(), 0);
    EXPECT_EQ(command->playStatus(), "none");
    EXPECT_FALSE(command->checkPlayStatus());
    EXPECT_EQ(command->Command::commandType(), -1);
}

TEST_F(CommandTest, MuteAttribute) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"<Command Mute='TRUE'/>", true},
        {"<Command Mute='True'/>", true},
        {"<Command Mute='1'/>", false},
        {"<Command Mute='yes'/>", false},
        {"<Command/>", false},
    };
    for (const auto& [xml, mute] : cases) {
        // Starting from the opposite value proves that loading writes mute even when the attribute
        // is absent.
        command->mute = !mute;
        command->Command::loadFromXml(Xml::parse(xml).root(), 100);
        EXPECT_EQ(command->mute, mute) << xml;
    }
    auto copy = std::make_shared<TestCommand>(list);
    command->mute = true;
    copy->assign(*command);
    EXPECT_TRUE(copy->mute);
}

TEST_F(CommandTest, RoomScrollKeepsOneSavedValue) {
    auto& room = *GameScreen::roomViewer;
    room.scrollEnabled = true;
    // The first call saves true, then the second overwrites it with the false it finds, so the
    // original value is lost.
    command->setRoomScrollEnabled(false);
    command->setRoomScrollEnabled(true);
    room.scrollEnabled = true;
    command->restoreRoomScrollEnabled();
    EXPECT_FALSE(room.scrollEnabled);  // the value the second call found
}

}  // namespace

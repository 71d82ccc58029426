/*
 * Exercises the list's own services one at a time: making and ordering commands, loading scenes,
 * sounds, saving, title buttons, and passing on size and activation events. Many tests call the
 * list directly without starting the flow, while those that depend on the current step use start,
 * frame and until. The commands write their calls to the shared log, so its content shows both
 * which commands were reached and in what order.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "platform/codec/Xml.h"

using platform::codec::Xml;
using tambrisk::game::GameScreen;
using tambrisk::game::GameSoundFactory;

namespace {

class CommandListTest : public FlowFixture {
protected:
    // The white space setting is static in Xml and would carry over into the parsing of later
    // tests.
    void TearDown() override {
        Xml::setKeepWhiteSpace(false);
        FlowFixture::TearDown();
    }
    void loadScene(const std::string& xml) { list->loadFromXml(Xml::parse(xml).root()); }
    // Returns the message of a std::exception, or empty text when nothing was thrown, so an
    // expected "" means success.
    static std::string errorOf(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(CommandListTest, CreateCommandMakesOnlyTheRegisteredTypes) {
    // Types with nothing registered give null, and add with such a type leaves the list as it was.
    for (int type : {0, 1, 5, 12, 84}) EXPECT_FALSE(list->createCommand(type)) << type;
    EXPECT_EQ(list->createCommand(4)->commandType(), 4);
    EXPECT_EQ(std::static_pointer_cast<TestCommand>(list->createCommand(11))->name, "game");
    EXPECT_FALSE(list->add(12));
    EXPECT_EQ(list->length(), 0);
    auto copy = list->copyCommand(*list->createCommand(4));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->commandType(), 4);
    // The copy is made from what commandType() reports, not from the number the command was
    // created with; no command can be made for -1, so the result is null.
    EXPECT_FALSE(list->copyCommand(*list->createCommand(11)));  // reports -1
}

TEST_F(CommandListTest, ContainerEditsKeepOrder) {
    auto a = list->add(11);
    auto b = list->add(4);
    auto c = list->insert(0, 4);
    EXPECT_EQ(list->indexOf(c), 0);
    // The order goes from c, a, b to a, b, c: the target index counts after the item has been
    // taken out.
    list->move(0, 2);
    EXPECT_EQ(list->items, (std::vector<std::shared_ptr<tambrisk::game::Command>>{a, b, c}));
    auto stranger = list->createCommand(4);
    // Removing a command that the list does not hold changes nothing, and neither does an index
    // past the end such as 7 below.
    list->removeObject(stranger);
    EXPECT_EQ(list->length(), 3);
    EXPECT_EQ(stranger->index(), -1);
    EXPECT_EQ(b->index(), 1);
    list->remove(7);
    list->remove(1);
    EXPECT_EQ(list->items, (std::vector<std::shared_ptr<tambrisk::game::Command>>{a, c}));
    EXPECT_FALSE(list->getItem(2));
}

TEST_F(CommandListTest, SceneVersionsAndCommandTypes) {
    struct Case {
        std::string xml;
        std::string error;
        int commands;
    };
    // Versions 100 to 102 load, while a missing version is refused like an unknown one. A failing
    // command keeps those read before it, hence the count of 1 for type 12. The last row also
    // shows that Mute ignores case and that Type may be hexadecimal: 0x0b is 11.
    const std::vector<Case> cases = {
        {"<Scene><Version>99</Version></Scene>", "対応していないバージョンのデータです", 0},
        {"<Scene><Version>103</Version></Scene>", "対応していないバージョンのデータです", 0},
        {"<Scene></Scene>", "対応していないバージョンのデータです", 0},
        {"<Scene><Version>102</Version></Scene>", "", 0},
        {"<Scene><Version>100</Version><Command Type='85'/></Scene>", "無効なゲームコマンド(117)", 0},
        {"<Scene><Version>100</Version><Command Type='-1'/></Scene>", "無効なゲームコマンド(117)", 0},
        {"<Scene><Version>100</Version><Command/></Scene>", "無効なゲームコマンド(114)", 0},
        {"<Scene><Version>100</Version><Command Type='4'/><Command Type='12'/></Scene>", "無効なゲームコマンド(12)", 1},
        {"<Scene><Version>101</Version><Command Type='4' Mute='TRUE'/><Command Type='0x0b'/></Scene>", "", 2},
    };
    for (const auto& c : cases) {
        // The extra command proves that old content is dropped even when the load fails on the
        // version: the count must be 0, not 1.
        list->add(4);  // replaced by the scene
        EXPECT_EQ(errorOf([&] { loadScene(c.xml); }), c.error) << c.xml;
        EXPECT_EQ(list->length(), c.commands) << c.xml;
    }
    // These look at what the last row left in the list, so that row has to stay last.
    EXPECT_TRUE(list->getItem(0)->mute);
    EXPECT_EQ(list->getItem(1)->commandType(), -1);
}

TEST_F(CommandListTest, PrepareRequestsTheClickSoundAndTheMissJingleOnlyWhenNamed) {
    auto g = addGame();
    // With 0 no jingle is requested, which leaves the click sound as the only entry in the
    // factory.
    list->gameSetting.jingleMiss = 0;
    list->prepare();
    EXPECT_TRUE(list->soundClick);
    EXPECT_EQ(GameSoundFactory::length(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"game.prepare", "clear.prepare"}));

    auto other = std::make_shared<CommandList>();
    other->gameSetting.jingleMiss = 3;  // not in the sound set
    other->addCommand(std::make_shared<TestCommand>(other));
    log.clear();
    // The named jingle is loaded while preparing, and a missing file comes out as an exception
    // rather than a silent gap.
    EXPECT_EQ(errorOf([&] { other->prepare(); }), "cannot load sound/jingle3.mp3");
    EXPECT_TRUE(log.empty());
}

TEST_F(CommandListTest, PlaySoundFollowsThePlayersSwitches) {
    list->prepare();
    GameScreen::setVolume(0.5);
    GameScreen::SE_ON = false;
    list->soundClick->setVolume(0.9);
    // The second argument picks the switch that is asked: true goes by SE_ON, false by BGM_ON. A
    // refused sound keeps its own volume of 0.9.
    list->playSound(list->soundClick, true);
    EXPECT_FALSE(list->soundClick->playing);
    EXPECT_EQ(list->soundClick->volume(), 0.9);
    GameScreen::SE_ON = true;
    GameScreen::BGM_ON = false;
    list->playSound(list->soundClick, false);
    EXPECT_FALSE(list->soundClick->playing);
    list->playSound(list->soundClick, true);
    EXPECT_TRUE(list->soundClick->playing);
    // The player's volume replaces the sound's own; it is not multiplied with it, which would give
    // 0.45.
    EXPECT_EQ(list->soundClick->volume(), 0.5);
}

// Closing in the first frames or on the first title must not erase a stored game; once a game
// has started, outside the main step the save goes.
TEST_F(CommandListTest, SavePlayStatusLeavesTheSaveUntilAGameHasStarted) {
    auto g = addGame();
    start();
    list->savePlayStatus();
    EXPECT_EQ(list->playStatus, "none") << "before the first frame";
    frame(2);  // the title begins
    // The marker "old" tells a fresh write apart from a status that was simply left alone.
    list->playStatus = "old";
    list->savePlayStatus();
    EXPECT_EQ(list->playStatus, "none") << "on the title before any game";
    until(CommandList::STEP_SHOWSTARTBTN);
    frame();
    tap(list->btnStart);
    until(CommandList::STEP_MAIN);
    frame();
    // Ending the game leads back to the title, now with a game already started, so the same call
    // yields an empty status instead of "none".
    g->terminate();
    until(CommandList::STEP_FADEIN);
    list->playStatus = "old";
    list->savePlayStatus();
    EXPECT_EQ(list->playStatus, "") << "on the title after a game";
}

TEST_F(CommandListTest, RewindOfAnEmptyListStartsOver) {
    // Values other than 0 make the reset visible; with no command to go back to, rewind must not
    // use the index.
    list->comIndex = 3;
    list->score = 9;
    list->rewind();
    EXPECT_EQ(list->comIndex, 0);
    EXPECT_EQ(list->score, 0);
    EXPECT_EQ(layer().blackLevel(), 1);
    EXPECT_EQ(list->currentStep(), CommandList::STEP_PREPARE);
}

TEST_F(CommandListTest, ListupAsksTheSettingsThenEveryCommand) {
    addGame();
    list->gameSetting.titleBGImage = 16716;
    tambrisk::game::GameSetting::serverURL = "https://s.example/";
    tambrisk::general::KeyArray urls;
    list->listupItemUrls(urls);
    // The three keys are the title background from the settings, then one from each of the two
    // commands in list order.
    EXPECT_EQ(urls.count(), 3);
    EXPECT_EQ(urls.getKey(0), "16716");
    EXPECT_EQ(urls.getValue("16716"), "https://s.example/as_getitem.php?item=16716");
    EXPECT_EQ(urls.getKey(2), "clear");
    // The server address is static and would otherwise stay set for later tests.
    tambrisk::game::GameSetting::serverURL.clear();
}

TEST_F(CommandListTest, TitleButtonsStackByRangeWithoutGaps) {
    // The first button stands at 100 and each further one 40 lower. The y of 0 given at creation
    // is overwritten, and title buttons that were not made take up no place.
    list->titleBtnRange = 40;
    list->btnStart = list->createImageButton(7, 0, {});
    list->btnShop = list->createImageButton(14, 0, {}, nullptr, true, 1.5);
    list->btnHelp = list->createImageButton(13, 0, {});
    list->resetTitleButtonPos();
    EXPECT_EQ(list->btnStart->y(), 100);
    EXPECT_EQ(list->btnShop->y(), 140);
    EXPECT_EQ(list->btnHelp->y(), 180);
    EXPECT_DOUBLE_EQ(list->btnShop->x(), (320 - list->btnShop->width()) / 2);  // by the scaled width
    // deleteBigButton takes the button off its parent but leaves the member pointing to it, so the
    // member is cleared separately.
    for (auto* b : {&list->btnStart, &list->btnShop, &list->btnHelp}) {
        list->deleteBigButton(*b);
        EXPECT_FALSE((*b)->parent());
        b->reset();
    }
}

TEST_F(CommandListTest, ImageButtonShowsAtOnceWhilePausedAndBigButtonWithoutFade) {
    layer().setPaused(true);
    auto b = list->createImageButton(7, 10, {});
    // While paused a fade could not advance, so the button has to be fully visible from the start.
    EXPECT_EQ(b->alpha(), 1);
    layer().setPaused(false);
    auto big = list->createBigButton("OK", 20, {}, nullptr, false);
    EXPECT_EQ(big->alpha(), 1);
    EXPECT_EQ(big->text(), "OK");
    // The same call also removes image buttons, and it accepts null.
    list->deleteBigButton(b);
    list->deleteBigButton(big);
    list->deleteBigButton(nullptr);
}

TEST_F(CommandListTest, ScreenSizeChangesReachTheUpdatedCommandAndTheSizeSlotOnce) {
    auto g = addGame();
    list->commandInScrSize = g;
    // Nothing has run yet, so only the command in the size slot can be told.
    list->scrSizeChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"game.scrSizeChanged"}));
    log.clear();
    list->gameSetting.title.clear();
    start();
    frame(4);  // the game has run once
    log.clear();
    // Now the game is both the command being updated and the one in the size slot, yet it must be
    // told once, not twice.
    list->scrSizeChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"game.scrSizeChanged"}));
}

TEST_F(CommandListTest, ActivationEventsGoOutOnTheListsDispatcher) {
    std::vector<std::string> seen;
    for (const char* type : {"tambrisk_appactive", "tambrisk_appdeactive", "tambrisk_resetwinpos"}) {
        list->eventDispatcher()->addEventListener(type,
                                                  [&seen](platform::core::Event& e) { seen.push_back(e.type()); });
    }
    list->appDeactive();
    list->appActive();
    list->resetWindowPosition();
    EXPECT_EQ(seen, (std::vector<std::string>{"tambrisk_appdeactive", "tambrisk_appactive", "tambrisk_resetwinpos"}));
}

TEST_F(CommandListTest, SeedText) {
    EXPECT_EQ(list->getSeedStr(), "");
    list->randSeed = {5, 6, 7, 8};
    // The text begins with a 0 of its own before the four seeds; without seeds the whole text is
    // empty, not "0".
    EXPECT_EQ(list->getSeedStr(), "0@5@6@7@8");
}

}  // namespace

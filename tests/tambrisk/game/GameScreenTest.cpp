/*
 * Exercises the static state of GameScreen: the rule that works out the music volume, the numbers
 * playBGM accepts, what initialize builds under its flags, the single message box and the values
 * left by a reset. Each test starts from the fixture's set-up, which has already run initialize
 * with a layer, so tests about the bare state call resetForTests first. The state is static and
 * outlives a test, so the tear-down resets it and then empties the sound cache, which the base
 * fixture does not touch.
 */
#include "tambrisk/game/GameScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "GameScreenFixture.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/room/RoomViewer.h"

using namespace tambrisk::game;

namespace {

// A handle of a class defined elsewhere: only its identity is compared, never its object.
template <class T>
std::shared_ptr<T> handle() {
    // The aliasing constructor shares ownership of the int but stores a T address, so T may stay
    // an incomplete type: releasing the last handle deletes the int and runs no T destructor. Each
    // call allocates its own int, so two live handles compare unequal.
    auto owner = std::make_shared<int>(0);
    return std::shared_ptr<T>(owner, reinterpret_cast<T*>(owner.get()));
}

class GameScreenTest : public GameScreenFixture {
protected:
    void TearDown() override {
        GameScreenFixture::TearDown();
        // A failed playBGM leaves its entry in the cache. Without this, a later test would find
        // that entry and get no load error.
        GameSoundFactory::clear();
    }
};

TEST_F(GameScreenTest, VolumeRuleGovernsTheMusicOnly) {
    // The sound is never loaded or played; the volume rule needs just its volume property.
    auto music = std::make_shared<GameSound>();
    music->setVolume(0.9);
    GameScreen::soundBGM = music;

    GameScreen::setVolume(0.1);  // the value it holds: nothing re-applied
    EXPECT_DOUBLE_EQ(music->volume(), 0.9);

    struct Step {
        void (*set)(double);
        double value;
        double expected;
    };
    // The rows build on each other, so their order matters. Without a direct volume the result is
    // volume x fade x BGM volume: 0.5 x 0.4 x 1 = 0.2. A direct volume of 0.3 replaces that
    // product, while changes to the other factors are still stored, so going back to -1 gives 0.8
    // x 1 x 1 = 0.8.
    const Step steps[] = {
        {GameScreen::setVolume, 0.5, 0.5},
        {GameScreen::setBGMFadeVolume, 0.4, 0.2},
        {GameScreen::setBGMVolume, 0, 0},
        {GameScreen::setBGMVolume, 1, 0.2},
        {GameScreen::setDirectBGMVolume, 0.3, 0.3},
        {GameScreen::setVolume, 0.8, 0.3},
        {GameScreen::setBGMFadeVolume, 1, 0.3},
        {GameScreen::setDirectBGMVolume, -1, 0.8},
        {GameScreen::setVolume, 2, 2},  // not clamped
    };
    for (const auto& s : steps) {
        s.set(s.value);
        EXPECT_DOUBLE_EQ(music->volume(), s.expected) << s.value;
    }
    GameScreen::soundBGM.reset();
    GameScreen::setVolume(0.7);  // no music: only stored
    EXPECT_DOUBLE_EQ(GameScreen::volume(), 0.7);
}

TEST_F(GameScreenTest, PlayBgmStopsAndOnlyAsksForNumbersInRange) {
    // A number without music is still recorded in curBGM, but no sound is set. The empty cache
    // below shows that none of the three was even asked for.
    for (int n : {0, 29, -1}) {
        GameScreen::playBGM(n);
        EXPECT_EQ(GameScreen::curBGM, n);
        EXPECT_FALSE(GameScreen::soundBGM);
    }
    EXPECT_EQ(GameSoundFactory::length(), 0);
    // Number 1 asks the sound cache for its file, which the sound set lacks.
    try {
        GameScreen::playBGM(1);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot load sound/bgm1.mp3");
    }
    // The number is stored before the sound is requested, so it survives the exception while
    // soundBGM stays empty.
    EXPECT_EQ(GameScreen::curBGM, 1);
    EXPECT_FALSE(GameScreen::soundBGM);
    EXPECT_TRUE(GameSoundFactory::find("sound/bgm1.mp3"));
}

TEST_F(GameScreenTest, InitializeBuildsTheLayerBlackAndTheSingletons) {
    // The set-up has already initialized once. Starting again from the bare state lets the
    // language and the offset of 12 show in what is built.
    GameScreen::resetForTests();
    GameScreen::lang = "en";
    GameScreen::initialize(true, false, 12);
    EXPECT_EQ(GameScreen::fontFace, "_arial");
    ASSERT_TRUE(GameScreen::scrBase);
    EXPECT_DOUBLE_EQ(GameScreen::scrBase->y(), 12);
    EXPECT_DOUBLE_EQ(GameScreen::scrBase->blackLevel(), 1);
    EXPECT_FALSE(GameScreen::scrBase->parentPtr());  // the start-up puts it on the display
    // Holding the old view keeps its address in use, so the later inequality check cannot be
    // fooled by a new object placed at the same address.
    auto room = GameScreen::roomViewer;
    ASSERT_TRUE(room);
    EXPECT_DOUBLE_EQ(room->y(), 12);
    EXPECT_FALSE(room->showItemTip);
    EXPECT_DOUBLE_EQ(room->scaleX(), 1);
    EXPECT_FALSE(room->parentPtr());
    auto regions = GameScreen::textureRegions;
    ASSERT_TRUE(regions);

    // Without the layer the old one stays; the new room view is scaled by its zoom.
    auto layer = GameScreen::scrBase;
    layer->setZoom(2);
    GameScreen::initialize(false, false, 0, true);
    EXPECT_EQ(GameScreen::scrBase, layer);
    EXPECT_NE(GameScreen::roomViewer, room);
    EXPECT_DOUBLE_EQ(GameScreen::roomViewer->scaleX(), 2);
    EXPECT_DOUBLE_EQ(GameScreen::roomViewer->scaleY(), 2);
    EXPECT_NE(GameScreen::textureRegions, regions);  // always a new list

    // Without any layer the room view is not scaled.
    GameScreen::resetForTests();
    GameScreen::initialize(false, false, 0, true);
    EXPECT_FALSE(GameScreen::scrBase);
    EXPECT_DOUBLE_EQ(GameScreen::roomViewer->scaleX(), 1);
    EXPECT_EQ(GameScreen::fontFace, "_ゴシック");  // lang empty
    GameScreen::roomViewer.reset();
    GameScreen::initialize(false, false, 0, false);
    EXPECT_FALSE(GameScreen::roomViewer);
    // The second flag adds the system bar, and the third argument is the layer's y offset here as
    // well.
    GameScreen::initialize(true, true, 5, false);
    EXPECT_DOUBLE_EQ(GameScreen::scrBase->systemBarHeight(), ScrBase::SYSTEMBAR_HEIGHT);
    EXPECT_DOUBLE_EQ(GameScreen::scrBase->y(), 5);
    // The black level, set after the bar, stands behind it.
    EXPECT_LT(GameScreen::scrBase->getChildIndex(GameScreen::scrBase->sprite.get()),
              GameScreen::scrBase->getChildIndex(GameScreen::scrBase->systemBar.get()));
}

TEST_F(GameScreenTest, MessageBoxIsASingleton) {
    int made = 0;
    std::shared_ptr<MessageBox> dropped;
    // The hooks stand in for the real message box and count their calls, so the test sees when
    // GameScreen creates, places and drops it.
    GameScreen::factories.createMesBox = [&](ScrBase& layer) {
        EXPECT_EQ(&layer, GameScreen::scrBase.get());
        ++made;
        return handle<MessageBox>();
    };
    GameScreen::factories.deleteMesBox = [&](const std::shared_ptr<MessageBox>& b) { dropped = b; };
    int placed = 0;
    GameScreen::factories.resetMesBoxPosition = [&](const std::shared_ptr<MessageBox>& b) {
        EXPECT_EQ(b, GameScreen::mesBox);
        ++placed;
    };

    GameScreen::deleteMesBox();  // none: nothing
    EXPECT_FALSE(dropped);
    auto box = GameScreen::createMesBox();
    // The second request returns the stored box without calling the factory, so the count stays at
    // one.
    EXPECT_EQ(GameScreen::createMesBox(), box);
    EXPECT_EQ(made, 1);
    GameScreen::scrSizeChanged();
    EXPECT_EQ(placed, 1);
    GameScreen::deleteMesBox();
    EXPECT_EQ(dropped, box);
    EXPECT_FALSE(GameScreen::mesBox);

    // The factory takes the layer by reference, so asking for a box without a layer has to fail
    // before the hook is called.
    GameScreen::scrBase.reset();
    EXPECT_THROW(GameScreen::createMesBox(), std::logic_error);
}

TEST_F(GameScreenTest, FrameworkDefaults) {
    GameScreen::resetForTests();
    EXPECT_EQ(GameScreen::scrWidth, 0);
    EXPECT_TRUE(GameScreen::isPortrait);
    EXPECT_DOUBLE_EQ(GameScreen::volume(), 0.1);
    EXPECT_DOUBLE_EQ(GameScreen::directBGMVolume(), -1);
    EXPECT_TRUE(GameScreen::paiDark);
    EXPECT_FALSE(GameScreen::effectLow);
    EXPECT_FALSE(GameScreen::is3D());
    EXPECT_EQ(GameScreen::systemInfo(), "");
    GameScreen::setRoomPosFixed(true);
    EXPECT_TRUE(GameScreen::roomPosFixed());
}

}  // namespace

/*
 * Drives the options panel from the title, and the links through which the pause screen reaches
 * the list. Opening the panel hides the title and clears titleBegan; closing it by button or Back
 * key brings the title back. The switches are the statics GameScreen::BGM_ON and SE_ON, so the
 * tests set the ones they depend on before opening the panel. Each test starts with the title
 * waiting for Start and an empty log.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "platform/system/InputEvent.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/scene/Image.h"
#include "platform/scene/TextureAtlas.h"
#include "platform/scene/Touch.h"
#include "platform/scene/TouchEvent.h"
#include "tambrisk/game/TextureRegionList.h"

using tambrisk::game::GameScreen;
using tambrisk::game::ScrBase;

namespace {

// The title with the prebuilt atlas, which holds the panel's pictures.
class CommandListOptionsTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // The atlas files must be in the data directory before loadFromCache runs below.
        for (const char* name : {"texture.png", "texture.xml"}) {
            std::filesystem::copy_file(std::filesystem::path(DOLVEK_SOURCE_DIR "/assets") / name, data / name);
        }
        // The toggles' built-in pictures.
        for (const char* name : {"option_on.png", "option_off.png"}) {
            std::filesystem::copy_file(std::filesystem::path(DOLVEK_SOURCE_DIR "/assets/pictures") / name,
                                       data / "pictures" / name);
        }
        GameScreen::textureRegions = std::make_shared<tambrisk::game::TextureRegionList>();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // its atlas.
        ASSERT_TRUE(GameScreen::textureRegions->loadFromCache());
        addGame();
        start();
        until(CommandList::STEP_SHOWSTARTBTN);
        // Drops the calls logged while the title came up, so that a test sees only what the panel
        // causes.
        log.clear();
    }
    // Sends a single BEGAN touch straight to the image, without a hit test on the stage.
    void touch(const std::shared_ptr<platform::scene::Image>& image) {
        platform::scene::Touch t;
        t.target = image;
        t.phase = platform::scene::TouchPhase::BEGAN;
        platform::scene::TouchEvent e({t});
        image->dispatchEvent(e);
    }
    // Comparing the result with a toggle's texture compares pointers, so equality means the very
    // same texture object and not just the same picture.
    std::shared_ptr<platform::scene::Texture> atlas(const char* name) const {
        return GameScreen::textureRegions->textureAtlas->getTexture(name);
    }
};

TEST_F(CommandListOptionsTest, OpensOverTheDarkenedTitleAndTogglesTheSwitches) {
    // Opposite values let one opening show both the off and the on picture, and prove which toggle
    // belongs to which switch.
    GameScreen::BGM_ON = false;
    GameScreen::SE_ON = true;
    tap(list->btnOptions);
    EXPECT_EQ(layer().blackLevel(), 0.8);
    EXPECT_FALSE(list->btnStart->visible());
    EXPECT_FALSE(list->titleBegan);
    ASSERT_EQ(list->optionToggles().size(), 2u);
    const auto music = list->optionToggles()[0];
    EXPECT_EQ(music->texture(), atlas("TexOff"));
    EXPECT_EQ(list->optionToggles()[1]->texture(), atlas("TexOn"));
    EXPECT_EQ(music->x(), 168);
    EXPECT_EQ(music->y(), 133);
    // 32 units under the panel's lowest picture.
    const double bottom = list->sprOption()->getBounds(GameScreen::scrBase.get()).bottom();
    EXPECT_DOUBLE_EQ(list->btnOptionBack()->y(), bottom + 32);

    touch(music);
    EXPECT_TRUE(GameScreen::BGM_ON);
    EXPECT_NE(music->texture(), atlas("TexOn"));  // the built-in picture
    touch(music);
    EXPECT_FALSE(GameScreen::BGM_ON);

    // A level other than the panel's own 0.8 shows that closing sets the level to 0 rather than
    // taking 0.8 off.
    layer().setBlackLevel(0.3);
    tap(list->btnOptionBack());
    EXPECT_EQ(layer().blackLevel(), 0);
    EXPECT_FALSE(list->btnOptionBack());
    EXPECT_EQ(list->sprOption()->numChildren(), 0);
    EXPECT_FALSE(list->sprOption()->parent());
    EXPECT_TRUE(list->btnStart->visible());
    EXPECT_TRUE(list->titleBegan);
    EXPECT_EQ(log, (std::vector<std::string>{"game.hideTitle(false)", "game.showTitle"}));
    EXPECT_TRUE(atlas("TexOff"));  // the atlas keeps its regions
    EXPECT_EQ(list->currentStep(), CommandList::STEP_NONE);
}

TEST_F(CommandListOptionsTest, EffectsToggleIsSilentAndTheClosingClickIsHeard) {
    GameScreen::SE_ON = false;
    tap(list->btnOptions);  // effects off: the opening click is not played
    // The count is taken after the silent opening, so any later difference comes from the toggles
    // or the closing click.
    const auto playing = mixer->activeCount();
    const auto effects = list->optionToggles()[1];
    EXPECT_EQ(effects->texture(), atlas("TexOff"));
    touch(effects);
    EXPECT_TRUE(GameScreen::SE_ON);
    EXPECT_EQ(mixer->activeCount(), playing);  // a toggle tap plays nothing
    // The second tap replaces the built-in on picture, which goes with it.
    const auto builtIn = effects->texture();
    touch(effects);
    EXPECT_TRUE(builtIn->disposed());
    EXPECT_FALSE(effects->texture()->disposed());
    // The switch has gone off, on, off and is now on again, which the closing click needs to be
    // heard.
    touch(effects);
    tap(list->btnOptionBack());
    EXPECT_EQ(mixer->activeCount(), playing + 1);
}

TEST_F(CommandListOptionsTest, BackKeyClosesThePanelAndGoesNoFurther) {
    tap(list->btnOptions);
    int later = 0;
    // Priority -10 places this listener behind those of higher priority, so it counts only key
    // events that nobody stopped on the way.
    GameScreen::nativeStage()->EventDispatcher::addEventListener(
        platform::canvas::KeyboardEvent::KEY_DOWN, [&later](platform::core::Event&) { ++later; }, -10);
    platform::canvas::KeyboardEvent back(platform::canvas::KeyboardEvent::KEY_DOWN, platform::system::KEY_BACK, 0);
    GameScreen::nativeStage()->dispatchEvent(back);
    EXPECT_TRUE(back.isDefaultPrevented());
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(list->btnOptionBack());
    EXPECT_TRUE(list->titleBegan);
}

TEST_F(CommandListOptionsTest, PauseScreenButtonsAndMenuGoThroughTheList) {
    // Fills the static ScrBase::pauseLinks, through which the calls below reach this list without
    // naming it.
    list->linkPauseScreen();
    auto g = game();
    tap(list->btnStart);
    until(CommandList::STEP_MAIN);
    frame();
    layer().setPaused(true);
    ScrBase::pauseLinks.terminateGame();  // the pause screen's Menu reaches the running game
    EXPECT_TRUE(g->terminated);
    int clicks = 0;
    auto button = ScrBase::pauseLinks.createButton(
        11, 200, [&clicks] { ++clicks; }, nullptr);
    EXPECT_EQ(button->alpha(), 1);  // made while paused: shown at once
    tap(button);
    EXPECT_EQ(clicks, 1);
    ScrBase::pauseLinks.deleteButton(button);
    EXPECT_FALSE(button->parent());
    layer().setPaused(false);
}

}  // namespace

/*
 * Exercises the row of system buttons on the overlay layer: its layout, check marks, taps, volume
 * slider, pause button and info text. The fixture puts the layer on a real stage, so click() goes
 * through touch hit-testing and not straight to a handler. What a tap changes is read back from
 * the static GameScreen settings, from the marks on the buttons and from a log filled by listeners
 * on the layer. Apart from the test without a bar, a test must call createSystemBar() before it
 * reaches for a button, and settings meant to shape the build must be set before that call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameScreenFixture.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Stage.h"
#include "platform/scene/TextField.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/game/TambriskSlider.h"

using namespace tambrisk::game;
namespace scene = platform::scene;

namespace {

// The log can show the absence of a notice just for types listed here. RESUME is in the list so
// that an unwanted resume notice would make the pause test fail.
const std::vector<const char*> NOTICES = {
    TambriskEvent::SCRSIZE,      TambriskEvent::PAIDARK, TambriskEvent::EFFECTLOW, TambriskEvent::BGMVOLCHANGED,
    TambriskEvent::SEVOLCHANGED, TambriskEvent::PAUSED,  TambriskEvent::RESUME};

// The overlay layer on a stage wide enough for every button, with the layer's notices logged
// ("scrsize" with its value).
class SystemBarTest : public GameScreenFixture {
protected:
    // The last button ends at 568, or at 574 in English, far beyond the 320 units of the layer
    // itself, and taps must still reach it.
    std::shared_ptr<scene::Stage> stage = std::make_shared<scene::Stage>(640, 430);
    std::vector<std::string> log;

    void SetUp() override {
        GameScreenFixture::SetUp();
        stage->addChild(GameScreen::scrBase);
        for (const char* type : NOTICES) {
            layer().addEventListener(type, [this](platform::core::Event& e) {
                auto& te = dynamic_cast<TambriskEvent&>(e);
                // A notice without a value carries NaN and is logged by its type alone. Otherwise
                // the first three characters of the number follow: 2 becomes "2.000000" and is
                // logged as "scrsize=2.0", 0.5 as "scrsize=0.5".
                log.push_back(e.type() + (std::isnan(te.nValue) ? "" : "=" + std::to_string(te.nValue).substr(0, 3)));
            });
        }
    }
    void TearDown() override {
        stage->removeChildren();
        GameScreenFixture::TearDown();
    }
    // A new layer in place of the fixture's.
    void freshLayer() {
        // The old layer leaves the stage before initialize() replaces it, or the stage would go on
        // holding it beside the new one. The listeners from SetUp() sit on the old layer, so log
        // does not record what the new one sends.
        stage->removeChildren();
        GameScreen::initialize(true, false, 0, false);
        layer().resize(320, 430);
        stage->addChild(GameScreen::scrBase);
    }
    // Takes a SYSBTN_ constant as the position in systemButtons. at() throws if the bar has not
    // been built, so a forgotten createSystemBar() shows up as a failed test and not as a bad
    // memory access.
    static TambriskButton& button(int index) { return *layer().systemButtons.at(static_cast<std::size_t>(index)); }
    void click(int index) {
        auto& b = button(index);
        // Aims at the middle of the button's width, 10 units down, and converts to stage
        // coordinates, so the tap follows the button when hidden neighbours have moved it.
        const auto p = b.localToGlobal({b.buttonWidth() / 2, 10});
        stage->touchBegan(0, p.x, p.y);
        stage->touchEnded(0, p.x, p.y);
    }
    // Left edges of the visible buttons in table order. Hidden buttons stay in systemButtons and
    // are skipped, so the length of the result also tells how many are shown.
    static std::vector<double> places() {
        std::vector<double> xs;
        for (const auto& b : layer().systemButtons)
            if (b->visible()) xs.push_back(b->x());
        return xs;
    }
    // Right edge of the furthest visible button, or 0 when none is visible.
    static double end() {
        double e = 0;
        for (const auto& b : layer().systemButtons)
            if (b->visible()) e = std::max(e, b->x() + b->buttonWidth());
        return e;
    }
    static void hideAsTheStartUpDoes() {
        for (int i : {ScrBase::SYSBTN_EFFECTLOW, ScrBase::SYSBTN_PAIDARK, ScrBase::SYSBTN_ZOOM1,
                      ScrBase::SYSBTN_ZOOM1_2, ScrBase::SYSBTN_ZOOM2})
            layer().hideSysBtn(i);
    }
};

TEST_F(SystemBarTest, WithoutABarEveryBarOperationDoesNothing) {
    EXPECT_DOUBLE_EQ(layer().systemBarHeight(), 0);
    hideAsTheStartUpDoes();
    GameScreen::lang = "en";
    layer().resetSystemBar();
    GameScreen::setVolume(0);
    layer().updateSystemControls();
    layer().setZoom(2);
    layer().setPaused(true);
    layer().setPaused(false);
    // The calls above must neither fail on the absent buttons nor build a bar as a side effect,
    // while the zoom factor is still stored on the layer.
    EXPECT_TRUE(layer().systemButtons.empty());
    EXPECT_FALSE(layer().systemBar);
    EXPECT_DOUBLE_EQ(layer().zoom(), 2);
    // The info text works all the same, at the origin.
    layer().setSystemInfo("info");
    EXPECT_EQ(layer().systemInfo(), "info");
    // The text is looked up as the last child because setSystemInfo() puts it in front of the
    // others.
    auto text = std::dynamic_pointer_cast<scene::TextField>(layer().getChildAt(layer().numChildren() - 1));
    ASSERT_TRUE(text);
    EXPECT_DOUBLE_EQ(text->x(), 0);
    EXPECT_DOUBLE_EQ(text->y(), 0);
}

TEST_F(SystemBarTest, BarLaysOutTheTableInEitherLanguage) {
    struct Case {
        std::string lang;
        std::vector<double> places;
        double end;
        std::string fullScreen, mute, music, pauseHint;
    };
    // The English places from the second on lie 6 units further right than the Japanese ones, from
    // 76 against 70 up to the end at 574 against 568: the first button is wider and pushes the
    // rest along.
    for (const Case& c :
         {Case{"", {0, 70, 110, 150, 200, 270, 350, 476, 508}, 568, "全画面", "", "", "一時停止"},
          Case{"en", {0, 76, 116, 156, 206, 276, 356, 482, 514}, 574, "Full Screen", "Mute", "", "Pause game"}}) {
        SCOPED_TRACE(c.lang);
        freshLayer();
        // The language is read while the bar is built, so it has to be set before
        // createSystemBar().
        GameScreen::lang = c.lang;
        layer().createSystemBar();
        EXPECT_EQ(places(), c.places);
        EXPECT_DOUBLE_EQ(end(), c.end);
        ASSERT_TRUE(layer().volSlider);
        // The slider stands 24 units right of the seventh button's left edge: 350 + 24 = 374, or
        // 356 + 24 = 380 in English.
        EXPECT_DOUBLE_EQ(layer().volSlider->x(), c.places[6] + 24);
        EXPECT_EQ(button(ScrBase::SYSBTN_FULLSCR).text(), c.fullScreen);
        EXPECT_TRUE(button(ScrBase::SYSBTN_FULLSCR).fullScreenButton());
        EXPECT_EQ(button(ScrBase::SYSBTN_MUTE).text(), c.mute);
        EXPECT_EQ(button(ScrBase::SYSBTN_BGM).text(), c.music);
        EXPECT_EQ(button(ScrBase::SYSBTN_PAUSE).hint(), c.pauseHint);
        EXPECT_EQ(layer().systemButtonIndexes, (std::vector<int>{0, 2, 3, 4, 6, 8, 10, 12, 14}));
        // The strip spans only the layer, and lies in front of the black level.
        EXPECT_DOUBLE_EQ(layer().systemBar->width(), 320);
        EXPECT_DOUBLE_EQ(layer().systemBar->height(), 22);
        EXPECT_DOUBLE_EQ(layer().systemBarHeight(), 22);
        EXPECT_GT(layer().getChildIndex(layer().systemBar.get()), layer().getChildIndex(layer().sprite.get()));
        // Zoom starts at 1.
        EXPECT_FALSE(button(ScrBase::SYSBTN_ZOOM1_2).checked());
        EXPECT_TRUE(button(ScrBase::SYSBTN_ZOOM1).checked());
        // A second build changes nothing.
        auto first = layer().systemButtons;
        layer().createSystemBar();
        // Compares pointers, so the buttons must be the very same objects and not new ones that
        // look alike.
        EXPECT_EQ(layer().systemButtons, first);
    }
}

TEST_F(SystemBarTest, MarksFollowTheSettingsAtBuildAndOnUpdate) {
    // The marks do not all point the same way: mute and music are marked when their volume is 0,
    // while the other two are marked when their flag is true.
    GameScreen::setVolume(0);
    GameScreen::setBGMVolume(0);
    GameScreen::paiDark = false;
    GameScreen::effectLow = true;
    layer().createSystemBar();
    EXPECT_TRUE(button(ScrBase::SYSBTN_MUTE).checked());
    EXPECT_TRUE(button(ScrBase::SYSBTN_BGM).checked());
    EXPECT_FALSE(button(ScrBase::SYSBTN_PAIDARK).checked());
    EXPECT_TRUE(button(ScrBase::SYSBTN_EFFECTLOW).checked());

    GameScreen::setVolume(0.4);
    GameScreen::setBGMVolume(1);
    layer().setZoom(2);
    GameScreen::zoomEnabled = false;  // the marks then follow zoom as read: 1
    layer().updateSystemControls();
    EXPECT_FALSE(button(ScrBase::SYSBTN_MUTE).checked());
    EXPECT_FALSE(button(ScrBase::SYSBTN_BGM).checked());
    EXPECT_TRUE(button(ScrBase::SYSBTN_ZOOM1).checked());
    EXPECT_FALSE(button(ScrBase::SYSBTN_ZOOM2).checked());
    // Changing settings from code and refreshing the controls sends no notice; those come from the
    // user's taps.
    EXPECT_TRUE(log.empty());
}

TEST_F(SystemBarTest, StartUpHidesCloseTheirGapsAndLanguageSwitchKeepsTheLayout) {
    layer().createSystemBar();
    hideAsTheStartUpDoes();
    // The five hidden buttons took up 70 to 350 in the full bar, 280 units with their gaps. What
    // stands to their right moves left by that much: 350 becomes 70, 476 becomes 196, 508 becomes
    // 228, and the end goes from 568 to 288. The slider moves along, from 374 to 94.
    EXPECT_EQ(places(), (std::vector<double>{0, 70, 196, 228}));
    EXPECT_DOUBLE_EQ(end(), 288);
    EXPECT_DOUBLE_EQ(layer().volSlider->x(), 94);
    for (int i : {ScrBase::SYSBTN_ZOOM1_2, ScrBase::SYSBTN_ZOOM1, ScrBase::SYSBTN_ZOOM2, ScrBase::SYSBTN_PAIDARK,
                  ScrBase::SYSBTN_EFFECTLOW})
        EXPECT_FALSE(button(i).visible()) << i;
    // Hiding again, or hiding a button that cannot be hidden, moves nothing.
    layer().hideSysBtn(ScrBase::SYSBTN_ZOOM2);
    layer().hideSysBtn(ScrBase::SYSBTN_MUTE);
    layer().hideSysBtn(ScrBase::SYSBTN_PAUSE);
    layer().hideSysBtn(42);
    EXPECT_EQ(places(), (std::vector<double>{0, 70, 196, 228}));

    GameScreen::lang = "en";
    layer().resetSystemBar();
    // A language switch changes captions and widths but does not lay the bar out again, and the
    // hidden buttons stay closed up. The English full-screen button is 66 wide and still ends
    // before the next one at 70.
    EXPECT_EQ(places(), (std::vector<double>{0, 70, 196, 228}));
    EXPECT_DOUBLE_EQ(layer().volSlider->x(), 94);
    EXPECT_DOUBLE_EQ(button(ScrBase::SYSBTN_FULLSCR).buttonWidth(), 66);
    EXPECT_EQ(button(ScrBase::SYSBTN_FULLSCR).text(), "Full Screen");
    EXPECT_EQ(button(ScrBase::SYSBTN_PAUSE).text(), "Pause");
    // The caption-less buttons keep their look.
    EXPECT_EQ(button(ScrBase::SYSBTN_MUTE).text(), "");
    EXPECT_EQ(button(ScrBase::SYSBTN_MUTE).hint(), "ミュート(消音)");
}

TEST_F(SystemBarTest, FullBarSwitchedToEnglishKeepsTheJapaneseWidthsForPlaces) {
    layer().createSystemBar();
    GameScreen::lang = "en";
    layer().resetSystemBar();
    // A bar built in English would have its second button at 76; here it stays at 70.
    EXPECT_EQ(places(), (std::vector<double>{0, 70, 110, 150, 200, 270, 350, 476, 508}));
    EXPECT_EQ(button(ScrBase::SYSBTN_ZOOM2).text(), "2 X");
    EXPECT_EQ(button(ScrBase::SYSBTN_EFFECTLOW).hint(), "Lower the graphics for low spec PC");
}

TEST_F(SystemBarTest, ZoomButtonsSendTheNewFactorOnce) {
    layer().createSystemBar();
    click(ScrBase::SYSBTN_ZOOM1);  // already chosen
    EXPECT_TRUE(log.empty());
    click(ScrBase::SYSBTN_ZOOM2);
    // Comparing the whole log shows that one tap sends one notice, and that the tap on the factor
    // already in use sent none.
    EXPECT_EQ(log, std::vector<std::string>{"scrsize=2.0"});
    EXPECT_DOUBLE_EQ(layer().zoom(), 2);
    EXPECT_FALSE(button(ScrBase::SYSBTN_ZOOM1_2).checked());
    EXPECT_FALSE(button(ScrBase::SYSBTN_ZOOM1).checked());
    EXPECT_TRUE(button(ScrBase::SYSBTN_ZOOM2).checked());
    click(ScrBase::SYSBTN_ZOOM1_2);
    EXPECT_EQ(log.back(), "scrsize=0.5");
    EXPECT_TRUE(button(ScrBase::SYSBTN_ZOOM1_2).checked());
    EXPECT_FALSE(button(ScrBase::SYSBTN_ZOOM2).checked());
}

TEST_F(SystemBarTest, SwitchButtonsToggleTheirSettingsAndTell) {
    layer().createSystemBar();
    // The dark tiles start switched on and the low effects off, so the first tap on each goes the
    // opposite way.
    click(ScrBase::SYSBTN_PAIDARK);
    EXPECT_FALSE(GameScreen::paiDark);
    EXPECT_FALSE(button(ScrBase::SYSBTN_PAIDARK).checked());
    click(ScrBase::SYSBTN_EFFECTLOW);
    EXPECT_TRUE(GameScreen::effectLow);
    EXPECT_TRUE(button(ScrBase::SYSBTN_EFFECTLOW).checked());
    click(ScrBase::SYSBTN_BGM);
    // The music button switches the volume between 0 and 1, and its mark means silence.
    EXPECT_DOUBLE_EQ(GameScreen::BGMVolume(), 0);
    EXPECT_TRUE(button(ScrBase::SYSBTN_BGM).checked());
    click(ScrBase::SYSBTN_BGM);
    EXPECT_DOUBLE_EQ(GameScreen::BGMVolume(), 1);
    EXPECT_FALSE(button(ScrBase::SYSBTN_BGM).checked());
    click(ScrBase::SYSBTN_PAIDARK);
    EXPECT_TRUE(GameScreen::paiDark);
    // These notices carry no value, so a listener has to read the new state from GameScreen.
    EXPECT_EQ(log, (std::vector<std::string>{"tambrisk_paidark", "tambrisk_effectlow", "tambrisk_bgmvolchanged",
                                             "tambrisk_bgmvolchanged", "tambrisk_paidark"}));
}

TEST_F(SystemBarTest, MuteRestoresTheVolumeUnlessTheSliderWentToZero) {
    layer().createSystemBar();
    GameScreen::setVolume(0.7);
    // Muting stores 0.7 in GameScreen::saveVolume before it sets the volume to 0; the second tap
    // brings that value back to the volume and to the slider.
    click(ScrBase::SYSBTN_MUTE);
    EXPECT_DOUBLE_EQ(GameScreen::volume(), 0);
    EXPECT_DOUBLE_EQ(layer().volSlider->value(), 0);
    EXPECT_TRUE(button(ScrBase::SYSBTN_MUTE).checked());
    click(ScrBase::SYSBTN_MUTE);
    EXPECT_DOUBLE_EQ(GameScreen::volume(), 0.7);
    EXPECT_DOUBLE_EQ(layer().volSlider->value(), 0.7);
    EXPECT_FALSE(button(ScrBase::SYSBTN_MUTE).checked());
    // One volume serves music and effects, so a tap on mute sends a notice for each, music first.
    EXPECT_EQ(log, (std::vector<std::string>{"tambrisk_bgmvolchanged", "tambrisk_sevolchanged",
                                             "tambrisk_bgmvolchanged", "tambrisk_sevolchanged"}));

    log.clear();
    // Drawn to its left end.
    auto& slider = *layer().volSlider;
    // The slider's track starts at 6 and is 88 long, so a touch at x gives (x - 6) / 88. A touch
    // at 2 falls left of the track and is held at 0.
    const auto left = slider.localToGlobal({2, 10});
    stage->touchBegan(0, left.x, left.y);
    stage->touchEnded(0, left.x, left.y);
    EXPECT_DOUBLE_EQ(GameScreen::volume(), 0);
    EXPECT_TRUE(button(ScrBase::SYSBTN_MUTE).checked());
    // Sliding down to 0 also clears the stored volume, unlike the mute button. That is why the
    // next tap on mute stays at 0 and does not jump back to 0.7.
    EXPECT_DOUBLE_EQ(GameScreen::saveVolume, 0);
    click(ScrBase::SYSBTN_MUTE);  // nothing to restore
    EXPECT_DOUBLE_EQ(GameScreen::volume(), 0);
    EXPECT_TRUE(button(ScrBase::SYSBTN_MUTE).checked());
    // 6 + 88 * 0.25 = 28, which the slider reads back as (28 - 6) / 88 = 0.25.
    const auto quarter = slider.localToGlobal({6 + 88 * 0.25, 10});
    stage->touchBegan(0, quarter.x, quarter.y);
    stage->touchEnded(0, quarter.x, quarter.y);
    EXPECT_DOUBLE_EQ(GameScreen::volume(), 0.25);
    GameScreen::setVolume(0.5);
    layer().updateSystemControls();
    EXPECT_DOUBLE_EQ(slider.value(), 0.5);
    EXPECT_FALSE(button(ScrBase::SYSBTN_MUTE).checked());
    // Six notices from the three taps since log.clear(); setVolume() and updateSystemControls()
    // add none.
    EXPECT_EQ(log.size(), 6U);
}

TEST_F(SystemBarTest, PauseButtonTogglesWithoutResumeNotice) {
    layer().createSystemBar();
    click(ScrBase::SYSBTN_PAUSE);
    EXPECT_TRUE(layer().paused());
    EXPECT_TRUE(button(ScrBase::SYSBTN_PAUSE).checked());
    // The pause screen starts below the bar; the bar stays reachable in front of it.
    ASSERT_TRUE(layer().pauseBlack());
    EXPECT_DOUBLE_EQ(layer().pauseBlack()->y(), 22);
    click(ScrBase::SYSBTN_PAUSE);
    EXPECT_FALSE(layer().paused());
    EXPECT_FALSE(button(ScrBase::SYSBTN_PAUSE).checked());
    // Pausing and resuming by the button send the same notice, so a listener has to ask paused()
    // which of the two took place.
    EXPECT_EQ(log, (std::vector<std::string>{"tambrisk_paused", "tambrisk_paused"}));
}

TEST_F(SystemBarTest, InfoTextStandsRightOfTheLastVisibleButton) {
    layer().createSystemBar();
    hideAsTheStartUpDoes();
    layer().setSystemInfo("v1");
    auto text = std::dynamic_pointer_cast<scene::TextField>(layer().getChildAt(layer().numChildren() - 1));
    ASSERT_TRUE(text);
    // The last visible button ends at 288, and the text keeps a distance of 10 from it.
    EXPECT_DOUBLE_EQ(text->x(), 298);
    EXPECT_DOUBLE_EQ(text->y(), 4);
    // Something added in front: a new text brings it back to the very front.
    layer().addChild(std::make_shared<scene::Quad>(4, 4));
    layer().setSystemInfo("v2");
    // The same text object is used again and moved to the front; a second one is not created.
    EXPECT_EQ(layer().getChildAt(layer().numChildren() - 1), text);
    EXPECT_EQ(layer().systemInfo(), "v2");
    layer().setSystemInfo("");
    EXPECT_EQ(layer().systemInfo(), "");
    // An empty text takes the field off the layer, which a negative child index shows. The test's
    // own pointer keeps the field valid for this look-up.
    EXPECT_LT(layer().getChildIndex(text.get()), 0);
    const auto& tops = layer().stayTopControls();
    // The stay-top list must let go of the field too, or it would hold on to a control that is no
    // longer on the layer.
    EXPECT_EQ(std::find(tops.begin(), tops.end(), text), tops.end());
}

TEST_F(SystemBarTest, TouchCatcherLiesBehindTheButtons) {
    layer().createSystemBar();
    // The catcher is made after the bar here, yet must be slipped in directly below the first
    // button. Added in front, it would cover the buttons and take their taps.
    layer().setMouseEnabled(true);
    ASSERT_TRUE(layer().touchCatcher());
    EXPECT_EQ(layer().getChildIndex(layer().touchCatcher().get()) + 1,
              layer().getChildIndex(layer().systemButtons.front().get()));
    // Buttons still take their taps.
    click(ScrBase::SYSBTN_EFFECTLOW);
    EXPECT_TRUE(GameScreen::effectLow);
}

}  // namespace

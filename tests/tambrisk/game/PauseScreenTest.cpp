#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameScreenFixture.h"
#include "platform/system/InputEvent.h"
#include "platform/scene/Image.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Stage.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskEvent.h"

using namespace tambrisk::game;
namespace scene = platform::scene;
namespace tween = platform::tween;

namespace {

// The pause screen with the command list's services recorded.
class PauseScreenTest : public GameScreenFixture {
protected:
    // Each notice is logged with the paused state at the moment it is heard, which shows whether
    // it came before or after the change.
    std::vector<std::string> log;                 // notices and service calls, in order
    std::map<int, std::function<void()>> clicks;  // by style

    void SetUp() override {
        GameScreenFixture::SetUp();
        ScrBase::pauseLinks.createButton = [this](int style, double y, std::function<void()> onClick,
                                                  const std::shared_ptr<scene::DisplayObjectContainer>& parent) {
            EXPECT_EQ(parent, layer().pauseBlack());
            EXPECT_TRUE(layer().paused());  // so the button shows at once
            // Keeps the click action so a test can run it without a button. The returned pointer
            // is null, so the recorded buttons add no child to the pause screen.
            clicks[style] = std::move(onClick);
            log.push_back("button@" + std::to_string(static_cast<int>(y)));
            return std::shared_ptr<TambriskButton>();
        };
        ScrBase::pauseLinks.terminateGame = [this] { log.emplace_back("terminate"); };
        // PAUSED is sent on entering and on leaving the pause, and the state in the log entry
        // tells which. RESUME is sent only on the way back to the game.
        for (const char* type : {TambriskEvent::PAUSED, TambriskEvent::RESUME}) {
            layer().addEventListener(type, [this](platform::core::Event& e) {
                log.push_back(e.type() + (layer().paused() ? "(paused)" : "(running)"));
            });
        }
    }
    bool pressBack() {
        // Returns whether the key was consumed.
        return GameScreen::nativeStage()->handleInput(platform::system::KeyDown{platform::system::KEY_BACK});
    }
};

// Lets a tween read and write the layer's black level through its getter and setter.
const tween::Property<ScrBase> BLACK_LEVEL(&ScrBase::blackLevel, &ScrBase::setBlackLevel);

TEST_F(PauseScreenTest, PausingTwiceSendsOneNoticeAndBuildsOneScreen) {
    layer().setPaused(true);
    auto screen = layer().pauseBlack();
    // The second call with the same value changes nothing: same screen, no further buttons and no
    // second notice.
    layer().setPaused(true);
    EXPECT_EQ(layer().pauseBlack(), screen);
    // Both buttons are made before the notice goes out, so a listener of PAUSED finds the screen
    // complete.
    EXPECT_EQ(log, (std::vector<std::string>{"button@180", "button@280", "tambrisk_paused(paused)"}));
    log.clear();
    layer().setPaused(false);
    layer().setPaused(false);
    EXPECT_EQ(log, std::vector<std::string>{"tambrisk_paused(running)"});
    EXPECT_FALSE(layer().pauseBlack());
    EXPECT_FALSE(layer().resumeByBackKey());
}

TEST_F(PauseScreenTest, ScreenDimsTheWholeViewInFrontOfTheBlack) {
    auto below = std::make_shared<scene::Quad>(10, 10);
    // An ordinary child added beforehand, to show that the pause screen goes above it and leaves
    // it in place.
    layer().addChild(below);
    layer().setPaused(true);
    auto screen = layer().pauseBlack();
    ASSERT_TRUE(screen);
    EXPECT_DOUBLE_EQ(screen->y(), 0);     // no system bar
    ASSERT_EQ(screen->numChildren(), 1);  // the start-up's settings: no text
    auto dim = std::dynamic_pointer_cast<scene::Quad>(screen->getChildAt(0));
    ASSERT_TRUE(dim);
    EXPECT_DOUBLE_EQ(dim->width(), 320);
    EXPECT_DOUBLE_EQ(dim->height(), 430);
    EXPECT_DOUBLE_EQ(dim->alpha(), 0.6);
    EXPECT_EQ(dim->color(), 0x000000u);
    EXPECT_TRUE(screen->touchable());
    // Registered on top: the black level stands right behind it.
    EXPECT_EQ(layer().getChildIndex(screen.get()), layer().numChildren() - 1);
    EXPECT_EQ(layer().getChildIndex(layer().sprite.get()), layer().numChildren() - 2);
    // A tap on the dimmed area stops there.
    EXPECT_EQ(layer().hitTest({100, 100}, true), dim);

    // The static size is changed along with the call to resize(), and the quad on show has to
    // follow without a new pause.
    GameScreen::scrWidth = 200;
    GameScreen::scrHeight = 300;
    layer().resize(200, 300);
    EXPECT_DOUBLE_EQ(dim->width(), 200);
    EXPECT_DOUBLE_EQ(dim->height(), 300);
    layer().setPaused(false);
    EXPECT_TRUE(layer().stayTopControls().empty());
    EXPECT_EQ(layer().getChildIndex(below.get()), 0);
}

TEST_F(PauseScreenTest, TextAndButtonsFollowTheSettings) {
    struct Case {
        bool buttons;
        bool text;
        std::string caption;
        int children;
        bool textShown;
    };
    // The dimming quad is always the first child and the text, if any, the second. An empty
    // caption gives no text even when text is switched on.
    const Case cases[] = {
        {true, false, "GAME PAUSED", 1, false},
        {false, true, "GAME PAUSED", 2, true},
        {true, true, "", 1, false},
    };
    for (const auto& c : cases) {
        // Drops the notice sent by the resume of the previous round, which would spoil the count
        // below.
        log.clear();
        layer().showButtonsWhenPaused = c.buttons;
        layer().showTextWhenPaused = c.text;
        ScrBase::PAUSE_CAPTION = c.caption;
        layer().setPaused(true);
        auto screen = layer().pauseBlack();
        EXPECT_EQ(screen->numChildren(), c.children) << c.caption;
        // With buttons there are two creations and one notice, without them just the notice.
        EXPECT_EQ(log.size(), c.buttons ? 3u : 1u);
        if (c.textShown) {
            auto text = std::dynamic_pointer_cast<scene::Image>(screen->getChildAt(1));
            ASSERT_TRUE(text);
            EXPECT_FALSE(text->touchable());
            EXPECT_GT(text->width(), 100);  // 40-point text
            // The text is centred on the 320 by 430 view, at 160 and 215. A tolerance of 1 allows
            // for rounding of its position.
            EXPECT_NEAR(text->x() + text->width() / 2, 160, 1);
            EXPECT_NEAR(text->y() + text->height() / 2, 215, 1);
        }
        layer().setPaused(false);
    }
}

TEST_F(PauseScreenTest, BackResumesAndIsConsumed) {
    EXPECT_FALSE(pressBack());  // not watched while running
    layer().setPaused(true);
    log.clear();
    EXPECT_TRUE(pressBack());
    // RESUME goes out while the layer is still paused, then the state changes and PAUSED reports
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"tambrisk_resume(paused)", "tambrisk_paused(running)"}));
    EXPECT_FALSE(layer().paused());
    EXPECT_FALSE(pressBack());
}

TEST_F(PauseScreenTest, ResumeSendsResumeFirstAndMenuTerminatesWithoutIt) {
    layer().setPaused(true);
    log.clear();
    clicks.at(ScrBase::PAUSE_RESUME_STYLE)();
    EXPECT_EQ(log, (std::vector<std::string>{"tambrisk_resume(paused)", "tambrisk_paused(running)"}));

    layer().setPaused(true);
    log.clear();
    clicks.at(ScrBase::PAUSE_MENU_STYLE)();
    // The menu leaves the pause first and ends the game after that, so terminateGame() already
    // finds the layer running. No RESUME is sent on this way.
    EXPECT_EQ(log, (std::vector<std::string>{"tambrisk_paused(running)", "terminate"}));
    EXPECT_FALSE(layer().paused());
}

TEST_F(PauseScreenTest, EveryTweenStandsStillWhilePaused) {
    // The tween takes the level from 1 to 0 in one second, so a quarter of a second leaves 0.75.
    layer().setBlackLevel(1);
    tweens.start(tween::to(GameScreen::scrBase, BLACK_LEVEL, 0, 1));
    step(0.25);
    EXPECT_NEAR(layer().blackLevel(), 0.75, 1e-9);
    layer().setPaused(true);
    EXPECT_TRUE(tweens.paused());
    // Five seconds would be far past the tween's end. The level must hold, and the 0.75 s run
    // after resuming are exactly what is left.
    step(5);
    EXPECT_NEAR(layer().blackLevel(), 0.75, 1e-9);
    layer().setPaused(false);
    EXPECT_FALSE(tweens.paused());
    step(0.75);
    EXPECT_DOUBLE_EQ(layer().blackLevel(), 0);
}

// The toolkit's buttons made as the command list makes image buttons; taps on them act, and
// without a delete link the layer finalizes them itself.
TEST_F(GameScreenFixture, PauseButtonsAreTappableToolkitButtons) {
    platform::system::Paths::setDataDir(std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets");
    int terminated = 0;
    ScrBase::pauseLinks.terminateGame = [&] { ++terminated; };
    ScrBase::pauseLinks.createButton = [](int style, double y, std::function<void()> onClick,
                                          const std::shared_ptr<scene::DisplayObjectContainer>& parent) {
        auto b = std::make_shared<TambriskButton>(style);
        // Centres within the parent's current width, so the dimming quad of 320 has to be in the
        // pause screen before the buttons are made.
        b->setX((parent->width() - b->width()) / 2);
        b->setY(y);
        b->addEventListener(platform::canvas::MouseEvent::CLICK,
                            [onClick = std::move(onClick)](platform::core::Event&) { onClick(); });
        parent->addChild(b);
        return b;
    };
    auto stage = std::make_shared<scene::Stage>(320, 430);
    stage->addChild(GameScreen::scrBase);
    // Touches the middle of the button in stage coordinates. The touch passes through the stage's
    // own hit test, so a covered or untouchable button would fail here.
    auto tap = [&](const std::shared_ptr<TambriskButton>& b) {
        ASSERT_TRUE(b);
        const auto r = b->getBounds(stage.get());
        stage->touchBegan(0, r.x + r.width / 2, r.y + r.height / 2);
        stage->touchEnded(0, r.x + r.width / 2, r.y + r.height / 2);
    };
    for (bool menu : {false, true}) {
        layer().setPaused(true);
        // These pointers keep the buttons alive after the pause ends, so their missing parent can
        // be checked.
        auto resume = layer().btnResume(), menuButton = layer().btnMenu();
        ASSERT_TRUE(resume && menuButton);
        EXPECT_EQ(resume->style(), TambriskButtonDisplayState::TAMBTN_STYLE_RESUME);
        EXPECT_EQ(menuButton->style(), TambriskButtonDisplayState::TAMBTN_STYLE_MENU);
        EXPECT_DOUBLE_EQ(resume->y(), 180);
        EXPECT_DOUBLE_EQ(menuButton->y(), 280);
        EXPECT_NEAR(resume->x() + resume->width() / 2, 160, 0.5);
        EXPECT_DOUBLE_EQ(resume->alpha(), 1);
        tap(menu ? menuButton : resume);
        EXPECT_FALSE(layer().paused());
        EXPECT_FALSE(layer().pauseBlack());
        EXPECT_FALSE(resume->parentPtr());
        EXPECT_FALSE(menuButton->parentPtr());
        // The resume round comes first and must not end the game; the menu round then brings the
        // count to 1.
        EXPECT_EQ(terminated, menu ? 1 : 0);
    }
    // Takes the game layer off the local stage before that stage goes out of scope, as the fixture
    // still uses the layer.
    stage->removeChildren();
}

}  // namespace

/*
 * Checks the layer that darkens the game view, either with one plain black overlay or with a
 * spotlight picture that follows the pointer and is framed by black bands. Black level, light
 * size, zoom and view size together decide which parts exist, so the tests change one of them and
 * then inspect the layer's children, their order and their sizes. Child order is the drawing
 * order, and registered stay-top controls must remain in front of the black. The remaining tests
 * cover the background colour, the touch catcher, the info text and a tween of the level. They
 * share the one layer held by GameScreen.
 */
#include "tambrisk/game/ScrBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScreenFixture.h"
#include "platform/system/InputEvent.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Texture.h"
#include "platform/scene/SceneEvent.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/TambriskEvent.h"

using namespace tambrisk::game;
namespace scene = platform::scene;
namespace tween = platform::tween;

namespace {

class ScrBaseTest : public GameScreenFixture {
protected:
    std::vector<std::string> notices;

    // Records event types in order and checks that each event carries the shared layer as its
    // object. Where the listener ends up depends on whether a catcher exists at the time of the
    // call.
    void listen(const char* type) {
        layer().on<TambriskEvent>(type, [this](TambriskEvent& e) {
            EXPECT_EQ(e.objectAs<std::shared_ptr<ScrBase>>(), GameScreen::scrBase);
            notices.push_back(e.type());
        });
    }
    static std::shared_ptr<scene::Quad> child(double w = 10, double h = 10) {
        auto q = std::make_shared<scene::Quad>(w, h);
        layer().addChild(q);
        return q;
    }
    // A higher index is drawn later and so stands further in front.
    static int indexOf(const std::shared_ptr<scene::DisplayObject>& o) { return layer().getChildIndex(o.get()); }
};

// Pairs getter and setter, so a tween goes through setBlackLevel at each step, with its clamping
// and its adding or removing of parts.
const tween::Property<ScrBase> BLACK_LEVEL(&ScrBase::blackLevel, &ScrBase::setBlackLevel);

TEST_F(ScrBaseTest, BlackLevelIsClampedAndLevelZeroRemovesTheBlack) {
    struct Case {
        double set;
        double expected;
        bool plain;
    };
    // Values outside 0 to 1 are clamped: 1.5 gives 1 and -0.2 gives 0, which removes the sprite.
    // The last case leaves the level at 1, and the check after the loop relies on that.
    for (const Case c : {Case{1.5, 1, true}, Case{0.4, 0.4, true}, Case{-0.2, 0, false}, Case{1, 1, true}}) {
        layer().setBlackLevel(c.set);
        EXPECT_DOUBLE_EQ(layer().blackLevel(), c.expected) << c.set;
        EXPECT_EQ(static_cast<bool>(layer().sprite), c.plain) << c.set;
        if (c.plain) {
            EXPECT_DOUBLE_EQ(layer().sprite->alpha(), c.expected);
        }
    }
    // The same value again keeps the very same parts.
    auto before = layer().sprite;
    layer().setBlackLevel(1);
    EXPECT_EQ(layer().sprite, before);
    EXPECT_EQ(layer().numChildren(), 1);
}

TEST_F(ScrBaseTest, StartsBlackAtFourByFourAndCoversTheViewAfterResize) {
    // Never touched by the calls on the other layer, so it shows the state of a newly built one:
    // level 0 and no catcher.
    ScrBase fresh;
    auto owned = std::make_shared<ScrBase>();
    owned->setBlackLevel(1);
    ASSERT_TRUE(owned->sprite);
    auto bounds = owned->sprite->bounds();
    EXPECT_DOUBLE_EQ(bounds.width, 4);
    EXPECT_DOUBLE_EQ(bounds.height, 4);
    owned->resize(320, 430);
    bounds = owned->sprite->bounds();
    EXPECT_DOUBLE_EQ(bounds.width, 320);
    EXPECT_DOUBLE_EQ(bounds.height, 430);
    // The black covers the whole view, so it must not take touches meant for what lies behind it.
    EXPECT_FALSE(owned->sprite->touchable());
    EXPECT_DOUBLE_EQ(fresh.blackLevel(), 0);
    EXPECT_TRUE(fresh.mouseEnabled());  // reads true though no catcher exists
    EXPECT_FALSE(fresh.touchCatcher());
}

TEST_F(ScrBaseTest, BlackStandsBehindTheRearmostStayTopControl) {
    // Removes the black first so that the three children get the indexes 0, 1 and 2, and the black
    // then comes in at 3.
    layer().setBlackLevel(0);
    auto a = child(), b = child(), c = child();
    layer().setBlackLevel(1);
    auto black = layer().sprite;
    EXPECT_EQ(indexOf(black), 3);  // no control registered: in front of everything

    // The order becomes a, b, black, c. Registering b as well moves the black down once more: a,
    // black, b, c.
    layer().addStayTopControl(c);
    EXPECT_EQ(indexOf(black), 2);
    EXPECT_EQ(indexOf(c), 3);
    layer().addStayTopControl(b);
    EXPECT_EQ(indexOf(black), 1);
    EXPECT_EQ(indexOf(b), 2);
    EXPECT_EQ(indexOf(c), 3);
    // The index of the rearmost registered control, here b, not that of the one registered last.
    EXPECT_EQ(layer().getTopChildIndex(), 2);

    // Registering again changes nothing; a child added later stands in front either way.
    layer().addStayTopControl(b);
    EXPECT_EQ(layer().stayTopControls().size(), 2u);
    auto d = child();
    EXPECT_EQ(indexOf(d), 4);
    EXPECT_GT(indexOf(d), indexOf(black));

    // Removing a registered control leaves the black where it is; removing an unknown one does nothing.
    layer().deleteStayTopControl(b);
    // a was never registered, so of b and c only c remains in the list.
    layer().deleteStayTopControl(a);
    EXPECT_EQ(indexOf(black), 1);
    EXPECT_EQ(layer().stayTopControls().size(), 1u);
}

TEST_F(ScrBaseTest, ARegisteredControlOffTheLayerSkipsReLayering) {
    auto stray = std::make_shared<scene::Quad>(5, 5);
    auto onLayer = child();
    layer().addStayTopControl(stray);
    // A registered control that is no child of the layer has no index, and that makes the whole
    // answer -1. Adding one that is on the layer does not help while the stray is registered, so
    // the black keeps its place.
    EXPECT_EQ(layer().getTopChildIndex(), -1);
    const int blackAt = indexOf(layer().sprite);
    layer().addStayTopControl(onLayer);
    EXPECT_EQ(layer().getTopChildIndex(), -1);
    EXPECT_EQ(indexOf(layer().sprite), blackAt);
    // With nothing registered the answer is -1 as well.
    EXPECT_EQ(ScrBase().getTopChildIndex(), -1);
}

TEST_F(ScrBaseTest, BackgroundColourLiesBehindAndOnlyNegativeMeansNone) {
    layer().setBgColor(0);  // black is a colour
    ASSERT_TRUE(layer().bgColorShape);
    EXPECT_EQ(layer().bgColorShape->color(), 0x000000u);
    EXPECT_DOUBLE_EQ(layer().bgColorShape->width(), 320);
    EXPECT_DOUBLE_EQ(layer().bgColorShape->height(), 430);
    // The plain black, behind the new rectangle, was brought to the front.
    EXPECT_GT(indexOf(layer().sprite), indexOf(layer().bgColorShape));

    layer().setBgColor(0x336699);
    EXPECT_EQ(layer().bgColorShape->color(), 0x336699u);
    // Still two children, the background and the black: a new colour does not add a second
    // rectangle.
    EXPECT_EQ(layer().numChildren(), 2);
    layer().resize(200, 100);
    EXPECT_DOUBLE_EQ(layer().bgColorShape->width(), 200);
    EXPECT_DOUBLE_EQ(layer().sprite->bounds().width, 200);
    layer().setBgColor(-1);
    EXPECT_FALSE(layer().bgColorShape);
    EXPECT_EQ(layer().numChildren(), 1);
}

TEST_F(ScrBaseTest, ZoomReadsOneWhileZoomingIsDisabled) {
    layer().setZoom(2);
    EXPECT_DOUBLE_EQ(layer().zoom(), 2);
    // The stored zoom of 2 is hidden, not used, while this flag is off.
    GameScreen::zoomEnabled = false;
    EXPECT_DOUBLE_EQ(layer().zoom(), 1);
    EXPECT_DOUBLE_EQ(layer().systemBarHeight(), 0);
    layer().hideSysBtn(ScrBase::SYSBTN_EFFECTLOW);  // no bar: nothing
    layer().resetSystemBar();
    EXPECT_TRUE(layer().systemButtons.empty());
}

TEST_F(ScrBaseTest, SpotlightSizeIsCutToAMultipleOfFourAndBandsCoverTheRest) {
    struct Case {
        int light;
        double zoom;
        double side;  // 0: plain mode
    };
    // The side is light size times zoom, rounded down to a multiple of four: 50 x 0.5 = 25 gives
    // 24, 30 x 2 = 60 stays, and 7 gives 4. A light size of 3 gives 0, which means no spotlight
    // but the plain overlay.
    for (const Case c : {Case{50, 0.5, 24}, Case{30, 2, 60}, Case{3, 1, 0}, Case{7, 1, 4}}) {
        // Returns to plain mode so that no case starts from the spotlight of the one before.
        layer().setLightSize(0);
        layer().setZoom(c.zoom);
        layer().setLightSize(c.light);
        layer().resize(320, 430);
        if (c.side == 0) {
            EXPECT_TRUE(layer().sprite) << c.light;
            continue;
        }
        EXPECT_FALSE(layer().sprite) << c.light;
        // The picture is the last child but one (the bands' container stands in front).
        auto pic = std::dynamic_pointer_cast<scene::Image>(layer().getChildAt(layer().numChildren() - 2));
        ASSERT_TRUE(pic) << c.light;
        EXPECT_DOUBLE_EQ(pic->width(), c.side);
        EXPECT_DOUBLE_EQ(pic->height(), c.side);
    }
}

TEST_F(ScrBaseTest, SpotlightFollowsThePointerAndDropsEmptyBands) {
    layer().setLightSize(40);
    auto stage = GameScreen::nativeStage();
    stage->handleInput(platform::system::PointerMove{100, 200, false});
    auto pic = std::dynamic_pointer_cast<scene::Image>(layer().getChildAt(0));
    ASSERT_TRUE(pic);
    // The picture is 40 wide and centred on the pointer: 100 - 20 = 80 across and 200 - 20 = 180
    // down.
    EXPECT_DOUBLE_EQ(pic->x(), 80);
    EXPECT_DOUBLE_EQ(pic->y(), 180);
    // Clear in the middle, opaque black at the circle and in the corners.
    const auto& tex = *pic->texture();
    // Alpha is the top byte of a pixel, hence the shift by 24. The point (20, 20) is the centre of
    // the 40 x 40 picture, and (20, 0) lies on the rim of the circle.
    EXPECT_LT(tex.pixelAt(20, 20) >> 24, 16u);
    EXPECT_EQ(tex.pixelAt(0, 0), 0xFF000000u);
    EXPECT_GE(tex.pixelAt(20, 0) >> 24, 0xF0u);  // at the circle
    auto bands = std::dynamic_pointer_cast<scene::Sprite>(layer().getChildAt(1));
    ASSERT_TRUE(bands);
    // One band for each side of the picture.
    EXPECT_EQ(bands->numChildren(), 4);

    // Near the top-left corner the bands above and to the left are empty and not made.
    stage->handleInput(platform::system::PointerMove{20, 20, false});
    EXPECT_DOUBLE_EQ(pic->x(), 0);
    EXPECT_EQ(bands->numChildren(), 2);
    // Picture and bands together must add up to the view's area: a gap would make the sum too
    // small, an overlap too large.
    double area = pic->width() * pic->height();
    for (const auto& b : bands->children()) area += b->width() * b->height();
    EXPECT_DOUBLE_EQ(area, 320.0 * 430.0);

    // Level 0 stops the following and removes every part.
    layer().setBlackLevel(0);
    EXPECT_EQ(layer().numChildren(), 0);
    // A pointer move after level 0 must not bring the spotlight back.
    stage->handleInput(platform::system::PointerMove{50, 50, false});
    EXPECT_EQ(layer().numChildren(), 0);
}

TEST_F(ScrBaseTest, ASpotBelowFourStaysPlainAndFollowsFromTheNextRedraw) {
    auto stage = GameScreen::nativeStage();
    const auto before = stage->listenerCount();
    layer().setLightSize(3);  // spot size 0: nothing happens now
    EXPECT_EQ(stage->listenerCount(), before);
    // The redraw caused by the new level is what adds the pointer listener, even though a light
    // size of 3 is too small for a spot.
    layer().setBlackLevel(0.5);
    EXPECT_EQ(stage->listenerCount(), before + 1);
    auto plain = layer().sprite;
    stage->handleInput(platform::system::PointerMove{10, 10, false});
    EXPECT_EQ(layer().sprite, plain);  // the plain overlay re-applied
    EXPECT_DOUBLE_EQ(plain->alpha(), 0.5);
    layer().setLightSize(0);
    layer().setBlackLevel(0.6);
    EXPECT_EQ(stage->listenerCount(), before);
}

TEST_F(ScrBaseTest, ListenersGoToTheCatcherWhileItExists) {
    listen(TambriskEvent::PAUSED);  // on the own dispatcher
    // The catcher is invisible but covers the view and stands in front, so it receives the
    // touches. Enabling twice keeps the same one.
    layer().setMouseEnabled(true);
    auto catcher = layer().touchCatcher();
    ASSERT_TRUE(catcher);
    EXPECT_DOUBLE_EQ(catcher->alpha(), 0);
    EXPECT_DOUBLE_EQ(catcher->width(), 320);
    EXPECT_EQ(indexOf(catcher), layer().numChildren() - 1);
    layer().setMouseEnabled(true);
    EXPECT_EQ(layer().touchCatcher(), catcher);

    int heardOnCatcher = 0;
    // Added while the catcher exists, so this listener lands on the catcher. The pause event is
    // sent from the layer's own dispatcher, so only the listener added earlier hears it.
    layer().addEventListener(TambriskEvent::PAUSED, [&](platform::core::Event&) { ++heardOnCatcher; });
    int touches = 0;
    layer().addEventListener(scene::SceneEvent::TOUCH, [&](platform::core::Event&) { ++touches; });
    layer().setPaused(true);
    EXPECT_EQ(heardOnCatcher, 0);
    EXPECT_EQ(notices, std::vector<std::string>{TambriskEvent::PAUSED});
    layer().setPaused(false);

    catcher->dispatchEventWith(scene::SceneEvent::TOUCH);
    EXPECT_EQ(touches, 1);
    layer().setMouseEnabled(false);
    EXPECT_FALSE(layer().touchCatcher());
    // The local pointer keeps the removed catcher alive, which lets the test see that it has left
    // the layer.
    EXPECT_FALSE(catcher->parentPtr());
    EXPECT_FALSE(layer().mouseEnabled());
}

TEST_F(ScrBaseTest, InfoTextWorksWithoutABar) {
    EXPECT_EQ(GameScreen::systemInfo(), "");
    GameScreen::setSystemInfo("v1.0");
    EXPECT_EQ(layer().systemInfo(), "v1.0");
    auto text = layer().getChildAt(layer().numChildren() - 1);
    EXPECT_DOUBLE_EQ(text->x(), 0);
    EXPECT_DOUBLE_EQ(text->alpha(), 0.5);
    EXPECT_FALSE(text->touchable());
    // The text registers itself as a stay-top control, which keeps the black behind it.
    EXPECT_EQ(layer().stayTopControls().size(), 1u);
    // Puts a quad in front of the text, so the next setSystemInfo has to bring the text forward
    // again.
    child();
    GameScreen::setSystemInfo("v1.1");  // brought to the front again
    EXPECT_EQ(layer().getChildAt(layer().numChildren() - 1), text);
    EXPECT_EQ(layer().stayTopControls().size(), 1u);
    GameScreen::setSystemInfo("");
    // Empty text takes the field off the layer and out of the stay-top list.
    EXPECT_FALSE(text->parentPtr());
    EXPECT_TRUE(layer().stayTopControls().empty());
    EXPECT_EQ(GameScreen::systemInfo(), "");
}

TEST_F(ScrBaseTest, AFadeOfTheBlackLevelIsLinear) {
    tweens.start(tween::to(GameScreen::scrBase, BLACK_LEVEL, 0, 1));
    step(0.5);
    // The level starts at 1, so half of the one second leaves 0.5.
    EXPECT_NEAR(layer().blackLevel(), 0.5, 1e-9);
    step(0.5);
    EXPECT_DOUBLE_EQ(layer().blackLevel(), 0);
    // Reaching 0 through a tween removes the black just as setting 0 directly does.
    EXPECT_EQ(layer().numChildren(), 0);
}

}  // namespace

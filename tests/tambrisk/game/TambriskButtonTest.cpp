/*
 * Checks the button from its face pictures up to its behaviour: face sizes and pixels, faces taken
 * from a shared atlas, rebuilds, tap routing, clean-up and the full-screen switch. A button wraps
 * an inner button that holds the up and down faces, and a change of text, size or mark replaces
 * that inner button as a whole. Faces come from the atlas set through setTextureRegions() if it
 * has both of them, and are drawn from TambriskButtonDisplayState otherwise. Much of this hangs on
 * static state, which the fixture resets between tests. finalize() ends a button's life and has to
 * undo its ties to stage, stay-top list and native stage.
 */
#include "tambrisk/game/TambriskButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/NativeStageBinding.h"
#include "platform/system/Paths.h"
#include "platform/app/SurfaceUtil.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Stage.h"
#include "platform/scene/TouchEvent.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/StayTopHost.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/general/CGUtil.h"

using platform::canvas::BitmapData;
using tambrisk::game::GameScreen;
using tambrisk::game::ScrBase;
using tambrisk::game::StayTopHost;
using tambrisk::game::TambriskButton;
using tambrisk::game::TambriskEvent;
using tambrisk::game::TextureRegionList;
using State = tambrisk::game::TambriskButtonDisplayState;
namespace scene = platform::scene;

namespace {

// The pictures that come with the application, and no shared atlas.
struct ButtonTest : testing::Test {
    // The picture styles load their images from the data directory, so it has to be set before a
    // button of such a style is made.
    void SetUp() override {
        platform::system::Paths::setDataDir(std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets");
        TambriskButton::setTextureRegions(nullptr);
    }
    // These values are static and would leak into the next test. GameScreen::renderer is a bare
    // pointer to a layer that belongs to a test body, so it must not stay set once that body has
    // ended.
    void TearDown() override {
        TambriskButton::setTextureRegions(nullptr);
        GameScreen::fontFace.clear();
        GameScreen::_nativeStage.reset();
        GameScreen::renderer = nullptr;
        GameScreen::scrBase.reset();
        StayTopHost::setCurrent(nullptr);
        platform::system::Paths::setDataDir({});
    }
};

struct Size {
    double w, h;
    bool operator==(const Size&) const = default;
};

Size sizeOf(const std::shared_ptr<scene::Texture>& t) { return {t->width(), t->height()}; }

// The face every style draws at the default 80 x 20: the grey look is one unit larger for its
// outline, picture styles take their picture's size, empty styles a transparent face as asked.
Size expectedFace(int style) {
    // MENU, REPLAY and the other large styles have no case of their own and end up at 120 by 40
    // through the default branch, while the empty styles from 16 on keep the asked 80 by 20.
    switch (style) {
        case State::TAMBTN_STYLE_GREY:
        case State::TAMBTN_STYLE_BGM:
        case State::TAMBTN_STYLE_MUTE: return {81, 21};
        case State::TAMBTN_STYLE_ROUND: return {80, 20};
        case State::TAMBTN_STYLE_TAMBRISKNET: return {96, 24};
        case State::TAMBTN_STYLE_CLOSE: return {20, 20};
        case State::TAMBTN_STYLE_PAUSE: return {19, 19};
        case State::TAMBTN_STYLE_SPMORE: return {72, 40};
        default: return style >= 16 ? Size{80, 20} : Size{120, 40};
    }
}

// A packed atlas holding the given faces.
std::shared_ptr<TextureRegionList> atlasWith(const std::vector<std::pair<std::string, Size>>& faces) {
    // Each face is a plain opaque rectangle stored under its name. createTextureAtlas() comes
    // last, because a list is of no use to a button until its atlas is built.
    auto list = std::make_shared<TextureRegionList>();
    for (const auto& [name, size] : faces)
        list->addBitmapData(
            std::make_shared<BitmapData>(static_cast<int>(size.w), static_cast<int>(size.h), true, 0xFF00FF00), name);
    list->createTextureAtlas();
    return list;
}

// Press and release at the same point with the same touch id, which a button takes as one tap.
void tap(scene::Stage& stage, double x, double y) {
    stage.touchBegan(0, x, y);
    stage.touchEnded(0, x, y);
}

// The overlay layer's stay-top list as a plain record.
struct StayTopDouble : StayTopHost {
    // Keeps a control once however often it is added, and ignores the removal of one it does not
    // hold, so the size of controls is the number of distinct entries.
    std::vector<std::shared_ptr<scene::DisplayObject>> controls;
    void addStayTopControl(const std::shared_ptr<scene::DisplayObject>& c) override {
        if (std::find(controls.begin(), controls.end(), c) == controls.end()) controls.push_back(c);
    }
    void deleteStayTopControl(const std::shared_ptr<scene::DisplayObject>& c) override {
        controls.erase(std::remove(controls.begin(), controls.end(), c), controls.end());
    }
};

}  // namespace

TEST_F(ButtonTest, DrawnFaceSizesPerStyle) {
    for (int style = 0; style < State::STYLE_COUNT; ++style) {
        auto button = std::make_shared<TambriskButton>(style);
        const auto& inner = button->innerButton();
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(sizeOf(inner->upState()), expectedFace(style)) << "style " << style;
        // Both faces must have the same size, or the button would change its extent while pressed.
        EXPECT_EQ(sizeOf(inner->downState()), expectedFace(style)) << "style " << style << " down";
        EXPECT_DOUBLE_EQ(button->width(), expectedFace(style).w) << "style " << style;
        button->finalize();
    }
}

TEST_F(ButtonTest, GreyFaceFollowsTheAskedSizeAndItsDownFaceKeepsABand) {
    auto normal = tambrisk::general::CGUtil::createBitmapDataFrom(
        *State::create(State::TAMBTN_STYLE_GREY, State::TAMBTN_TYPE_NORMAL, 70, 20));
    auto down = tambrisk::general::CGUtil::createBitmapDataFrom(
        *State::create(State::TAMBTN_STYLE_GREY, State::TAMBTN_TYPE_DOWN, 70, 20));
    // The outline adds one unit to each side length: 70 by 20 gives a picture of 71 by 21.
    ASSERT_EQ(normal->width(), 71);
    ASSERT_EQ(normal->height(), 21);
    ASSERT_EQ(down->width(), 71);
    ASSERT_EQ(down->height(), 21);
    // Shifting by 24 leaves the alpha byte, so 0 means fully transparent and anything above it
    // means something was drawn.
    EXPECT_GT(normal->getPixel32(0, 10) >> 24, 0u);  // the outline on the left edge
    EXPECT_EQ(down->getPixel32(0, 10) >> 24, 0u);    // two-unit transparent band at the top and left
    EXPECT_EQ(down->getPixel32(10, 0) >> 24, 0u);
    EXPECT_EQ(down->getPixel32(1, 1) >> 24, 0u);
    // Inside, the down gradient is darker than the normal one at the same place.
    EXPECT_LT(down->getPixel32(30, 15) & 0xFF, normal->getPixel32(30, 15) & 0xFF);

    auto button = std::make_shared<TambriskButton>(State::TAMBTN_STYLE_GREY);
    button->resize(70, 20, 14);
    EXPECT_EQ(sizeOf(button->innerButton()->upState()), (Size{71, 21}));
    EXPECT_DOUBLE_EQ(button->innerButton()->fontSize(), 14);
    // Called without a font size, which passes 0.
    button->resize(50, 30);
    EXPECT_DOUBLE_EQ(button->fontSize(), 14);  // 0 keeps the font size
    button->finalize();
}

TEST_F(ButtonTest, ShiftedDownPicturesLoseTheirLastTwoUnitsAndPauseStaysPut) {
    auto downPicture = State::picture("button_close_down");
    auto close = tambrisk::general::CGUtil::createBitmapDataFrom(
        *State::create(State::TAMBTN_STYLE_CLOSE, State::TAMBTN_TYPE_DOWN, 80, 20));
    // The asked 80 by 20 has no effect on a picture style: the face keeps the picture's size.
    ASSERT_EQ(close->width(), downPicture->width());
    EXPECT_EQ(close->getPixel32(0, 0), 0u);
    // The pressed look is the picture moved by two units right and down, so the face shows at (5,
    // 5) what the picture has at (3, 3). As the face does not grow, the last two columns and rows
    // are cut off.
    EXPECT_EQ(close->getPixel32(5, 5), downPicture->getPixel32(3, 3));

    auto pauseDown = State::picture("button_pause_down");
    auto pause = tambrisk::general::CGUtil::createBitmapDataFrom(
        *State::create(State::TAMBTN_STYLE_PAUSE, State::TAMBTN_TYPE_DOWN, 80, 20));
    // compare() gives 0 for equal bitmaps: the pressed pause picture is used without the shift.
    EXPECT_EQ(pause->compare(*pauseDown), 0);

    // The three-slice face is as large as asked and shows the caps at both ends.
    auto round = tambrisk::general::CGUtil::createBitmapDataFrom(
        *State::create(State::TAMBTN_STYLE_ROUND, State::TAMBTN_TYPE_NORMAL, 160, 40));
    EXPECT_EQ(round->width(), 160);
    EXPECT_EQ(round->height(), 40);

    // Styles 16 to 21 draw nothing at any size.
    for (int style = 16; style <= 21; ++style)
        EXPECT_EQ(State::create(style, State::TAMBTN_TYPE_NORMAL, 120, 40)->width(), 0) << style;
}

TEST_F(ButtonTest, AtlasFacesNeedBothNamesAndIgnoreTheAskedSize) {
    // A face is found by "__TambriskButton" or "__TambriskButtonDown" followed by the style
    // number. Style 10 has both names here and style 9 just the first. The sizes differ from the
    // drawn 120 by 40, so a size is enough to tell where a face came from.
    auto list = atlasWith(
        {{"__TambriskButton10", {60, 30}}, {"__TambriskButtonDown10", {60, 30}}, {"__TambriskButton9", {50, 25}}});

    auto early = std::make_shared<TambriskButton>(State::TAMBTN_STYLE_MENU);
    TambriskButton::setTextureRegions(list);
    // Nothing changes on screen until a rebuild.
    EXPECT_EQ(sizeOf(early->innerButton()->upState()), (Size{120, 40}));
    // Setting the text rebuilds the inner button even if the text is the same, which is what makes
    // this button pick up the atlas.
    early->setText("");
    EXPECT_EQ(sizeOf(early->innerButton()->upState()), (Size{60, 30}));

    auto menu = std::make_shared<TambriskButton>(State::TAMBTN_STYLE_MENU);
    menu->resize(200, 50, 20);
    // Compares pointers: the button uses the atlas's own texture and makes no copy. The asked 200
    // by 50 is ignored, while the font size of 20 is still applied.
    EXPECT_EQ(menu->innerButton()->upState(), list->textureAtlas->getTexture("__TambriskButton10"));
    EXPECT_EQ(menu->innerButton()->downState(), list->textureAtlas->getTexture("__TambriskButtonDown10"));
    EXPECT_DOUBLE_EQ(menu->innerButton()->fontSize(), 20);
    menu->setChecked(true);
    // A marked button shows the down face while at rest.
    EXPECT_EQ(menu->innerButton()->upState(), list->textureAtlas->getTexture("__TambriskButtonDown10"));

    // A list whose atlas is not built yet: drawn.
    auto unbuilt = std::make_shared<TextureRegionList>();
    // The bitmaps are in the list, but without createTextureAtlas() there is no texture to look
    // up, so the button falls back to drawing at 120 by 40.
    unbuilt->addBitmapData(std::make_shared<BitmapData>(60, 30, true, 0xFF00FF00), "__TambriskButton10");
    unbuilt->addBitmapData(std::make_shared<BitmapData>(60, 30, true, 0xFF00FF00), "__TambriskButtonDown10");
    TambriskButton::setTextureRegions(unbuilt);
    auto drawn = std::make_shared<TambriskButton>(State::TAMBTN_STYLE_MENU);
    EXPECT_EQ(sizeOf(drawn->innerButton()->upState()), (Size{120, 40}));
    drawn->finalize();
    TambriskButton::setTextureRegions(list);

    // Only the up face of style 9: both are drawn.
    auto replay = std::make_shared<TambriskButton>(State::TAMBTN_STYLE_REPLAY);
    // An up face of 50 by 25 beside a drawn down face of 120 by 40 would make the button jump when
    // pressed, so the atlas is used for both faces or for neither.
    EXPECT_EQ(sizeOf(replay->innerButton()->upState()), (Size{120, 40}));

    // Releasing the faces leaves the sheet and later look-ups intact.
    menu->finalize();
    early->finalize();
    replay->finalize();
    // Buttons share the sheet. If finalizing one disposed of it, later buttons and those still on
    // screen would lose their faces.
    EXPECT_FALSE(list->textureAtlas->texture()->disposed());
    auto again = std::make_shared<TambriskButton>(State::TAMBTN_STYLE_MENU);
    EXPECT_EQ(sizeOf(again->innerButton()->upState()), (Size{60, 30}));
    again->finalize();
}

TEST_F(ButtonTest, PreparedFacesLandInTheAtlasUnderTheirNames) {
    auto list = std::make_shared<TextureRegionList>();
    // Draws the two faces of the style at the default 80 by 20, adds them to the list and makes
    // that list the shared one, without a call to setTextureRegions().
    TambriskButton::prepareTextureRegions(list, State::TAMBTN_STYLE_ROUND);
    auto up = list->findRegion("__TambriskButton1");
    auto down = list->findRegion("__TambriskButtonDown1");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(up->bitmapData->width(), 80);
    EXPECT_EQ(down->bitmapData->height(), 20);
    EXPECT_EQ(TambriskButton::textureRegions(), list);
}

TEST_F(ButtonTest, RebuildsOnTextAlwaysAndOnCheckedOnlyWhenItChanges) {
    auto button = std::make_shared<TambriskButton>();
    auto first = button->innerButton();
    button->setChecked(false);
    // The mark was already off, so the inner button must remain the same object.
    EXPECT_EQ(button->innerButton(), first);
    button->setText("");
    EXPECT_NE(button->innerButton(), first);
    // The old inner button has to leave when the new one enters, or the faces would pile up. Code
    // that keeps a pointer from innerButton() must fetch it again after a rebuild, since the old
    // one is disposed of.
    EXPECT_EQ(button->numChildren(), 1);
    auto second = button->innerButton();
    button->setChecked(true);
    EXPECT_NE(button->innerButton(), second);
    EXPECT_TRUE(first->isDisposed());
    button->finalize();
}

TEST_F(ButtonTest, TapsAreRoutedToTheOneCallbackAndThenTheClickNotice) {
    auto stage = std::make_shared<scene::Stage>(320, 430);
    auto button = std::make_shared<TambriskButton>();
    button->setX(100);
    button->setY(100);
    stage->addChild(button);
    std::vector<std::string> calls;
    button->addEventListener(platform::canvas::MouseEvent::CLICK,
                             [&](platform::core::Event&) { calls.push_back("first"); });
    // The mouse-click type has a single slot: this callback replaces the first, which is why
    // "first" does not turn up in calls.
    button->addEventListener(platform::canvas::MouseEvent::CLICK,
                             [&](platform::core::Event&) { calls.push_back("second"); });
    // TambriskEvent::CLICK goes through the ordinary listeners and is sent after the callback. The
    // event carries the button itself as its object.
    button->addEventListener(TambriskEvent::CLICK, [&](platform::core::Event& e) {
        auto& te = dynamic_cast<TambriskEvent&>(e);
        EXPECT_EQ(te.objectAs<std::shared_ptr<TambriskButton>>(), button);
        calls.push_back("notice");
    });
    // Mouse types other than the click are not taken up, and the caller gets NO_LISTENER in place
    // of an id.
    EXPECT_EQ(button->addEventListener("mouseOver", [&](platform::core::Event&) { calls.push_back("other"); }),
              platform::core::NO_LISTENER);
    int touches = 0;
    button->addEventListener(scene::SceneEvent::TOUCH, [&](platform::core::Event&) { ++touches; });

    // The button stands at (100, 100), so this tap hits it at (10, 5).
    tap(*stage, 110, 105);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "notice"}));
    EXPECT_EQ(touches, 2);  // began and ended

    // Removing the mouse-click type clears the callback whatever listener is named.
    button->removeEventListener(platform::canvas::MouseEvent::CLICK, 12345);
    calls.clear();
    tap(*stage, 110, 105);
    // Removing the callback leaves the listeners of the notice in place.
    EXPECT_EQ(calls, (std::vector<std::string>{"notice"}));

    // A tap outside does nothing.
    calls.clear();
    tap(*stage, 10, 10);
    EXPECT_TRUE(calls.empty());
    button->finalize();
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(ButtonTest, ACallbackMayFinalizeItsOwnButton) {
    auto stage = std::make_shared<scene::Stage>(320, 430);
    auto button = std::make_shared<TambriskButton>();
    stage->addChild(button);
    // The callback holds a weak pointer, since a shared one stored in the button would make it own
    // itself and keep it alive for good.
    std::weak_ptr<TambriskButton> weak = button;
    int notices = 0;
    button->addEventListener(platform::canvas::MouseEvent::CLICK, [weak](platform::core::Event&) {
        if (auto b = weak.lock()) b->finalize();
    });
    button->addEventListener(TambriskEvent::CLICK, [&](platform::core::Event&) { ++notices; });
    // From here on the stage is the button's last owner. finalize() takes it off the stage in the
    // middle of its own tap, so the handling code must keep the button alive until it has
    // returned.
    button.reset();
    tap(*stage, 5, 5);
    EXPECT_TRUE(weak.expired());
    // The callback runs before the notice, so by the time the notice would go out there is nobody
    // left to hear it.
    EXPECT_EQ(notices, 0);  // the finalized button's own listeners are gone
}

TEST_F(ButtonTest, FinalizeTakesTheButtonOffTheStayTopList) {
    // Against a plain double of the list and against the overlay layer itself.
    auto overlay = std::make_shared<ScrBase>();
    auto record = std::make_shared<StayTopDouble>();
    // Pairs each host with a way to count its entries, because the double and the overlay expose
    // their lists differently.
    const std::vector<std::pair<std::shared_ptr<StayTopHost>, std::function<std::size_t()>>> hosts = {
        {record, [&] { return record->controls.size(); }},
        {overlay, [&] { return overlay->stayTopControls().size(); }},
    };
    for (const auto& [host, listed] : hosts) {
        // finalize() is given no host and finds the list through the current one, so this must be
        // set first.
        StayTopHost::setCurrent(host);
        auto button = std::make_shared<TambriskButton>(State::TAMBTN_STYLE_MENU);
        auto other = std::make_shared<TambriskButton>(State::TAMBTN_STYLE_BACK);
        overlay->addChild(button);
        host->addStayTopControl(button);
        overlay->addChild(other);
        host->addStayTopControl(other);
        std::weak_ptr<TambriskButton> weak = button;
        button->finalize();
        button.reset();
        // One entry is left, the other button's: finalize() may take off its own entry but not
        // clear the list.
        EXPECT_EQ(listed(), 1u);
        EXPECT_TRUE(weak.expired());  // no dangling entry keeps it alive
        other->finalize();
        EXPECT_EQ(listed(), 0u);
        EXPECT_EQ(overlay->numChildren(), 0);
    }
}

TEST_F(ButtonTest, FullScreenButtonTogglesOnPointerDownInsideItsRectangle) {
    auto native = platform::canvas::NativeStage::create(640, 860);
    GameScreen::_nativeStage = native;
    auto layer = std::make_shared<scene::GpuLayer>(320, 430);
    // The view port is twice the size of the 320 by 430 layer, so a native position is the layer
    // position times 2. The presses below are written that way: (220, 110) on the native stage is
    // (110, 55) on the layer.
    layer->setViewPort({0, 0, 640, 860});
    GameScreen::renderer = layer.get();
    auto button = std::make_shared<TambriskButton>();
    button->setX(100);
    button->setY(50);
    layer->stage()->addChild(button);
    // A control above it does not matter: only the rectangle is tested.
    auto cover = std::make_shared<scene::Quad>(320, 430);
    layer->stage()->addChild(cover);
    button->setFullScreenButton(true);

    // Sends the event straight to the native stage, past the touch handling of the layer, since
    // that is where a full-screen button listens.
    auto press = [&](double x, double y) {
        platform::canvas::MouseEvent e(platform::canvas::MouseEvent::MOUSE_DOWN, true, x, y, x, y, true);
        native->dispatchEvent(e);
    };
    press(2 * 110, 2 * 55);
    EXPECT_EQ(native->displayState(), platform::canvas::StageDisplayState::FULL_SCREEN);
    EXPECT_TRUE(button->checked());
    // The face is 81 wide, so the button covers 100 up to but not including 181. The mark set by
    // the first press must therefore still be there.
    press(2 * 181, 2 * 55);  // the right edge lies outside
    EXPECT_TRUE(button->checked());
    press(2 * 100, 2 * 50);  // the left and top edges lie inside
    EXPECT_EQ(native->displayState(), platform::canvas::StageDisplayState::NORMAL);
    EXPECT_FALSE(button->checked());

    button->finalize();
    // The press would hit the old rectangle. finalize() must have taken the listener off the
    // native stage, which outlives the button.
    press(2 * 110, 2 * 55);
    EXPECT_EQ(native->displayState(), platform::canvas::StageDisplayState::NORMAL);
}

// Every style in both states on the software renderer, saved under the build folder to be looked at.
TEST_F(ButtonTest, EveryStyleDrawsBothStatesToPng) {
    // Needed for the "OK" captions to be drawn, together with the font face set below.
    platform::app::NativeStageBinding::installTextRasterizer();
    const auto dir = std::filesystem::path(DOLVEK_BINARY_DIR) / "button-faces";
    std::filesystem::create_directories(dir);
    GameScreen::fontFace = "_arial";
    for (int style = 0; style < State::STYLE_COUNT; ++style) {
        const Size face = expectedFace(style);
        // The stage is exactly as large as the face and filled with a grey of its own, so an
        // untouched pixel can be told from a drawn one.
        auto stage = std::make_shared<scene::Stage>(face.w, face.h, 0x404040);
        auto button = std::make_shared<TambriskButton>(style);
        if (style <= State::TAMBTN_STYLE_ROUND) button->setText("OK");
        stage->addChild(button);
        for (const char* state : {"normal", "down"}) {
            const bool down = std::string(state) == "down";
            // The touch is held and not released until both pictures are taken, so the second pass
            // renders the down face.
            if (down) stage->touchBegan(0, face.w / 2, face.h / 2);
            ASSERT_EQ(button->innerButton()->isDown(), down) << style;
            scene::SoftwareRenderer renderer(static_cast<int>(face.w), static_cast<int>(face.h));
            renderer.render(*stage);
            auto picture = platform::app::SurfaceUtil::toImage(renderer.surface());
            const auto file = dir / ("style" + std::to_string(style) + "_" + state + ".png");
            ASSERT_TRUE(platform::core::writePng(file.string(), picture));
            platform::core::Image back;
            // Reads the file back so that the checks below apply to what was saved and not to the
            // picture in memory.
            ASSERT_TRUE(platform::core::readPng(file.string(), back));
            EXPECT_EQ(back.width, static_cast<int>(face.w)) << file;
            EXPECT_EQ(back.height, static_cast<int>(face.h)) << file;
            // The mask drops the alpha byte, so a pixel counts as drawn if its colour differs from
            // the stage's background.
            const bool drawn = std::any_of(back.pixels.begin(), back.pixels.end(),
                                           [](std::uint32_t p) { return (p & 0xFFFFFF) != 0x404040; });
            // Styles 16 to 21 must leave the background untouched in both states; the rest must
            // show something.
            EXPECT_EQ(drawn, style < 16 || style == 22) << file;
        }
        // Ends the held touch before the button goes, so the stage is not left with a press on a
        // finalized button.
        stage->touchEnded(0, face.w / 2, face.h / 2);
        button->finalize();
    }
}

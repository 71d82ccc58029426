/*
 * Runs a text entry dialog whose window and buttons stand on the GPU stage while its editable
 * field stands on the native stage, and checks that placement, focus and decisions agree across
 * the two. SetUp puts both stages into GameScreen's static members, open() builds a dialog on
 * them, and the tests then feed touches and frames to the GPU stage or pointer, key and text input
 * to the native one. What happened is read from the dialog's result, from whether window and field
 * still have a parent, and from the focus. open() overwrites the fixture's pointer, so a test that
 * opens several dialogs finalizes the last one first.
 */
#include "tambrisk/game/InputText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameScreenFixture.h"
#include "platform/system/InputEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/canvas/Sprite.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/Quad.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Stage.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/general/Rect.h"

using tambrisk::game::GameScreen;
using tambrisk::game::InputText;
using tambrisk::game::TambriskButton;
namespace scene = platform::scene;

namespace {

// The start-up's screen on a 640 x 960 device: the 320 x 430 view drawn at twice its size below a
// 100-pixel band, the overlay layer on the GPU stage and the native document sprite on the
// native stage.
class InputTextTest : public GameScreenFixture {
protected:
    static constexpr double BAND = 100;

    // 320 x 430 view units at twice their size make 640 x 860 pixels, and the 100-pixel band above
    // them fills up the 960 of the screen. Both stages must be in GameScreen before open() runs,
    // because show() puts the window on one and the field on the other.
    void SetUp() override {
        GameScreenFixture::SetUp();
        platform::system::Paths::setDataDir(std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets");
        TambriskButton::setTextureRegions(nullptr);
        GameScreen::screenRect = tambrisk::general::Rect(0, 0, 640, 960);
        GameScreen::_nativeStage = platform::canvas::NativeStage::create(640, 960);
        // Logs each switch of the input method, so a test can ask for the latest state with back()
        // or count the calls.
        GameScreen::nativeStage()->onTextInputFocus = [this](bool on) { imeCalls.push_back(on); };
        GameScreen::spriteBase = std::make_shared<platform::canvas::Sprite>();
        GameScreen::nativeStage()->addChild(GameScreen::spriteBase);
        layer = std::make_unique<scene::GpuLayer>(320, 430);
        // GameScreen only borrows this pointer. The fixture owns the layer, which lives until the
        // test object is destroyed, after TearDown.
        GameScreen::renderer = layer.get();
        GameScreen::renderer->setViewPort({0, BAND, 640, 860});
        GameScreen::renderer->stage()->addChild(GameScreen::scrBase);
    }
    // The dialog is finalized before the base class tears the screen down. A test that has already
    // finalized its dialog resets the pointer, so that finalize is not called a second time here.
    void TearDown() override {
        if (dialog) dialog->finalize();
        dialog.reset();
        GameScreenFixture::TearDown();
    }
    // The language is set before show(), which builds the labels. The reference returned is to the
    // fixture's own pointer, not to a copy, so it follows a later open() or reset().
    std::shared_ptr<InputText>& open(const std::string& text = "", bool notNull = true, int maxChars = 0,
                                     const std::string& lang = "") {
        dialog = std::make_shared<InputText>();
        dialog->lang = lang;
        dialog->show("Ranking", "Name:", text, notNull, maxChars);
        return dialog;
    }
    // One frame of 16 ms on the GPU stage, where the dialog picks up changed sizes and its waiting
    // time passes.
    void frame() { GameScreen::renderer->stage()->advanceTime(16); }
    // Sends the button's event directly, without a touch or a hit test. That is why it works right
    // after open(), when a real tap would still be refused.
    static void press(const std::shared_ptr<TambriskButton>& b) {
        b->innerButton()->dispatchEventWith(scene::SceneEvent::TRIGGERED, true);
    }
    // A tap on the native field, as the window reports it.
    void focusField() {
        const auto& f = dialog->nativeField();
        GameScreen::nativeStage()->handleInput(platform::system::PointerDown{f->x() + 5, f->y() + 5});
        GameScreen::nativeStage()->handleInput(platform::system::PointerUp{f->x() + 5, f->y() + 5});
    }
    // Returns whether the stage took the key, which tells if the dialog was still listening.
    bool key(std::uint32_t code) { return GameScreen::nativeStage()->handleInput(platform::system::KeyDown{code}); }
    // The native field's expected corner from the prompt picture's place on the GPU stage.
    scene::Point expectedFieldCorner() const {
        // The field starts at 1.05 times the prompt's width, cut to a whole number, and is centred
        // on the prompt's height. The point goes from view units to device pixels through the view
        // port: (60, 50) becomes x = 60 * 640 / 320 + 0 = 120 and y = 50 * 860 / 430 + 100 = 200,
        // less 20 for half of a field 40 high.
        const auto& p = dialog->promptPicture();
        const scene::Point g = p->localToGlobal({std::trunc(1.05 * p->width()), p->height() / 2});
        const auto& vp = GameScreen::renderer->viewPort();
        return {g.x * vp.width / 320 + vp.x, g.y * vp.height / 430 + vp.y - dialog->nativeField()->height() / 2};
    }

    std::unique_ptr<scene::GpuLayer> layer;
    std::shared_ptr<InputText> dialog;
    std::vector<bool> imeCalls;
};

TEST_F(InputTextTest, PortraitLayoutScaledToTheGameView) {
    auto& d = open("Bob");
    // The view is 430 units high against a layout height of 480. The expected sizes follow from
    // this factor of about 0.896: 14 gives 12.54, cut to 12 for the caption, 24 gives 21.5 for the
    // bar, and 12 gives 10.75, which Cancel keeps while OK has 10.
    const double ky = 430.0 / 480;
    EXPECT_EQ(d->textCaption()->getTextFormat().size, 12);
    EXPECT_EQ(d->textCaption()->text(), "Ranking");
    EXPECT_DOUBLE_EQ(d->captionX, 6);
    EXPECT_DOUBLE_EQ(d->barPos.x, 2);
    EXPECT_DOUBLE_EQ(d->barPos.y, 21.5);
    const auto& prompt = d->promptPicture();
    EXPECT_DOUBLE_EQ(prompt->x(), 10);
    EXPECT_DOUBLE_EQ(prompt->y(), 40 * ky);
    const double pw = prompt->width();
    // 120 is the 10 units left of the prompt, the 100 of the field and 10 more at the right edge.
    EXPECT_EQ(d->windowWidth(), static_cast<int>(std::trunc(1.05 * pw)) + 120);
    EXPECT_EQ(d->okButton()->fontSize(), 10);
    EXPECT_DOUBLE_EQ(d->cancelButton()->fontSize(), 10.75);
    EXPECT_EQ(d->okButton()->text(), "OK");
    // OK left of Cancel, both ending flush with the field's room, 4 units apart.
    const double right = 10 + std::trunc(1.05 * pw) + 100;
    // Each button takes 70 units. With the right end at 160, Cancel spans 90 to 160 and OK 16 to
    // 86.
    EXPECT_DOUBLE_EQ(d->cancelButton()->x(), right - 70);
    EXPECT_DOUBLE_EQ(d->okButton()->x(), right - 144);
    EXPECT_DOUBLE_EQ(d->okButton()->y(), d->cancelButton()->y());
    // The window one height above the centred place, on the overlay layer.
    EXPECT_EQ(d->parent(), GameScreen::scrBase);
    EXPECT_TRUE(d->visible());
    EXPECT_DOUBLE_EQ(d->x(), (320 - d->width()) / 2);
    // A window 100 high would be centred at 165 and so stands at 65. The limit of 0 keeps a tall
    // window from leaving the view at the top.
    EXPECT_DOUBLE_EQ(d->y(), std::max(0.0, (430 - d->height()) / 2 - d->height()));
    EXPECT_GT(d->y(), 0);
    // The native field: device pixels, on the document sprite, right of the prompt, centred on it.
    const auto& f = d->nativeField();
    EXPECT_EQ(f->parent(), GameScreen::spriteBase);
    EXPECT_EQ(f->type(), "input");
    // The field is 100 x 20 layout units with a font of 14, all doubled here because 640 / 320 and
    // 960 / 480 are both 2.
    EXPECT_DOUBLE_EQ(f->width(), 200);
    EXPECT_DOUBLE_EQ(f->height(), 40);
    EXPECT_EQ(f->getTextFormat().size, 28);
    EXPECT_EQ(f->text(), "Bob");
    EXPECT_TRUE(f->border);
    EXPECT_EQ(f->borderColor, 0x808080u);
    const auto corner = expectedFieldCorner();
    EXPECT_DOUBLE_EQ(f->x(), corner.x);
    EXPECT_DOUBLE_EQ(f->y(), corner.y);
    EXPECT_EQ(GameScreen::nativeStage()->focus(), f);  // typed into at once
    EXPECT_EQ(d->result, InputText::RESULT_NONE);
}

TEST_F(InputTextTest, SquareScreenUsesTheLandscapeFactorsAndATallWindowStandsAtTheTop) {
    GameScreen::screenRect = tambrisk::general::Rect(0, 0, 960, 960);
    auto& d = open();
    // A screen that is not higher than wide is measured against 480 x 320 instead of 320 x 480.
    // The caption's font becomes 14 * 1.34375 = 18.8, cut to 18, and its x becomes 4.
    const double ky = 430.0 / 320;
    EXPECT_EQ(d->textCaption()->getTextFormat().size, std::trunc(14 * ky));
    EXPECT_DOUBLE_EQ(d->captionX, 6 * 320.0 / 480);
    EXPECT_DOUBLE_EQ(d->promptPicture()->y(), 40 * ky);
    EXPECT_DOUBLE_EQ(d->nativeField()->width(), 200);  // 100 x 960 / 480
    // The view shrinks under the window: taller than a third of it, it moves to the top.
    GameScreen::scrHeight = 300;
    frame();
    // Guards the next check. One height above the centre is (300 - 3h) / 2, which falls below 0
    // only for a window higher than 100.
    ASSERT_GT(d->height(), 300.0 / 3);
    EXPECT_EQ(d->y(), 0);
}

TEST_F(InputTextTest, CancelLabelFollowsTheDialogsOwnLanguage) {
    struct Case {
        const char* lang;
        const char* cancel;
    };
    // Set to English on purpose: the cases that expect the Japanese label would fail if the dialog
    // looked here.
    GameScreen::lang = "en";  // not read by this dialog
    for (const auto& c : {Case{"en", "Cancel"}, Case{"", "キャンセル"}, Case{"de", "キャンセル"}}) {
        SCOPED_TRACE(c.lang);
        if (dialog) dialog->finalize();
        open("", true, 0, c.lang);
        EXPECT_EQ(dialog->cancelButton()->text(), c.cancel);
        EXPECT_EQ(dialog->okButton()->text(), "OK");
    }
}

TEST_F(InputTextTest, DecisionsByEnterOkAndCancel) {
    enum Action { ENTER, OK, CANCEL, OTHER_KEY };
    struct Case {
        const char* what;
        std::string text;
        bool notNull;
        Action action;
        int result;
    };
    // With notNull set, an empty text refuses both Enter and OK but never Cancel. Emptiness is
    // judged on the raw text, so two spaces pass.
    const std::vector<Case> cases = {
        {"Enter on empty under the rule", "", true, ENTER, InputText::RESULT_NONE},
        {"Enter on empty without the rule", "", false, ENTER, InputText::RESULT_OK},
        {"OK on empty under the rule", "", true, OK, InputText::RESULT_NONE},
        {"Cancel on empty under the rule", "", true, CANCEL, InputText::RESULT_CANCEL},
        {"spaces are not empty", "  ", true, OK, InputText::RESULT_OK},
        {"Enter confirms", "Bob", true, ENTER, InputText::RESULT_OK},
        {"other keys only edit", "Bob", true, OTHER_KEY, InputText::RESULT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (dialog) dialog->finalize();
        auto& d = open(c.text, c.notNull);
        focusField();
        ASSERT_EQ(GameScreen::nativeStage()->focus(), d->nativeField());
        switch (c.action) {
            case ENTER: key(13); break;
            case OK: press(d->okButton()); break;
            case CANCEL: press(d->cancelButton()); break;
            case OTHER_KEY: key('A'); break;
        }
        EXPECT_EQ(d->result, c.result);
        // A refused decision must leave the window and the field standing, so the player can go on
        // typing. A taken one removes both.
        const bool decided = c.result != InputText::RESULT_NONE;
        EXPECT_EQ(static_cast<bool>(d->parent()), !decided);
        EXPECT_EQ(d->visible(), !decided);
        EXPECT_EQ(static_cast<bool>(d->nativeField()->parent()), !decided);
        // The text survives the decision. In the last case it also shows that a key press alone
        // inserts no letter, since characters arrive through handleTextInput.
        EXPECT_EQ(d->text(), c.text);
        if (c.action == ENTER && decided) {
            EXPECT_FALSE(GameScreen::nativeStage()->focus());
        }
    }
}

TEST_F(InputTextTest, TypedTextIsReadAsTypedAndLimitedByMaxChars) {
    auto& d = open("", true, 5);
    focusField();
    // The limit is 5 characters. Backspace leaves " A", so only "ice" of the next input fits, and
    // the leading space is kept and counted.
    GameScreen::nativeStage()->handleTextInput(" Al");
    key(8);  // backspace edits the field
    GameScreen::nativeStage()->handleTextInput("ice Doe");
    EXPECT_EQ(d->text(), " Aice");
    key(13);
    EXPECT_EQ(d->result, InputText::RESULT_OK);
    d->finalize();
    EXPECT_EQ(d->text(), " Aice");  // still readable after finalize
    dialog.reset();
}

TEST_F(InputTextTest, EveryFocusSwitchesTheInputMethodOn) {
    auto& d = open("Bob");
    focusField();
    // Focus is dropped and the log cleared, so that only calls made by the second tap are counted.
    GameScreen::nativeStage()->setFocus(nullptr);
    imeCalls.clear();
    focusField();
    EXPECT_GE(std::count(imeCalls.begin(), imeCalls.end(), true), 1);
    EXPECT_EQ(GameScreen::nativeStage()->focus(), d->nativeField());
}

TEST_F(InputTextTest, ViewSizeChangeMovesWindowAndFieldOnTheNextFrame) {
    auto& d = open("Bob");
    frame();
    const double x0 = d->x(), y0 = d->y();
    const auto& f = d->nativeField();

    // Only the window's pixels change: the window stays in the view, the field follows it in
    // place, size and font.
    struct Pixels {
        const char* what;
        tambrisk::general::Rect screen;
        scene::Rectangle viewPort;
    };
    // Screen rectangles are given by their edges, view ports by corner and size: the column
    // reaches from 330 to 630 in the first and is 300 wide in the second.
    const Pixels sizes[] = {
        {"larger", tambrisk::general::Rect(0, 0, 960, 1440), {0, 150, 960, 1290}},
        {"a column in a wide window", tambrisk::general::Rect(330, 0, 630, 450), {330, 47, 300, 403}},
        {"a band below a tall one", tambrisk::general::Rect(0, 120, 480, 840), {0, 195, 480, 645}},
        {"back", tambrisk::general::Rect(0, 0, 640, 960), {0, BAND, 640, 860}},
    };
    for (const auto& p : sizes) {
        SCOPED_TRACE(p.what);
        GameScreen::screenRect = p.screen;
        GameScreen::renderer->setViewPort(p.viewPort);
        frame();
        EXPECT_EQ(d->x(), x0);
        EXPECT_EQ(d->y(), y0);
        // The field scales with the screen rectangle, not with the view port. For the column both
        // factors are 0.9375, which gives a field of 93.75 x 18.75 and a font of 13.125, cut to
        // 13.
        const double px = p.screen.getWidth() / 320.0, py = p.screen.getHeight() / 480.0;
        EXPECT_DOUBLE_EQ(f->width(), 100 * px);
        EXPECT_DOUBLE_EQ(f->height(), 20 * py);
        EXPECT_EQ(f->getTextFormat().size, std::trunc(14 * py));
        // The default format has to change along with the format of the present text, or the two
        // sizes would part after a resize.
        EXPECT_EQ(f->defaultTextFormat().size, std::trunc(14 * py));
        const auto corner = expectedFieldCorner();
        EXPECT_DOUBLE_EQ(f->x(), corner.x);
        EXPECT_DOUBLE_EQ(f->y(), corner.y);
    }
    EXPECT_EQ(f->text(), "Bob");

    GameScreen::scrWidth = 400;
    GameScreen::scrHeight = 500;
    EXPECT_EQ(d->x(), x0);  // not before the frame
    frame();
    // 80 more units of width move the window 40 to the right, and 70 more of height move it 35
    // down. The two inequalities below make sure that it really moved.
    EXPECT_DOUBLE_EQ(d->x(), (400 - d->width()) / 2);
    EXPECT_DOUBLE_EQ(d->y(), std::max(0.0, (500 - d->height()) / 2 - d->height()));
    EXPECT_NE(d->x(), x0);
    EXPECT_NE(d->y(), y0);
    const auto corner = expectedFieldCorner();
    EXPECT_DOUBLE_EQ(d->nativeField()->x(), corner.x);
    EXPECT_DOUBLE_EQ(d->nativeField()->y(), corner.y);
    // Only the view size changed, not the screen rectangle, so the field keeps its size in pixels.
    EXPECT_DOUBLE_EQ(d->nativeField()->width(), 200);
}

// Taps through the GPU stage, as the window's pointer makes them: a dialog that opens under a
// player's tapping takes no tap that began before it, nor one begun in its first half second.
TEST_F(InputTextTest, ButtonsTakeOnlyTapsBegunOnceTheDialogStood) {
    struct Case {
        const char* what;
        bool ok;
        int pressFrame;  // after show; -1: before it, on the board
        int releaseFrame;
        int result;
    };
    // Frames last 16 ms, so a press at frame 20 comes after 320 ms and is refused, while one at
    // frame 32 comes after 512 ms and counts. It is the start of the touch that matters: holding
    // from frame 1 to frame 60 does not help.
    const std::vector<Case> cases = {
        {"OK pressed at once", true, 0, 1, InputText::RESULT_NONE},
        {"OK pressed at once and held", true, 1, 60, InputText::RESULT_NONE},
        {"Cancel pressed soon", false, 20, 21, InputText::RESULT_NONE},
        {"a touch begun on the board before", true, -1, 60, InputText::RESULT_NONE},
        {"OK pressed after the half second", true, 32, 33, InputText::RESULT_OK},
        {"Cancel pressed after the half second", false, 40, 41, InputText::RESULT_CANCEL},
    };
    auto& stage = *GameScreen::renderer->stage();
    auto board = std::make_shared<scene::Quad>(320, 430, 0x884422);
    // Index 0 puts the board below the overlay layer, so the dialog covers it once it opens.
    stage.addChildAt(board, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (dialog) dialog->finalize();
        // This touch starts before the dialog exists. The loop below never reaches frame -1, so it
        // only ends the touch, over the button.
        if (c.pressFrame < 0) stage.touchBegan(0, 160, 100);
        auto& d = open("Unknown User");
        const auto& button = c.ok ? d->okButton() : d->cancelButton();
        const scene::Point at = button->localToGlobal({button->width() / 2, button->height() / 2});
        // The tap must land on the dialog and not on the board behind it, or the cases expecting
        // no result would pass for the wrong reason.
        ASSERT_EQ(stage.hitTest(at, true) == board, false);
        // The touch is sent before its frame is advanced, so a press at frame n comes after
        // exactly n frames.
        for (int i = 0; i <= c.releaseFrame; ++i) {
            if (i == c.pressFrame) stage.touchBegan(0, at.x, at.y);
            if (i == c.releaseFrame) stage.touchEnded(0, at.x, at.y);
            frame();
        }
        EXPECT_EQ(d->result, c.result);
    }
    board->removeFromParent();
}

TEST_F(InputTextTest, APressBesideTheFieldLeavesItTheKeyboard) {
    auto& d = open("Bob");
    const auto& f = d->nativeField();
    auto stage = GameScreen::nativeStage();
    // One point far above the field, one inside it and one far below. None may take the focus or
    // leave the input method switched off.
    for (const platform::canvas::Point at :
         {platform::canvas::Point{5, 5}, platform::canvas::Point{f->x() + 3, f->y() + 3},
          platform::canvas::Point{600, 900}}) {
        stage->handleInput(platform::system::PointerDown{at.x, at.y});
        stage->handleInput(platform::system::PointerUp{at.x, at.y});
        EXPECT_EQ(stage->focus(), f);
        EXPECT_EQ(imeCalls.back(), true);
    }
    // Moves the caret behind "Bob", wherever the presses left it.
    stage->handleInput(platform::system::KeyDown{platform::system::KEY_END});
    stage->handleTextInput("by");
    EXPECT_EQ(d->text(), "Bobby");
    press(d->cancelButton());
    // Decided: a press takes the keyboard away again.
    stage->setFocus(f);
    stage->handleInput(platform::system::PointerDown{5, 5});
    EXPECT_FALSE(stage->focus());
}

TEST_F(InputTextTest, FinalizeReleasesEverything) {
    auto& d = open("Bob");
    // These are copies of the shared pointers. They keep the objects alive, so their state can
    // still be asked after finalize has let go of them.
    const auto prompt = d->promptPicture()->texture();
    const auto window = d->windowPicture()->texture();
    const auto field = d->nativeField();
    d->finalize();
    EXPECT_TRUE(prompt->disposed());
    EXPECT_TRUE(window->disposed());
    EXPECT_FALSE(field->parent());  // still up: finalize takes it off too
    EXPECT_FALSE(d->parent());
    EXPECT_EQ(field->listenerCount(), 0u);
    EXPECT_EQ(d->listenerCount(), 0u);
    EXPECT_FALSE(d->okButton());
    // Leaves TearDown nothing to finalize again.
    dialog.reset();
}

}  // namespace

// Stands after the unnamed namespace but can still use the fixture, whose name stays visible to
// the end of this source file.
TEST_F(InputTextTest, FocusedAtOnceEscapeCancelsAndEnterConfirmsWhereverTheFocusIs) {
    struct Case {
        const char* what;
        bool focusElsewhere;
        std::uint32_t key;
        int result;
    };
    const std::vector<Case> cases = {
        {"Escape in the field", false, platform::system::KEY_ESCAPE, InputText::RESULT_CANCEL},
        {"Escape with the focus elsewhere", true, platform::system::KEY_ESCAPE, InputText::RESULT_CANCEL},
        {"Back key in the field", false, platform::system::KEY_BACK, InputText::RESULT_CANCEL},
        {"Enter with the focus elsewhere", true, 13, InputText::RESULT_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (dialog) dialog->finalize();
        auto& d = open("Unknown User", true, 20);
        // There was no tap on the field before this: show() itself gives it the focus.
        ASSERT_EQ(GameScreen::nativeStage()->focus(), d->nativeField());
        EXPECT_EQ(imeCalls.back(), true);
        // Typed text goes in at once; Ctrl+A and typing replace the initial name.
        key('A');
        // The second value marks Ctrl. The whole initial name is selected, so the typed text
        // replaces it instead of being added.
        GameScreen::nativeStage()->handleInput(platform::system::KeyDown{'A', true});
        GameScreen::nativeStage()->handleTextInput("もぐら");
        EXPECT_EQ(d->text(), "もぐら");
        // Without a focused field the key must still reach the dialog, so its handling cannot
        // depend on the field alone.
        if (c.focusElsewhere) GameScreen::nativeStage()->setFocus(nullptr);
        EXPECT_TRUE(key(c.key));  // taken: it goes no further
        EXPECT_EQ(d->result, c.result);
        EXPECT_FALSE(d->parent());
        EXPECT_FALSE(d->nativeField()->parent());
        EXPECT_FALSE(GameScreen::nativeStage()->focus());
        EXPECT_EQ(imeCalls.back(), false);
        // Decided: the next Escape is no longer the dialog's.
        EXPECT_FALSE(key(platform::system::KEY_ESCAPE));
    }
    // Enter on an empty field under the rule stays refused with the focus elsewhere too.
    dialog->finalize();
    auto& d = open("", true);
    GameScreen::nativeStage()->setFocus(nullptr);
    key(13);
    EXPECT_EQ(d->result, InputText::RESULT_NONE);
}

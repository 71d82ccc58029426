/*
 * Checks a modal message dialog from layout to answer: window size, painted face, button row,
 * icon, labels, closing by press or key, and release of its textures. A dialog is configured
 * first, since icon, font size, edges and language take effect in show(), which builds the
 * children and adds the dialog to the game view unless the caller has already placed it. An answer
 * sets result, takes the dialog off its parent, hides it and then sends the closed event.
 * finalize() comes last and gives up what show() built.
 */
#include "tambrisk/game/MessageDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameScreenFixture.h"
#include "platform/system/InputEvent.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/canvas/TextField.h"
#include "platform/core/Image.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskEvent.h"

using tambrisk::game::GameScreen;
using tambrisk::game::MessageDlg;
using tambrisk::game::TambriskButton;
using tambrisk::game::TambriskEvent;
namespace scene = platform::scene;

namespace {

// Long enough to wrap over several lines at the dialog's text width, unlike the short texts of the
// other tests.
const std::string kLong =
    "This character costs a great many coins, and once it is bought the coins are gone for good. "
    "Do you really want to buy it now, before the next round of digging starts?";

// Keeps each dialog from make() in a list, so it outlives the test body and is finalized while the
// game screen still exists.
class MessageDlgTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        platform::system::Paths::setDataDir(std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets");
        TambriskButton::setTextureRegions(nullptr);
    }
    void TearDown() override {
        // Runs before the base fixture's teardown. It also reaches dialogs that were never shown
        // or whose show() threw, so finalize() has to cope with a dialog that has no children.
        for (auto& d : dialogs) d->finalize();
        dialogs.clear();
        GameScreenFixture::TearDown();
    }
    std::shared_ptr<MessageDlg> make() {
        auto d = std::make_shared<MessageDlg>();
        dialogs.push_back(d);
        return d;
    }
    // Sends the trigger straight to the inner button, without touch phases or a hit test. A failed
    // ASSERT leaves just this helper, not the calling test, which then goes on to its own checks.
    static void press(const std::shared_ptr<TambriskButton>& b) {
        ASSERT_TRUE(b);
        b->innerButton()->dispatchEventWith(scene::SceneEvent::TRIGGERED, true);
    }
    // The shop's tile: a 60 x 60 region of a shared sheet inside a container.
    std::shared_ptr<scene::Sprite> shopIcon() {
        // The sheet stays in a member, so a test can still ask whether it was disposed after the
        // dialog and its icon are done.
        sheet = scene::Texture::fromImage(platform::core::Image(128, 128, 0xFF336699));
        auto icon = std::make_shared<scene::Sprite>();
        icon->addChild(std::make_shared<scene::Image>(scene::Texture::fromTexture(sheet, {0, 0, 60, 60})));
        return icon;
    }
    std::vector<std::shared_ptr<MessageDlg>> dialogs;
    std::shared_ptr<scene::Texture> sheet;
};

TEST_F(MessageDlgTest, FullWidthInTheGameViewWhateverTheMessage) {
    for (const std::string& text : {std::string("Sure?"), kLong}) {
        SCOPED_TRACE(text);
        auto d = make();
        d->show("Question", text, {MessageDlg::BTN_OK});
        EXPECT_EQ(d->textPicture()->x(), 10);
        EXPECT_EQ(d->textPicture()->y(), 36);
        EXPECT_EQ(d->textPicture()->width(), 280);
        EXPECT_EQ(d->windowWidth(), 300);
        // The text height is cut to whole pixels before it enters the sum. From top to bottom the
        // window holds 36 down to the text, the text, a gap of 12, the button and 12 below it.
        const double textH = std::trunc(d->textPicture()->height());
        const double buttonH = d->button(MessageDlg::BTN_OK)->height();
        EXPECT_EQ(d->windowHeight(), static_cast<int>(36 + textH + 12 + buttonH + 12));
        EXPECT_DOUBLE_EQ(d->x(), (320 - d->width()) / 2);
        EXPECT_DOUBLE_EQ(d->y(), (430 - d->height()) / 2);
        EXPECT_EQ(d->parent(), GameScreen::scrBase);
        EXPECT_TRUE(d->visible());
        // Index 0 puts the window picture behind the text and the buttons.
        EXPECT_EQ(d->getChildIndex(d->windowPicture().get()), 0);
    }
    // The dialogs list keeps the order of the loop, so entry 1 is the long text. More lines may
    // only add height, as the width was 300 for both.
    EXPECT_GT(dialogs[1]->windowHeight(), dialogs[0]->windowHeight());
}

TEST_F(MessageDlgTest, WindowFaceIsAGreyGradientWithSeparator) {
    auto d = make();
    d->show("Question", "Sure?", {MessageDlg::BTN_OK});
    const auto& t = d->windowPicture()->texture();
    // With the variable set, the painted face is also written as a PNG to the path it holds, for a
    // look by eye. The checks do not depend on it.
    if (const char* out = std::getenv("DOLVEK_DUMP_DIALOG")) platform::core::writePng(out, t->image());
    const int w = d->windowWidth(), h = d->windowHeight();
    // Reads the blue byte alone, which is enough on a face whose red, green and blue are equal.
    auto grey = [](std::uint32_t argb) { return static_cast<int>(argb & 0xFF); };
    EXPECT_LT(t->pixelAt(0, 0) >> 24, 0x80u);                 // outside the rounded corner
    EXPECT_EQ(t->pixelAt(w / 2.0, 0) & 0xFFFFFF, 0x3F3F3Fu);  // the border
    const int top = grey(t->pixelAt(w / 2.0, 30)), bottom = grey(t->pixelAt(w / 2.0, h - 6));
    EXPECT_GT(top, bottom);                                      // lighter at the top
    // The grey falls in a straight line from 239 to 143 over the height. In a window 121 high, y
    // 30 would give 239 - 96 * 30 / 120 = 215; the tolerance of 6 covers rounding and sampling.
    EXPECT_NEAR(top, 0xEF - (0xEF - 0x8F) * 30.0 / (h - 1), 6);  // 0xEFEFEF at the top to 0x8F8F8F
    // The separator's hairlines: a grey one at y 22 and a white one under it.
    const int face = grey(t->pixelAt(w / 2.0, 18));
    EXPECT_LT(grey(t->pixelAt(w / 2.0, 21.5)), face);
    EXPECT_GT(grey(t->pixelAt(w / 2.0, 23)), face);
}

TEST_F(MessageDlgTest, YesAndNoRowCentredUnderTheText) {
    auto d = make();
    d->show("Buy", "Sure?", {MessageDlg::BTN_YES, MessageDlg::BTN_NO});
    const auto& yes = d->button(MessageDlg::BTN_YES);
    const auto& no = d->button(MessageDlg::BTN_NO);
    ASSERT_TRUE(yes && no);
    EXPECT_FALSE(d->button(MessageDlg::BTN_OK));
    // The row is centred on the window's middle at 150. Starting at 78 it ends at 222, which
    // leaves 70 for No from its left edge at 152.
    EXPECT_EQ(yes->x(), 78);
    EXPECT_EQ(no->x(), 152);
    // Same rule as for the single button: the row starts 12 under the text's lower edge, with the
    // fraction cut off.
    const double below = std::trunc(36 + d->textPicture()->height()) + 12;
    EXPECT_EQ(yes->y(), below);
    EXPECT_EQ(no->y(), below);
}

TEST_F(MessageDlgTest, ShopIconMovesTheTextAndLowersTheButtons) {
    auto d = make();
    // Icon and font size are set before show(), which lays out around them.
    d->icon = shopIcon();
    d->setFontSize(12);
    d->show("Shop", "Buy?", {MessageDlg::BTN_YES, MessageDlg::BTN_NO});
    EXPECT_EQ(d->icon->parent(), d);
    EXPECT_EQ(d->icon->x(), 10);
    EXPECT_EQ(d->icon->y(), 36);
    // The icon covers 10 to 70 and a gap of 4 follows, so the text starts at 74. Its right edge
    // stays at 290, which leaves a width of 216.
    EXPECT_EQ(d->textPicture()->x(), 74);
    EXPECT_EQ(d->textPicture()->width(), 216);
    EXPECT_EQ(d->windowWidth(), 300);
    EXPECT_EQ(d->button(MessageDlg::BTN_YES)->y(), 108);  // under the icon's bottom at 96, not the text
}

TEST_F(MessageDlgTest, ClampOfTheTopEdge) {
    struct Case {
        int minTop, maxBottom;
        const char* where;
    };
    // A value of -1 sets no limit. Centred, the window's middle would lie at 215, so a limit of
    // 200 for the bottom has to lift it and a limit of 300 for the top has to lower it. With both
    // set the bottom decides, even though the top then lies above 300.
    for (const Case c :
         {Case{-1, 200, "bottom at 200"}, Case{300, 200, "maxBottom wins"}, Case{300, -1, "top at 300"}}) {
        SCOPED_TRACE(c.where);
        auto d = make();
        d->minTop = c.minTop;
        d->maxBottom = c.maxBottom;
        d->show("Retry", "Send the score again?", {MessageDlg::BTN_YES, MessageDlg::BTN_NO});
        if (c.maxBottom >= 0) {
            EXPECT_DOUBLE_EQ(d->y(), 200 - d->height());
        } else {
            EXPECT_EQ(d->y(), 300);
        }
    }
}

TEST_F(MessageDlgTest, LabelsFollowTheLanguageAtShow) {
    struct Case {
        const char* lang;
        std::vector<std::string> labels;  // OK, Cancel, Yes, No
    };
    // Only "en" gives English here. The empty and the French setting both fall back to the
    // Japanese labels, and OK reads the same in all three.
    for (const auto& c : {Case{"en", {"OK", "Cancel", "Yes", "No"}}, Case{"", {"OK", "キャンセル", "はい", "いいえ"}},
                          Case{"fr", {"OK", "キャンセル", "はい", "いいえ"}}}) {
        SCOPED_TRACE(c.lang);
        GameScreen::lang = c.lang;
        auto d = make();
        // The ids 0 to 3 are used as indexes into the labels, so their order in the case table
        // must match the button constants.
        d->show("Q", "?", {0, 1, 2, 3});
        for (int id = 0; id < 4; ++id) EXPECT_EQ(d->button(id)->text(), c.labels[static_cast<std::size_t>(id)]);
        GameScreen::lang = "jp-later";  // read at show only
        EXPECT_EQ(d->button(MessageDlg::BTN_YES)->text(), c.labels[2]);
    }
}

TEST_F(MessageDlgTest, PressClosesOnceWithTheIdInResultAndEvent) {
    auto d = make();
    int closed = 0;
    // Starts at a value that is no button id, so a notice without a number could not pass for an
    // answer.
    double nValue = -100;
    std::shared_ptr<MessageDlg> sender;
    // The listener runs while the press is still being handled, which is why the state at the time
    // of sending is checked inside it. The sender comes back as a shared pointer to the same
    // dialog.
    d->addEventListener(TambriskEvent::CLOSED, [&](platform::core::Event& e) {
        auto& te = dynamic_cast<TambriskEvent&>(e);
        ++closed;
        nValue = te.nValue;
        sender = te.objectAs<std::shared_ptr<MessageDlg>>();
        // Sent after the dialog has left its parent and hidden itself.
        EXPECT_FALSE(d->parent());
        EXPECT_FALSE(d->visible());
    });
    int touches = 0;
    d->addEventListener(scene::SceneEvent::TOUCH, [&](platform::core::Event&) { ++touches; });
    int otherClosed = 0;
    // The qualified call registers with the base dispatcher and goes past the dialog's own
    // addEventListener(). The two keep separate listeners for the closed event.
    d->EventDispatcher::addEventListener(TambriskEvent::CLOSED, [&](platform::core::Event&) { ++otherClosed; });
    d->show("Buy", "Sure?", {MessageDlg::BTN_YES, MessageDlg::BTN_NO});
    // No answer yet: show() leaves result at -1 until a button or key decides.
    EXPECT_EQ(d->result, -1);
    press(d->button(MessageDlg::BTN_NO));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(otherClosed, 0);  // the container's own dispatching never carries "closed"
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(d->result, MessageDlg::BTN_NO);
    EXPECT_EQ(nValue, MessageDlg::BTN_NO);
    EXPECT_EQ(sender, d);
    EXPECT_FALSE(d->parent());
    EXPECT_FALSE(d->visible());
}

TEST_F(MessageDlgTest, RemovedClosedListenerHearsNothingAndCallerContainerKeepsTheDialog) {
    auto holder = std::make_shared<scene::Sprite>();
    auto d = make();
    holder->addChild(d);
    int closed = 0;
    // The token names this one registration, and removing it needs both the event type and the
    // token.
    auto token = d->addEventListener(TambriskEvent::CLOSED, [&](platform::core::Event&) { ++closed; });
    d->show("Q", "?", {MessageDlg::BTN_OK});
    EXPECT_EQ(d->parent(), holder);  // a dialog the caller placed stays there
    EXPECT_TRUE(d->removeEventListener(TambriskEvent::CLOSED, token));
    // Without a listener the press still has its full effect: result is set and the dialog leaves
    // the caller's container.
    press(d->button(MessageDlg::BTN_OK));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(d->result, MessageDlg::BTN_OK);
    EXPECT_EQ(holder->numChildren(), 0);
}

TEST_F(MessageDlgTest, FontSizeAppliesToMessageAndCaption) {
    auto d = make();
    d->setFontSize(12);
    EXPECT_EQ(d->fontSize(), 12);
    d->show("Caption", "One line", {MessageDlg::BTN_OK});
    EXPECT_EQ(d->textCaption()->getTextFormat().size, 12);
    EXPECT_EQ(d->textCaption()->getTextFormat().font, GameScreen::fontFace);
    // The expected height comes from a second field with the same font, size and wrap width of
    // 280, because it depends on the font's metrics and cannot be written down as a number.
    platform::canvas::TextField reference;
    reference.setDefaultTextFormat(platform::canvas::TextFormat(GameScreen::fontFace, 12, 0, false));
    reference.setMultiline(true);
    reference.setWordWrap(true);
    reference.setAutoSize(platform::canvas::TextFieldAutoSize::LEFT);
    reference.setText("One line");
    reference.setWidth(280);
    EXPECT_EQ(d->textPicture()->height(), std::trunc(reference.height()));
}

TEST_F(MessageDlgTest, OnlyTheButtonsTakeTouches) {
    auto d = make();
    d->show("Q", "A message on the face", {MessageDlg::BTN_OK});
    // The caption band, the message and an empty spot of the face.
    for (const scene::Point p : {scene::Point{20, 10}, scene::Point{40, 40}, scene::Point{280, 50}}) {
        EXPECT_FALSE(d->hitTest(p, true)) << p.x << "," << p.y;
    }
    const auto& ok = d->button(MessageDlg::BTN_OK);
    EXPECT_TRUE(d->hitTest({ok->x() + 5, ok->y() + 5}, true));
}

TEST_F(MessageDlgTest, BadButtonListsAreRefusedBeforeAnythingIsBuilt) {
    // In turn no button at all, an id above the range, one below it, and the same id twice.
    for (const std::vector<int>& buttons :
         {std::vector<int>{}, std::vector<int>{4}, std::vector<int>{-1}, std::vector<int>{2, 2}}) {
        auto d = make();
        EXPECT_THROW(d->show("Q", "?", buttons), std::invalid_argument);
        // No child and no parent after the throw, so the list has to be checked before show()
        // starts to build.
        EXPECT_EQ(d->numChildren(), 0);
        EXPECT_FALSE(d->parent());
    }
}

TEST_F(MessageDlgTest, FinalizeReleasesOwnTexturesAndLeavesTheSheet) {
    // Made without make(), because the test finalizes it and TearDown would otherwise do so a
    // second time.
    auto d = std::make_shared<MessageDlg>();
    d->icon = shopIcon();
    d->show("Shop", "Buy?", {MessageDlg::BTN_YES, MessageDlg::BTN_NO});
    // Taken before finalize(), which lets go of the pictures these textures are reached through.
    const auto text = d->textPicture()->texture();
    const auto window = d->windowPicture()->texture();
    const auto icon = d->icon;
    press(d->button(MessageDlg::BTN_YES));
    d->finalize();
    EXPECT_TRUE(text->disposed());
    EXPECT_TRUE(window->disposed());
    // The icon's image shows a region of a sheet that belongs to someone else, so finalize()
    // empties and detaches the icon but leaves the sheet usable.
    EXPECT_FALSE(sheet->disposed());
    EXPECT_EQ(icon->numChildren(), 0);
    EXPECT_FALSE(icon->parent());
    EXPECT_FALSE(d->button(MessageDlg::BTN_YES));
    EXPECT_EQ(d->numChildren(), 0);
}

}  // namespace

TEST_F(MessageDlgTest, EscapeIsCancelAndEnterIsOkWhileShown) {
    struct Case {
        const char* what;
        std::vector<int> buttons;
        std::uint32_t key;
        int result;  // -1: the key went on
    };
    // Escape and Back both pick the refusing button, No or Cancel, and fall back to OK when it
    // stands alone. Enter, key 13, picks Yes or OK whatever the order in the row. The unanswered
    // case stands last, since its dialog stays shown and would still be there for a case after it.
    const std::vector<Case> cases = {
        {"Escape on Yes/No is No",
         {MessageDlg::BTN_YES, MessageDlg::BTN_NO},
         platform::system::KEY_ESCAPE,
         MessageDlg::BTN_NO},
        {"Enter on Yes/No is Yes", {MessageDlg::BTN_YES, MessageDlg::BTN_NO}, 13, MessageDlg::BTN_YES},
        {"Escape on OK/Cancel is Cancel",
         {MessageDlg::BTN_OK, MessageDlg::BTN_CANCEL},
         platform::system::KEY_BACK,
         MessageDlg::BTN_CANCEL},
        {"Enter on OK/Cancel is OK", {MessageDlg::BTN_CANCEL, MessageDlg::BTN_OK}, 13, MessageDlg::BTN_OK},
        {"Escape on OK alone is OK", {MessageDlg::BTN_OK}, platform::system::KEY_BACK, MessageDlg::BTN_OK},
        {"other keys are not the dialog's", {MessageDlg::BTN_YES, MessageDlg::BTN_NO}, 'A', -1},
    };
    const auto stage = GameScreen::nativeStage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = make();
        int closed = 0;
        d->addEventListener(TambriskEvent::CLOSED, [&](platform::core::Event&) { ++closed; });
        d->show("Buy", "Sure?", c.buttons);
        // handleInput() reports whether a listener consumed the key, which is how a key that goes
        // on is told from one the dialog used.
        const bool consumed = stage->handleInput(platform::system::KeyDown{c.key});
        EXPECT_EQ(consumed, c.result != -1);
        EXPECT_EQ(d->result, c.result);
        EXPECT_EQ(closed, c.result != -1 ? 1 : 0);
        // Once answered, the dialog hears no more keys.
        if (c.result != -1) {
            EXPECT_FALSE(stage->handleInput(platform::system::KeyDown{c.key}));
            EXPECT_EQ(closed, 1);
        }
    }
}

TEST_F(MessageDlgTest, AScreenBelowThatTakesTheBackKeyKeepsIt) {
    // The shop listens first and closes the whole shop on Back, dialog and all.
    const auto stage = GameScreen::nativeStage();
    int shopBacks = 0;
    // Has to be registered before show(). Stopping immediate propagation keeps the key from
    // listeners added later, the dialog's among them, and preventDefault() makes handleInput()
    // report it as consumed.
    stage->EventDispatcher::addEventListener(platform::canvas::KeyboardEvent::KEY_DOWN, [&](platform::core::Event& e) {
        if (dynamic_cast<platform::canvas::KeyboardEvent&>(e).keyCode != platform::system::KEY_BACK) return;
        ++shopBacks;
        e.preventDefault();
        e.stopImmediatePropagation();
    });
    auto d = make();
    d->show("Buy", "Sure?", {MessageDlg::BTN_YES, MessageDlg::BTN_NO});
    EXPECT_TRUE(stage->handleInput(platform::system::KeyDown{platform::system::KEY_BACK}));
    EXPECT_EQ(shopBacks, 1);
    EXPECT_EQ(d->result, MessageDlg::BTN_NONE);
    // A finalized dialog is no longer listening.
    d->finalize();
    // Emptied because the dialog is already finalized and TearDown would do it again.
    dialogs.clear();
    // The shop's listener ignores Enter, so false here means that the dialog has let go of the
    // stage.
    EXPECT_FALSE(stage->handleInput(platform::system::KeyDown{13}));
}

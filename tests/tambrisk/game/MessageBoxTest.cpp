/*
 * Drives a message box through page splitting, sizing, placing, zooming, page turning by taps,
 * closing and finalizing. A box comes from GameScreen with its posY stored, setText() splits and
 * measures the pages, and open() or openDirect() puts it on view. Time passes through run() and
 * taps arrive through the overlay layer's touch catcher, both supplied by the fixture, so a test
 * that uses open() has to run the zoom to its end before a tap counts. Expected positions rest on
 * a screen of 320 by 430.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "platform/canvas/TextField.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "tambrisk/game/MessageBox.h"
#include "tambrisk/game/MessageCursor.h"

using tambrisk::game::GameScreen;
using tambrisk::game::MessageBox;
using tambrisk::game::MessageCursor;

namespace {

class MessageBoxTest : public PanelFixture {
protected:
    // Stores posY without placing the box. Coordinates are right only after resetPosition(), an
    // opening or a re-layout.
    std::shared_ptr<MessageBox> make(const std::string& posY = "center") {
        auto box = GameScreen::createMesBox();
        box->posY = posY;
        return box;
    }
    // The field's height for a page, as the box measures it.
    static double pageHeight(const MessageBox& box, const std::string& html) {
        // A separate field with the box's own text format, so measuring leaves the page on show
        // alone. The wrap width of 532 is the frame's 560 less a margin of 14 on both sides;
        // another width would break the lines elsewhere and change the height.
        platform::canvas::TextField f;
        f.setDefaultTextFormat(box.textField()->defaultTextFormat());
        f.setAutoSize(platform::canvas::TextFieldAutoSize::LEFT);
        f.setMultiline(true);
        f.setWordWrap(true);
        f.setWidth(532);
        f.setHtmlText(html);
        return f.height();
    }
};

TEST(MessageCursorPages, SplitsAtPageMarksAndDropsTheLineBreakAfterOne) {
    struct Case {
        const char* text;
        std::vector<std::string> pages;
    };
    // A text gives one page more than it has marks, so an empty text is still one empty page and
    // two bare marks give three. Just one line break goes after a mark: the second page of the
    // fifth case keeps its other break.
    const Case cases[] = {
        {"one", {"one"}},
        {"", {""}},
        {"a<page>b", {"a", "b"}},
        {"a<page><br>b", {"a", "b"}},
        {"a<br>b<page><br><br>c", {"a<br>b", "<br>c"}},
        {"a<page>", {"a", ""}},
        {"<page><page>", {"", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageCursor::splitPages(c.text), c.pages) << c.text;
}

TEST_F(MessageBoxTest, HeightFollowsTheTallestPageUnlessFixed) {
    auto box = make();
    EXPECT_DOUBLE_EQ(box->frameWidth(), 560);
    EXPECT_DOUBLE_EQ(box->frameHeight(), 100);
    EXPECT_DOUBLE_EQ(box->alpha(), 0.9);
    const std::string tall = "1<br>2<br>3<br>4<br>5";
    // The tallest page stands in the middle, so measuring just the first or the last one would
    // give too low a frame.
    box->setText("short<page>" + tall + "<page>x");
    EXPECT_EQ(box->pageCount(), 3);
    EXPECT_EQ(box->curPage(), 0);
    EXPECT_EQ(box->textField()->htmlText(), "short");  // left on the first page
    EXPECT_DOUBLE_EQ(box->frameHeight(), pageHeight(*box, tall) + 28);
    EXPECT_GT(box->frameHeight(), 100);

    // A fixed height set after initialize leaves the height of initialize alone.
    auto fixed = make();
    GameScreen::deleteMesBox();
    fixed = make();
    fixed->fixHeight = 300;
    fixed->setText(tall);
    // The same five lines needed more than 100 above, so an unchanged 100 shows that setText()
    // neither measured them nor applied the 300.
    EXPECT_DOUBLE_EQ(fixed->frameHeight(), 100);
}

TEST_F(MessageBoxTest, PlacesByPosY) {
    struct Case {
        const char* posY;
        double x, y;
    };
    // For a box of 560 by 100, x is (320 - 560) / 2 = -120. Bottom gives 430 - 100 - 10 = 320, top
    // is the margin of 10, and center gives (430 - 100) / 2 = 165.
    for (const Case& c : {Case{"bottom", -120, 320}, Case{"top", -120, 10}, Case{"center", -120, 165}}) {
        auto box = make(c.posY);
        box->resetPosition();
        EXPECT_DOUBLE_EQ(box->x(), c.x) << c.posY;
        EXPECT_DOUBLE_EQ(box->y(), c.y) << c.posY;
        GameScreen::deleteMesBox();
    }
    // The re-layout after a size change places the box again.
    auto shown = make("top");
    GameScreen::scrWidth = 400;
    GameScreen::scrSizeChanged();
    EXPECT_DOUBLE_EQ(shown->x(), -80);
    GameScreen::deleteMesBox();

    // A posY that names no place leaves y as the caller set it.
    auto box = make("nowhere");
    box->setY(33);
    box->resetPosition();
    EXPECT_DOUBLE_EQ(box->y(), 33);
}

TEST_F(MessageBoxTest, TapsTurnPagesAfterTheZoomAndCloseAfterTheLast) {
    GameScreen::SE_ON = false;
    GameScreen::setVolume(0.4);
    auto box = make("bottom");
    box->setText("one<page>two");
    ASSERT_TRUE(box->cursor().blinking());  // blinks from the text on
    box->open();
    EXPECT_EQ(box->status, "opening");
    EXPECT_DOUBLE_EQ(box->scaleX(), 0);
    const double h = box->frameHeight();
    // The zoom grows out of the box's centre: at scale 0, x is -120 + 560 / 2 = 160 and y lies
    // half a height above the lower edge at 420.
    EXPECT_DOUBLE_EQ(box->x(), 160);
    EXPECT_DOUBLE_EQ(box->y(), 420 - h / 2);
    tap();  // no catcher yet: nothing happens
    run(0.3);
    EXPECT_EQ(box->status, "opening");
    EXPECT_FALSE(layer().touchCatcher());

    run(0.35);
    EXPECT_EQ(box->status, "opened");
    EXPECT_DOUBLE_EQ(box->scaleX(), 1);
    EXPECT_DOUBLE_EQ(box->x(), -120);
    EXPECT_DOUBLE_EQ(box->y(), 420 - h);
    ASSERT_TRUE(layer().touchCatcher());
    ASSERT_TRUE(box->textPicture()->visible());
    EXPECT_DOUBLE_EQ(box->textPicture()->x(), -106);
    EXPECT_DOUBLE_EQ(box->textPicture()->y(), 420 - h + 14);
    EXPECT_DOUBLE_EQ(box->cursor().cursor()->x(), -120 + box->width() - 14 - box->cursor().width());

    // Cleared by hand, so the check after the tap sees what this tap did and no earlier state.
    click()->playing = false;
    tap();
    EXPECT_EQ(box->curPage(), 1);
    EXPECT_EQ(box->textField()->htmlText(), "two");
    EXPECT_FALSE(click()->playing);  // effects are off

    GameScreen::SE_ON = true;
    // The second page is the last, so this tap closes. Catcher, blinking and text go at once,
    // while the status waits for the zoom to end.
    tap();
    EXPECT_TRUE(click()->playing);
    EXPECT_DOUBLE_EQ(click()->volume(), 0.4);
    EXPECT_EQ(box->status, "closing");
    EXPECT_FALSE(layer().touchCatcher());
    EXPECT_FALSE(box->cursor().blinking());
    EXPECT_FALSE(box->textPicture()->visible());
    run(0.5);
    EXPECT_EQ(box->status, "closing");
    run(0.15);
    EXPECT_EQ(box->status, "closed");
    EXPECT_DOUBLE_EQ(box->scaleX(), 0);
    EXPECT_DOUBLE_EQ(box->x(), 160);
    // The closing zoom ends half a height above 430, the screen's bottom, which is 10 lower than
    // where the opening began.
    EXPECT_DOUBLE_EQ(box->y(), 430 - box->frameHeight() / 2);
}

TEST_F(MessageBoxTest, AnEmptyLastPageTakesOneMoreTap) {
    auto box = make();
    // The trailing mark makes the pages "only" and "", so the first tap turns to the empty page
    // and the second one closes.
    box->setText("only<page>");
    box->openDirect();
    EXPECT_EQ(box->status, "opened");
    tap();
    EXPECT_EQ(box->curPage(), 1);
    EXPECT_EQ(box->status, "opened");
    tap();
    EXPECT_EQ(box->status, "closing");
}

TEST_F(MessageBoxTest, WithoutCursorTapsAreIgnoredUntilTheOwnerCloses) {
    auto box = make();
    box->cursorVisible = false;
    box->setText("a<page>b");
    box->open();
    run(0.7);
    EXPECT_EQ(box->status, "opened");
    EXPECT_FALSE(layer().touchCatcher());
    EXPECT_FALSE(box->cursor().cursor()->visible());
    box->close();
    run(0.7);
    EXPECT_EQ(box->status, "closed");
}

TEST_F(MessageBoxTest, ClosedByItsOwnerItLetsGoOfTheTaps) {
    auto box = make();
    box->setText("a<page>b");
    box->openDirect();
    ASSERT_TRUE(layer().touchCatcher());
    box->close();
    EXPECT_FALSE(layer().touchCatcher());
    EXPECT_FALSE(box->cursor().tapAttached());
    EXPECT_FALSE(box->cursor().blinking());
    tap();  // nothing hears it now
    EXPECT_EQ(box->curPage(), 0);
    run(0.7);
    EXPECT_EQ(box->status, "closed");
}

TEST_F(MessageBoxTest, CursorBlinksEveryHalfSecond) {
    auto box = make();
    box->setText("a");
    box->openDirect();
    const auto& cursor = box->cursor().cursor();
    ASSERT_TRUE(cursor->visible());
    // The cursor flips at 0.5 s and 1.0 s. The checks fall at 0.45, 0.55 and 1.05 s, one or more
    // frames clear of each flip.
    run(0.45);
    EXPECT_TRUE(cursor->visible());
    run(0.1);
    EXPECT_FALSE(cursor->visible());
    run(0.5);
    EXPECT_TRUE(cursor->visible());
}

TEST_F(MessageBoxTest, FinalizingAnOpenBoxDetachesItsTapHandler) {
    auto box = make();
    box->setText("a<page>b");
    box->openDirect();
    // Held here because the catcher's listener count is read again after the box is gone. The
    // test's own pointer to the box likewise keeps it readable after deleteMesBox().
    auto catcher = layer().touchCatcher();
    ASSERT_TRUE(catcher);
    const auto listeners = catcher->listenerCount();
    GameScreen::deleteMesBox();
    EXPECT_EQ(catcher->listenerCount(), listeners - 1);
    EXPECT_FALSE(box->parentPtr());
    EXPECT_FALSE(box->cursor().cursor());
    EXPECT_FALSE(box->textPicture());
    tap();
    EXPECT_EQ(box->curPage(), 0);
    EXPECT_FALSE(click());  // the click sound went back to the cache
}

TEST_F(MessageBoxTest, ResizeDropsThePictureForAnEmptySize) {
    auto box = make();
    ASSERT_EQ(box->numChildren(), 1);
    const auto picture = std::static_pointer_cast<platform::scene::Image>(box->getChildAt(0));
    EXPECT_DOUBLE_EQ(picture->width(), 560);
    EXPECT_DOUBLE_EQ(picture->height(), 100);
    // Below its upper half the background keeps the gradient's end colour.
    EXPECT_EQ(picture->texture()->pixelAt(280, 80), 0xFF314D67u);
    box->setFrameHeight(0);
    EXPECT_EQ(box->numChildren(), 0);
}

}  // namespace

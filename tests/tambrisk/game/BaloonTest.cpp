/*
 * Checks the balloon's size, its place in the view, its opening and closing, and the taps that
 * turn its pages. Balloons are made and deleted through GameScreen, which holds the current one,
 * while run() and tap() come from the panel fixture. Expected sizes are measured with a text field
 * set up separately. Placement is checked with plain sums on a view 320 wide and 430 high.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "platform/canvas/TextField.h"
#include "platform/canvas/TextFormat.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "tambrisk/game/Baloon.h"

using tambrisk::game::Baloon;
using tambrisk::game::GameScreen;

namespace {

class BaloonTest : public PanelFixture {
protected:
    std::shared_ptr<Baloon> make(int tip = Baloon::TIPPOSITION_TOP, platform::scene::Point from = {160, 200}) {
        auto b = GameScreen::createBaloon();
        // The tip side is a plain field, so it has to be set before setFromPosition(), which uses
        // it to place the body.
        b->tipPosition = tip;
        b->setFromPosition(from);
        return b;
    }
    // A page's natural size in the balloon's field.
    static std::pair<double, double> natural(const std::string& html) {
        platform::canvas::TextField f;
        platform::canvas::TextFormat format(GameScreen::fontFace, 14, 0x404040);
        format.leading = 6;
        f.setDefaultTextFormat(format);
        f.setAutoSize(platform::canvas::TextFieldAutoSize::LEFT);
        f.setMultiline(true);
        f.setWidth(0);
        f.setHtmlText(html);
        // A first layout without wrapping gives the natural width. Only a page wider than 372 is
        // laid out again with wrapping, since 372 plus the margins of 14 on both sides makes the
        // greatest frame width, 400.
        if (f.width() > 372) {
            f.setWordWrap(true);
            f.setWidth(372);
            f.setHtmlText(html);
        }
        return {f.width(), f.height()};
    }
};

// The height comes from the first page and the width from the second, so one frame holds both and
// does not change size when a page is turned.
TEST_F(BaloonTest, SizesToTheWidestAndTallestPage) {
    auto b = make();
    EXPECT_EQ(b->status, "closed");
    const std::string wide = "a rather wider page";
    const std::string tall = "x<br>y<br>z";
    b->setText(tall + "<page>" + wide);
    EXPECT_DOUBLE_EQ(b->frameWidth(), natural(wide).first + 28);
    EXPECT_DOUBLE_EQ(b->frameHeight(), natural(tall).second + 28);
    EXPECT_EQ(b->curPage(), 0);
    EXPECT_EQ(b->pageCount(), 2);

    std::string longPage;
    for (int i = 0; i < 40; ++i) longPage += "word ";
    b->setText(longPage);
    EXPECT_DOUBLE_EQ(b->frameWidth(), 400);  // wrapped at 372
    EXPECT_EQ(b->bodyWidth(), 400);
}

TEST_F(BaloonTest, BodyWidthIsRaisedToAnEvenNumber) {
    auto b = make();
    // An even body has a whole number as its half: 128 stays, while 129 and 129.9 both become 130.
    for (const auto& [width, body] : std::vector<std::pair<double, int>>{{128, 128}, {129, 130}, {129.9, 130}}) {
        b->setFrameWidth(width);
        b->setFrameHeight(50);
        EXPECT_EQ(b->bodyWidth(), body) << width;
        EXPECT_EQ(b->bodyHeight(), 50);
        // The picture holds the whole figure: its left edge lies left of the body's.
        EXPECT_LE(b->bodyPicture()->x(), -body / 2.0 - 1);
        EXPECT_GE(b->bodyPicture()->width(), body + 2);
    }
}

TEST_F(BaloonTest, TipKeepsPointingWhileTheBodySlidesInside) {
    auto b = make(Baloon::TIPPOSITION_TOP, {20, 200});
    b->setFrameWidth(200);
    b->setFrameHeight(60);
    // The body is 200 wide and keeps 4 from the view's edge, so its centre stops at 104. The tip
    // moves to 20 - 104 = -84 to stay on the point.
    EXPECT_DOUBLE_EQ(b->shownPosition().x, 104);
    EXPECT_EQ(b->tipOffset(), -84);
    b->setFromPosition({0, 200});
    b->setFrameHeight(60);  // the offset is drawn, not moved
    // The point at 0 would need -104, but the tip stops 10 short of the body's edge at -100.
    EXPECT_EQ(b->tipOffset(), -90);

    b->setFromPosition({300, 420});
    // On the right the centre stops at 320 - 4 - 100 = 216. Below, the apex stops at 350, which
    // leaves room for the tip of 16, the body of 60 and the margin of 4.
    EXPECT_DOUBLE_EQ(b->shownPosition().x, 216);
    EXPECT_DOUBLE_EQ(b->shownPosition().y, 430 - 4 - 60 - 16);

    b->tipPosition = Baloon::TIPPOSITION_BOTTOM;
    b->setFromPosition({160, 1});
    EXPECT_DOUBLE_EQ(b->shownPosition().y, 4);
    b->setFromPosition({160, 30});
    // With the tip below, only the apex is kept inside. At 30 the body's top lies at 30 - 16 - 60
    // = -46.
    EXPECT_DOUBLE_EQ(b->shownPosition().y, 30);  // the body may leave the view above
}

TEST_F(BaloonTest, GrowsOutOfThePointAndTapsThroughThePages) {
    GameScreen::SE_ON = false;
    auto b = make(Baloon::TIPPOSITION_TOP, {20, 100});
    b->setText("one<page>two");
    b->open();
    EXPECT_EQ(b->status, "opening");
    EXPECT_DOUBLE_EQ(b->x(), 20);
    EXPECT_DOUBLE_EQ(b->scaleX(), 0);
    run(0.32);
    EXPECT_EQ(b->status, "opened");
    EXPECT_DOUBLE_EQ(b->x(), b->shownPosition().x);
    EXPECT_DOUBLE_EQ(b->y(), 100);
    EXPECT_DOUBLE_EQ(b->scaleX(), 1);
    EXPECT_TRUE(b->textPicture()->visible());
    EXPECT_DOUBLE_EQ(b->cursor().cursor()->x(), b->x() + b->frameWidth() / 2 - 14 - b->cursor().width());
    EXPECT_TRUE(b->cursor().blinking());

    // The flag is cleared by hand, so that finding it set later proves that a tap started the
    // sound.
    click()->playing = false;
    tap();
    EXPECT_EQ(b->curPage(), 1);
    EXPECT_FALSE(click()->playing);  // effects are off
    GameScreen::SE_ON = true;
    tap();
    EXPECT_TRUE(click()->playing);
    EXPECT_EQ(b->status, "closing");
    // The taps are let go as soon as closing begins, not when the animation is over.
    EXPECT_FALSE(layer().touchCatcher());
    run(0.32);
    EXPECT_EQ(b->status, "closed");
    EXPECT_DOUBLE_EQ(b->scaleX(), 0);
    EXPECT_DOUBLE_EQ(b->y(), 100);  // shrunk towards the apex line
}

TEST_F(BaloonTest, DirectOpenTakesTapsAtOnceAndSoundCanBeOff) {
    auto b = make();
    b->soundOnClick = false;
    b->setText("a<page>b");
    b->open(true);
    EXPECT_EQ(b->status, "opened");
    EXPECT_TRUE(b->cursor().cursor()->visible());
    click()->playing = false;
    // The first tap turns to page b and the second, on the last page, closes the balloon.
    tap();
    tap();
    EXPECT_EQ(b->status, "closing");
    EXPECT_FALSE(click()->playing);
}

TEST_F(BaloonTest, WithoutCloseByClickTheOwnerCloses) {
    auto b = make();
    b->closeByClick = false;
    b->setText("a<page>b");
    b->open(true);
    EXPECT_FALSE(b->cursor().cursor()->visible());
    EXPECT_FALSE(layer().touchCatcher());
    b->close(true);
    EXPECT_EQ(b->status, "closed");
    EXPECT_DOUBLE_EQ(b->scaleX(), 0);
}

// Both ways of closing must drop the touch catcher at once. With the animated one this is checked
// before run() lets the animation finish.
TEST_F(BaloonTest, ClosedByItsOwnerItLetsGoOfTheTaps) {
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct);
        auto b = make();
        b->setText("a<page>b");
        b->open(true);
        ASSERT_TRUE(layer().touchCatcher());
        b->close(direct);
        EXPECT_FALSE(layer().touchCatcher());
        EXPECT_FALSE(b->cursor().tapAttached());
        run(0.4);
        EXPECT_EQ(b->status, "closed");
        GameScreen::deleteBaloon();
    }
}

TEST_F(BaloonTest, MovingWhileOpeningRetargetsAndWhileClosedOnlyStores) {
    auto b = make(Baloon::TIPPOSITION_BOTTOM, {160, 300});
    b->setText("hello");
    b->setFromPosition({100, 250});
    EXPECT_DOUBLE_EQ(b->x(), 0);  // closed: stored only
    b->open();
    run(0.1);
    b->setFromPosition({120, 200});
    // The move came 0.1 s into the opening. Another 0.32 s is enough to arrive at the new point
    // instead of the one the animation started for.
    run(0.32);
    EXPECT_EQ(b->status, "opened");
    EXPECT_DOUBLE_EQ(b->x(), b->shownPosition().x);
    EXPECT_DOUBLE_EQ(b->y(), 200);
    b->setFromPosition({130, 210});  // opened: at once
    EXPECT_DOUBLE_EQ(b->y(), 210);
    // The tip of 16 and the margin of 14 lie between the point and the cursor's lower edge.
    EXPECT_DOUBLE_EQ(b->cursor().cursor()->y(), 210 - 16 - 14 - b->cursor().height());
}

// The position belongs to the balloon's centre and its point, so a wider first page changes the
// width but neither x nor y. The page index goes back to 0.
TEST_F(BaloonTest, NewTextWhileOpenRestartsWithoutMoving) {
    auto b = make(Baloon::TIPPOSITION_TOP, {160, 100});
    b->setText("a<page>b");
    b->open(true);
    tap();
    ASSERT_EQ(b->curPage(), 1);
    const double x = b->x();
    const double y = b->y();
    const double width = b->frameWidth();
    b->setText("a much longer first page<page>c");
    EXPECT_EQ(b->curPage(), 0);
    EXPECT_GT(b->frameWidth(), width);
    EXPECT_DOUBLE_EQ(b->x(), x);
    EXPECT_DOUBLE_EQ(b->y(), y);
    EXPECT_EQ(b->status, "opened");
}

TEST_F(BaloonTest, DeleteReleasesEverything) {
    auto b = make();
    b->setText("a<page>b");
    b->open(true);
    // Holding the catcher keeps it alive past the delete, so its listeners can still be counted.
    // Exactly one, the balloon's, must have gone.
    auto catcher = layer().touchCatcher();
    const auto listeners = catcher->listenerCount();
    GameScreen::deleteBaloon();
    EXPECT_FALSE(GameScreen::baloon);
    EXPECT_EQ(catcher->listenerCount(), listeners - 1);
    EXPECT_FALSE(b->parentPtr());
    EXPECT_FALSE(b->cursor().cursor());
    EXPECT_FALSE(click());
}

}  // namespace

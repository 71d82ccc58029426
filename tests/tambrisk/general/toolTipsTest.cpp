/*
 * Checks a tool tip box against a simulated stage: the markup it builds, how long text is cut,
 * where the box lands and how it moves. The tests set a text and read the result back through
 * field(), so markup, line count and position all come from the same object. Placement also
 * depends on the last pointer position, which the fixture sends to the stage as an input event.
 * The box's size follows from its text, so the text is set before width and height are read.
 * Motion needs enterFrame calls, while resetPosition puts the box at its target at once.
 */
#include "tambrisk/general/toolTips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/InputEvent.h"
#include "platform/canvas/NativeStage.h"

using tambrisk::general::toolTips;
namespace canvas = platform::canvas;

namespace {

struct ToolTipsTest : testing::Test {
    std::shared_ptr<canvas::NativeStage> stage = canvas::NativeStage::create(640, 480);
    void pointer(double x, double y) { stage->handleInput(platform::system::PointerMove{x, y, false}); }
};

}  // namespace

TEST_F(ToolTipsTest, LeadingOnlyForTextWithLineFeeds) {
    toolTips tips(stage);
    EXPECT_EQ(tips.field()->backgroundColor, 0x738CCDu);
    EXPECT_EQ(tips.field()->borderColor, 0x2E4580u);
    EXPECT_EQ(tips.format().color, 0xFFFFFFu);
    EXPECT_FALSE(tips.field()->mouseEnabled());
    // Leading follows a raw line feed in the input, not the number of lines: a br tag also makes
    // two lines but keeps 0. That case comes last on purpose: it shows the 4 being taken back, and
    // the markup check after the loop reads its text.
    for (auto [html, leading] :
         {std::pair<std::string, double>{"one line", 0}, {"first\nsecond", 4}, {"first<br>second", 0}}) {
        tips.setToolTips(html);
        EXPECT_EQ(tips.field()->defaultTextFormat().leading, leading) << html;
    }
    // The text sits between the two spacer lines.
    EXPECT_EQ(tips.field()->htmlText(), "<font size=\"4\"> <br></font>first<br>second<br><font size=\"4\"> </font>");
}

TEST_F(ToolTipsTest, LongTextIsCutToTenLinesWithAnEllipsis) {
    toolTips tips(stage);
    std::string html;
    for (int i = 0; i < 200; ++i) html += "word ";
    tips.setToolTips(html);
    EXPECT_LE(tips.field()->numLines(), toolTips::MAX_LINES);
    // The lower bound catches a cut that drops far more than it has to.
    EXPECT_GE(tips.field()->numLines(), toolTips::MAX_LINES - 1);
    const std::string shown = tips.field()->htmlText();
    const std::string tail = "...<br><font size=\"4\"> </font>";
    ASSERT_GT(shown.size(), tail.size());
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
    const std::string head = "<font size=\"4\"> <br></font>";
    // What remains between the top spacer and the ellipsis must be a true prefix of the input, and
    // shorter than it.
    const std::string kept = shown.substr(head.size(), shown.size() - head.size() - tail.size());
    EXPECT_EQ(html.compare(0, kept.size(), kept), 0);
    EXPECT_LT(kept.size(), html.size());

    // Short text is left whole; a wide box without wrapping grows with its lines.
    toolTips wide(stage, true);
    wide.setToolTips("a\nb\nc");
    // Three text lines plus the two spacers.
    EXPECT_EQ(wide.field()->numLines(), 5);
    EXPECT_EQ(wide.field()->htmlText().find("..."), std::string::npos);
}

TEST_F(ToolTipsTest, TheCutNeverLeavesHalfATag) {
    // Eight short lines and the two spacers fill the box; a ninth line must go, and the cut walks
    // back through its tags.
    std::string lines;
    for (int i = 0; i < 8; ++i) lines += "a<br>";
    toolTips tips(stage);
    const std::string head = "<font size=\"4\"> <br></font>";
    const std::string tail = "...<br><font size=\"4\"> </font>";
    const std::vector<std::string> lastLines = {"<font color=\"#FF0000\">b</font>",
                                                "b<font color=\"#00FF00\">c</font>d", "<b><i>e</i></b>"};
    for (const std::string& last : lastLines) {
        // Nine text lines and two spacers make eleven, one over the limit, so each variant forces
        // a cut inside or just before its last line.
        const std::string text = lines + last;
        tips.setToolTips(text);
        const std::string shown = tips.field()->htmlText();
        ASSERT_GT(shown.size(), head.size() + tail.size()) << last;
        ASSERT_EQ(shown.substr(shown.size() - tail.size()), tail) << last;
        const std::string kept = shown.substr(head.size(), shown.size() - head.size() - tail.size());
        // A last opening bracket with no closing one after it means a tag was split. Text with no
        // bracket at all passes.
        const std::size_t open = kept.rfind('<'), close = kept.rfind('>');
        EXPECT_TRUE(open == std::string::npos || (close != std::string::npos && close > open)) << kept;
        EXPECT_EQ(text.compare(0, kept.size(), kept), 0) << kept;
        EXPECT_LE(tips.field()->numLines(), toolTips::MAX_LINES) << last;
    }
}

TEST_F(ToolTipsTest, BoxHangsBelowOrAboveThePointerAndStaysInside) {
    toolTips tips(stage, true);
    tips.setToolTips("tip");
    const double bw = tips.field()->width(), bh = tips.field()->height();
    ASSERT_GT(bw, 0);
    struct Case {
        double px, py, x, y;
    };
    // The pointer is 50 away vertically: 100 + 50 = 150 below it, or a bottom edge at 400 - 50 =
    // 350 above it. Horizontally the box is centred, then held between 0 and 640 - bw.
    const Case cases[] = {
        {300, 100, 300 - bw / 2, 150},       // upper half: below the pointer
        {300, 400, 300 - bw / 2, 350 - bh},  // lower half: above it
        {639, 100, 640 - bw, 150},           // right edge
        {0, 100, 0, 150},                    // left edge
    };
    for (const auto& c : cases) {
        pointer(c.px, c.py);
        tips.resetPosition();
        EXPECT_NEAR(tips.field()->x(), c.x, 1e-9) << c.px << "," << c.py;
        EXPECT_NEAR(tips.field()->y(), c.y, 1e-9) << c.px << "," << c.py;
    }
    // The vertical gap is read anew at each placement: 100 + 10 = 110.
    tips.range = 10;
    pointer(300, 100);
    tips.resetPosition();
    EXPECT_NEAR(tips.field()->y(), 110, 1e-9);

    // A box wider than the stage starts at 0.
    auto narrow = canvas::NativeStage::create(20, 480);
    // Here 20 minus the box width is negative, so the left limit has to win over the right one.
    toolTips wide(narrow, true);
    wide.setToolTips("a rather long tool tip");
    wide.resetPosition();
    EXPECT_DOUBLE_EQ(wide.field()->x(), 0);
}

TEST_F(ToolTipsTest, EasesFromWhereItWasHidden) {
    toolTips tips(stage, true);
    pointer(100, 100);
    tips.setToolTips("tip");
    EXPECT_TRUE(tips.shown());
    EXPECT_DOUBLE_EQ(tips.field()->x(), 100);  // first shown at the pointer
    EXPECT_DOUBLE_EQ(tips.field()->y(), 100);
    const double bw = tips.field()->width();
    stage->enterFrame(16);
    // A frame covers a quarter of the remaining way: y goes from 100 towards 150 and reaches
    // 112.5.
    EXPECT_NEAR(tips.field()->x(), 100 + (100 - bw / 2 - 100) / 4, 1e-9);
    EXPECT_NEAR(tips.field()->y(), 100 + 50.0 / 4, 1e-9);
    for (int i = 0; i < 60; ++i) stage->enterFrame(16);
    EXPECT_NEAR(tips.field()->y(), 150, 1e-3);

    tips.delToolTips();
    EXPECT_FALSE(tips.shown());
    EXPECT_FALSE(tips.easing());
    EXPECT_EQ(stage->numChildren(), 0);
    // The pointer moves while the box is hidden, so the next show can tell the old place from the
    // new pointer position.
    pointer(400, 50);
    stage->enterFrame(16);
    const double hiddenX = tips.field()->x(), hiddenY = tips.field()->y();
    EXPECT_NEAR(hiddenY, 150, 1e-3);  // no easing while hidden

    tips.setToolTips("again");
    EXPECT_DOUBLE_EQ(tips.field()->x(), hiddenX);
    EXPECT_DOUBLE_EQ(tips.field()->y(), hiddenY);
    stage->enterFrame(16);
    // The new target is 50 + 50 = 100, so the first step goes from about 150 to 137.5.
    EXPECT_NEAR(tips.field()->y(), hiddenY + (100 - hiddenY) / 4, 1e-9);
    // A further text while shown keeps one box and one easing.
    tips.setToolTips("third");
    EXPECT_EQ(stage->numChildren(), 1);
}

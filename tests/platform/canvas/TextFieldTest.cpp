/*
 * Exercises text fields, layouts, filters and the rasteriser by measuring text and counting inked
 * pixels. A field is configured, given its text, drawn with its own origin as the image's corner,
 * and then judged by its reported sizes or by the alpha and colour of the pixels. Many checks
 * compare two fields that differ in one setting, and others use loose lower bounds, so exact glyph
 * shapes do not matter. Where fixed sizes appear, they rest on the box being 4 larger than its
 * text in both directions.
 */
#include "platform/canvas/TextField.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/canvas/GlowFilter.h"
#include "platform/canvas/Rasterizer.h"
#include "platform/canvas/TextLayout.h"
#include "platform/canvas/TextStyle.h"

using namespace platform::canvas;
using platform::core::Image;

namespace {

// Pixels with any alpha.
int coverage(const Image& img) {
    int n = 0;
    // Alpha is the top byte of a pixel, above red, green and blue, so 0xFF808080 counts as one and
    // 0x00FFFFFF as none.
    for (auto p : img.pixels) n += (p >> 24) != 0 ? 1 : 0;
    return n;
}

// Builds a white, single-format field whose box grows with its text, so callers need no width. The
// format is set before the text, so the text is laid out with that face and size.
std::shared_ptr<TextField> field(const std::string& face, double size, const std::string& text) {
    auto tf = std::make_shared<TextField>();
    tf->setDefaultTextFormat(TextFormat(face, size, 0xFFFFFF));
    tf->setAutoSize(TextFieldAutoSize::LEFT);
    tf->setText(text);
    return tf;
}

}  // namespace

TEST(TextFieldTest, LatinAndJapaneseRenderWithCoverage) {
    struct Case {
        const char* face;
        const char* text;
    } cases[] = {{"_arial", "Play More Games!"},
                 {"Verdana", "Please Wait..."},
                 {"_ゴシック", "こちらのゲームもおすすめ！"},
                 {"_arial", "キャンセル"},
                 {"sans", "混在 mixed"}};
    for (const auto& c : cases) {
        auto tf = field(c.face, 16, c.text);
        // A floor, not an exact size: five full-width characters at size 16 come to about 80,
        // while text whose glyphs are missing and take no room would fall below 40.
        EXPECT_GT(tf->textWidth(), 40) << c.text;
        const Image img = Rasterizer::fromOrigin(*tf);
        EXPECT_GT(coverage(img), 60) << c.face << " " << c.text;
    }
}

TEST(TextFieldTest, MeasuringAndAutoSize) {
    auto short1 = field("_arial", 14, "ab");
    auto long1 = field("_arial", 14, "abababab");
    // Four times the letters should give about four times the width; asking for more than three
    // leaves room for rounding.
    EXPECT_GT(long1->textWidth(), 3 * short1->textWidth());
    // The auto-sized box exceeds its text by a fixed 4 in width and in height, which is why a box
    // of 100 leaves 96 for text in the wrapping test.
    EXPECT_DOUBLE_EQ(long1->width(), long1->textWidth() + 4);
    EXPECT_DOUBLE_EQ(long1->height(), long1->textHeight() + 4);
    auto big = field("_arial", 28, "ab");
    EXPECT_GT(big->textHeight(), 1.7 * short1->textHeight());
    EXPECT_EQ(long1->numLines(), 1);

    auto two = field("_arial", 14, "ab\ncd");
    EXPECT_EQ(two->numLines(), 2);
    // Line feeds are stored as carriage returns, so code that compares text() with what it passed
    // in must expect "\r".
    EXPECT_EQ(two->text(), "ab\rcd");
    EXPECT_GT(two->textHeight(), 1.8 * short1->textHeight());

    // Leading adds space between lines only.
    auto led = std::make_shared<TextField>();
    TextFormat f("_arial", 14, 0);
    f.leading = 6;
    led->setDefaultTextFormat(f);
    led->setAutoSize(TextFieldAutoSize::LEFT);
    led->setText("ab\ncd");
    // Two lines have one gap, so a leading of 6 adds 6 in all. A result of 12 would mean that it
    // was also added after the last line.
    EXPECT_NEAR(led->textHeight(), two->textHeight() + 6, 0.01);
}

TEST(TextFieldTest, WordWrapFollowsTheWidth) {
    auto tf = std::make_shared<TextField>();
    tf->setDefaultTextFormat(TextFormat("_arial", 14, 0));
    tf->setMultiline(true);
    tf->setWordWrap(true);
    tf->setAutoSize(TextFieldAutoSize::LEFT);
    tf->setText("the quick brown fox jumps over the lazy dog again and again");
    // The width is set after the text, so this and the later setWidth(100) both have to break the
    // lines again for the counts below to hold.
    tf->setWidth(280);
    const double oneWide = tf->height();
    const int lines280 = tf->numLines();
    tf->setWidth(100);
    // With word wrap on, auto-sizing leaves the width as it was set and lets the height alone
    // follow the number of lines.
    EXPECT_DOUBLE_EQ(tf->width(), 100);
    EXPECT_GT(tf->numLines(), lines280);
    EXPECT_GT(tf->height(), oneWide);
    // A box of 100 less the fixed 4 leaves 96, with half a pixel of tolerance.
    EXPECT_LE(tf->textWidth(), 96.5);
}

// A word longer than its line (a part of an address) is broken where the line is full, as the
// runtime breaks it: no hyphen is added, which would take the room of a letter.
TEST(TextFieldTest, ALongWordBreaksWhereTheLineIsFullWithoutAHyphen) {
    const TextFormat f("Verdana", 10, 0);
    const std::string word = "mobileidtambriskjimugamerankmobileidtambriskjimugamerank";
    for (const double width : {60.0, 90.0, 140.0}) {
        SCOPED_TRACE(width);
        const auto lines = TextLayout(HtmlText::plain(word, f), f, width).lineTexts();
        ASSERT_GT(lines.size(), 1u);
        std::string joined;
        for (const auto& l : lines) joined += l;
        // The pieces put together must give the word back exactly, which rules out an added hyphen
        // as well as a lost or doubled letter.
        EXPECT_EQ(joined, word);
        std::size_t at = 0;
        // The last line is left out because it may end short. For the others, `at` is the offset
        // in the word where the next line starts; the word is plain ASCII, so bytes and letters
        // agree.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            at += lines[i].size();
            const std::string more = lines[i] + word.substr(at, 1);
            // The line plus the next letter, laid out with width 0 so that it is not wrapped, has
            // to be wider than the limit. Otherwise the break came too early.
            EXPECT_GT(TextLayout(HtmlText::plain(more, f), f, 0).textWidth(), width) << lines[i] << " is not full";
        }
    }
}

TEST(TextFieldTest, AutoSizeAnchors) {
    auto centred = field("_arial", 14, "x");
    centred->setAutoSize(TextFieldAutoSize::CENTER);
    centred->setX(100);
    const double w0 = centred->width();
    centred->setText("a much longer caption");
    // The middle stays put while x moves. If the box grew from 12 to 112, x would go from 100 to
    // 50 and the middle would stay at 106.
    EXPECT_NEAR(centred->x() + centred->width() / 2, 100 + w0 / 2, 1e-9);
    auto right = field("_arial", 14, "x");
    right->setAutoSize(TextFieldAutoSize::RIGHT);
    right->setX(50);
    const double r0 = right->x() + right->width();
    right->setText("wider text");
    // Here the right edge is the fixed point, so x falls by as much as the width grows.
    EXPECT_NEAR(right->x() + right->width(), r0, 1e-9);
}

TEST(TextFieldTest, MarginsWidenTheBoxAndMoveTheInk) {
    auto plain = field("_arial", 14, "margin");
    auto kept = field("_arial", 14, "");
    TextFormat f("_arial", 14, 0xFFFFFF);
    f.leftMargin = 10;
    f.rightMargin = 5;
    // The margins belong to the default format, so it is replaced before the real text is set; the
    // field starts empty for that reason.
    kept->setDefaultTextFormat(f);
    kept->setText("margin");
    // The two margins, 10 and 5, add to the box on top of the text and its fixed 4.
    EXPECT_NEAR(kept->width(), plain->width() + 15, 1e-9);
    const Image img = Rasterizer::fromOrigin(*kept);
    int leftInk = 0;
    // The left margin of 10 and the box's own inset put the first glyph past column 10, so columns
    // 0 to 10 have to be clear over the full height.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < 11; ++x) leftInk += img.at(x, y) >> 24 ? 1 : 0;
    EXPECT_EQ(leftInk, 0);
    EXPECT_GT(coverage(img), 0);

    // Wrapped text keeps the margins inside the box's width.
    auto wrapped = std::make_shared<TextField>();
    wrapped->setDefaultTextFormat(f);
    wrapped->setMultiline(true);
    wrapped->setWordWrap(true);
    wrapped->setAutoSize(TextFieldAutoSize::LEFT);
    wrapped->setWidth(100);
    wrapped->setText("the quick brown fox jumps over the lazy dog");
    EXPECT_LE(wrapped->textWidth(), 96.5);
}

TEST(TextFieldTest, ParagraphAlignment) {
    auto tf = std::make_shared<TextField>();
    tf->setDefaultTextFormat(TextFormat("_arial", 20, 0xFFFFFF));
    tf->setMultiline(true);
    tf->setAutoSize(TextFieldAutoSize::LEFT);
    // Without word wrap the box takes the width of its widest line. The second paragraph therefore
    // gives the single "i" the room in which it can be centred.
    tf->setHtmlText("<p align=\"center\">i</p><p>a much wider line</p>");
    const Image img = Rasterizer::fromOrigin(*tf);
    // The short centred line has its ink near the middle, none at the left.
    int leftInk = 0, midInk = 0;
    // Rows 2 to 21 cover the first line at size 20, so ink from the wide second paragraph, which
    // starts at the left, does not spoil the count.
    for (int y = 2; y < 22; ++y) {
        for (int x = 0; x < 15; ++x) leftInk += img.at(x, y) >> 24 ? 1 : 0;
        for (int x = img.width / 2 - 6; x < img.width / 2 + 6; ++x) midInk += img.at(x, y) >> 24 ? 1 : 0;
    }
    EXPECT_EQ(leftInk, 0);
    EXPECT_GT(midInk, 5);
}

TEST(TextFieldTest, GlowSpreadsBeyondTheGlyphs) {
    auto plain = field("_arial", 30, "I");
    plain->setWidth(60);
    // With auto-size off the width stays at 60, so both images have the same size and their pixels
    // can be compared index by index.
    plain->setAutoSize(TextFieldAutoSize::NONE);
    plain->setWidth(60);
    auto glowing = field("_arial", 30, "I");
    glowing->setAutoSize(TextFieldAutoSize::NONE);
    glowing->setWidth(60);
    glowing->setFilters({std::make_shared<GlowFilter>(0x2D4FAF, 1, 10, 10)});
    const Image a = Rasterizer::fromOrigin(*plain);
    const Image b = Rasterizer::fromOrigin(*glowing);
    ASSERT_EQ(a.width, b.width);
    EXPECT_GT(coverage(b), coverage(a) + 50);
    // Where the plain text is clear the glow shows its own colour; the glyph stays white.
    bool glowColour = false;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if ((a.pixels[i] >> 24) == 0 && (b.pixels[i] >> 24) > 40) {
            // Faint pixels with an alpha of 40 or less are passed over, and each channel may be
            // off by 2 for rounding. One pixel that matches 0x2D4FAF is enough.
            const auto p = b.pixels[i];
            glowColour = glowColour || (std::abs(static_cast<int>((p >> 16) & 0xff) - 0x2D) <= 2 &&
                                        std::abs(static_cast<int>((p >> 8) & 0xff) - 0x4F) <= 2 &&
                                        std::abs(static_cast<int>(p & 0xff) - 0xAF) <= 2);
        }
    EXPECT_TRUE(glowColour);
    // The filter was copied in: changing ours afterwards changes nothing.
    auto f = std::make_shared<GlowFilter>(0xFF0000);
    glowing->setFilters({f});
    f->color = 0x00FF00;
    EXPECT_EQ(std::static_pointer_cast<GlowFilter>(glowing->filters()[0])->color, 0xFF0000u);
}

TEST(TextFieldTest, KnockoutLeavesOnlyTheGlow) {
    auto tf = field("_arial", 30, "I");
    // The last argument turns on the knockout, which removes the glyph and keeps the glow around
    // it.
    tf->setFilters({std::make_shared<GlowFilter>(0xFF0000, 1, 6, 6, 2, 1, false, true)});
    const Image img = Rasterizer::fromOrigin(*tf);
    for (auto p : img.pixels) {
        if (p >> 24) {
            // Pure red has no green while the white text has full green, so any green in a visible
            // pixel would be a remnant of the glyph.
            ASSERT_EQ(p & 0x00FF00, 0u) << std::hex << p;  // no white glyph left
        }
    }
}

TEST(TextFieldTest, InputFieldTypingRespectsMaxChars) {
    TextField tf;
    tf.setType(TextFieldType::INPUT);
    tf.maxChars = 4;
    tf.setText("ab");
    // Two of the five typed characters fit under the limit of 4 and the rest are dropped. The
    // result is true if something was inserted, so the next call, on a full field, gives false.
    EXPECT_TRUE(tf.typeText("名前xyz"));
    EXPECT_EQ(tf.text(), "ab名前");
    EXPECT_FALSE(tf.typeText("q"));
    EXPECT_TRUE(tf.deleteBackward());
    EXPECT_EQ(tf.text(), "ab名");
    // Length, limit and deletion count characters, not bytes: "ab名" is 3 long though it takes five
    // bytes in UTF-8.
    EXPECT_EQ(tf.length(), 3);
}

TEST(TextFieldTest, RasterizeTextPlacesTextInTheBox) {
    TextStyle style;
    style.fontName = "Verdana";
    style.fontSize = 20;
    style.color = 0xFFFFFF;
    // The last argument is a scale: a box of 200 by 24 drawn at 2 gives an image of 400 by 48.
    const Image img = rasterizeText(style, "Please Wait...", 200, 24, 2);
    ASSERT_EQ(img.width, 400);
    ASSERT_EQ(img.height, 48);
    EXPECT_GT(coverage(img), 300);
    // Centred: the first and last columns are clear.
    for (int y = 0; y < img.height; ++y) {
        EXPECT_EQ(img.at(0, y) >> 24, 0u);
        EXPECT_EQ(img.at(img.width - 1, y) >> 24, 0u);
    }
    style.hAlign = "left";
    const Image left = rasterizeText(style, "Please Wait...", 200, 24, 1);
    // Starting at the image's width makes an image without ink fail the check below instead of
    // passing with 0.
    int firstInk = left.width;
    for (int y = 0; y < left.height; ++y)
        for (int x = 0; x < left.width; ++x)
            if (left.at(x, y) >> 24) firstInk = std::min(firstInk, x);
    EXPECT_LT(firstInk, 6);
    TextStyle jp = style;
    jp.fontName = "_ゴシック";
    EXPECT_GT(coverage(rasterizeText(jp, "しばらくお待ちください", 300, 30, 1)), 200);
}

TEST(TextFieldTest, PositionDoesNotMoveTheRasterisedText) {
    auto at0 = field("_ゴシック", 14, "名前 name");
    auto at40 = field("_ゴシック", 14, "名前 name");
    at40->setX(40);
    // The whole pixel vectors are compared, so a shift of even one column caused by x would show.
    EXPECT_EQ(Rasterizer::fromOrigin(*at0).pixels, Rasterizer::fromOrigin(*at40).pixels);
}

TEST(TextFieldTest, BackgroundAndBorder) {
    auto tf = std::make_shared<TextField>();
    tf->setWidth(40);
    tf->setHeight(20);
    tf->background = true;
    tf->backgroundColor = 0xFFFFFF;
    tf->border = true;
    tf->borderColor = 0x808080;
    const Image img = Rasterizer::fromOrigin(*tf);
    // The border lies inside the set size: a width of 40 puts it on columns 0 and 39. The 24-bit
    // colours come out fully opaque, with 0xFF as alpha.
    EXPECT_EQ(img.at(0, 10), 0xFF808080u);
    EXPECT_EQ(img.at(39, 10), 0xFF808080u);
    EXPECT_EQ(img.at(20, 10), 0xFFFFFFFFu);
}

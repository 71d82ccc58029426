/*
 * Parses HTML-like markup into runs of text, each with its own format, and checks both parts. The
 * table joins the runs back into plain text to test breaks, entities and broken tags. The other
 * tests read the runs one by one to see which attributes apply and when they end.
 */
#include "platform/canvas/HtmlText.h"

#include <gtest/gtest.h>

using namespace platform::canvas;

namespace {

struct HtmlCase {
    const char* html;
    const char* text;  // paragraphs end with "\r"
};

// The format that text has outside any tag, and to which it returns when a tag closes.
TextFormat base() { return TextFormat("_ゴシック", 14, 0x000000); }

}  // namespace

TEST(HtmlTextTest, TextAndLineBreaks) {
    const HtmlCase cases[] = {
        {"plain", "plain"},
        {"a<br>b", "a\rb"},
        {"a<BR/>b", "a\rb"},
        {"a\nb", "a\rb"},
        {"a\r\nb", "a\rb"},
        {"&lt;b&gt; &amp; &quot;x&quot; &apos;", "<b> & \"x\" '"},
        {"&#65;&#x42;", "AB"},
        {"&unknown; & x", "&unknown; & x"},
        {"<p>a</p><p>b</p>", "a\rb"},
        {"<p>a</p>", "a"},
        {"x<p>a", "x\ra"},
        // Unclosed paragraphs joined by two breaks: one empty line between them.
        {"<p align=\"center\"><font size=\"20\">head</font><br><br><p align=\"center\">name", "head\r\rname"},
        {"<span>kept</span> <unknown a=1>too</unknown>", "kept too"},
        {"</b>stray close", "stray close"},
        {"cut <b", "cut "},
        {"", ""},
    };
    // Printing the markup on failure tells which row went wrong.
    for (const auto& c : cases) EXPECT_EQ(HtmlText::textOf(HtmlText::parse(c.html, base())), c.text) << c.html;
}

TEST(HtmlTextTest, Formats) {
    // A run ends where the format changes, so A and B are separate although one font tag holds
    // both.
    auto runs = HtmlText::parse(
        "<p align='center'><font face=\"_arial\" size=\"20\" color=\"#FF8000\">A<b>B</b></font>C</p>"
        "<font size=\"+2\">D</font><textformat leading=\"8\">E</textformat>",
        base());
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "A");
    EXPECT_EQ(runs[0].format.font, "_arial");
    EXPECT_EQ(runs[0].format.size, 20);
    EXPECT_EQ(runs[0].format.color, 0xFF8000u);
    EXPECT_EQ(runs[0].format.align, "center");
    EXPECT_EQ(runs[0].format.bold, false);
    EXPECT_EQ(runs[1].text, "B");
    EXPECT_EQ(runs[1].format.bold, true);
    EXPECT_EQ(runs[1].format.size, 20);
    // C is past the closing font tag but still in the paragraph: font and size are back to the
    // base, the centring stays.
    EXPECT_EQ(runs[2].text, "C");
    EXPECT_EQ(runs[2].format.font, "_ゴシック");
    EXPECT_EQ(runs[2].format.size, 14);
    EXPECT_EQ(runs[2].format.align, "center");
    // The break after the closed paragraph leads the next run, and is held as a newline here where
    // textOf gives a carriage return.
    EXPECT_EQ(runs[3].text, "\nD");
    // A signed size is relative to the surrounding one: 14 + 2.
    EXPECT_EQ(runs[3].format.size, 16);
    EXPECT_EQ(runs[3].format.align, "left");
    EXPECT_EQ(runs[4].text, "E");
    EXPECT_EQ(runs[4].format.leading, 8);
}

TEST(HtmlTextTest, BadAttributesKeepTheFormat) {
    auto runs = HtmlText::parse("<font color=\"nope\" size=\"big\">x</font>", base());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].format.color, 0u);
    // A size that is not a number is ignored, and its text is still kept.
    EXPECT_EQ(runs[0].format.size, 14);
}

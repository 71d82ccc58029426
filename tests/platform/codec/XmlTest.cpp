/*
 * Checks parsing, element lookup and escaping of XML. A parse gives a document, its root gives
 * element handles, and lookups on those give further handles, texts or optional attributes. White
 * space handling depends on a process-wide switch unless a mode is passed to the parse, so tests
 * that change the switch hold a guard that restores it. Lookups that find nothing give empty
 * handles, whereas malformed text is an error.
 */
#include "platform/codec/Xml.h"

#include <gtest/gtest.h>

using namespace platform::codec;

namespace {

// Puts the process-wide switch back after a test.
struct SwitchGuard {
    // The value is read when the guard is created, so the guard has to be declared before the
    // first change of the switch.
    bool saved = Xml::keepWhiteSpace();
    ~SwitchGuard() { Xml::setKeepWhiteSpace(saved); }
};

}  // namespace

TEST(XmlTest, WhiteSpaceSwitchTrimsBeforeAndKeepsAfter) {
    SwitchGuard guard;
    const char* doc =
        "<r><a>  padded  </a><b>   </b><c>x<!--k-->y</c><d>\n two\twords \n</d>"
        "<e> <![CDATA[ raw ]]> </e></r>";
    // Trimming removes the blanks around a text but not those inside it, such as the tab in "d".
    // Blanks within CDATA count as content: "e" gives " raw " when trimmed and has one more space
    // at each end when kept.
    const struct {
        bool keep;
        const char* a;
        const char* b;
        const char* c;
        const char* d;
        const char* e;
    } cases[] = {
        {false, "padded", "", "xy", "two\twords", " raw "},
        {true, "  padded  ", "   ", "xy", "\n two\twords \n", "  raw  "},
    };
    for (const auto& c : cases) {
        // Set before the parse, which takes place anew for each case.
        Xml::setKeepWhiteSpace(c.keep);
        const XmlElement r = Xml::parse(doc).root();
        EXPECT_EQ(r.childText("a"), c.a) << c.keep;
        EXPECT_EQ(r.childText("b"), c.b) << c.keep;
        EXPECT_EQ(r.childText("c"), c.c) << c.keep;
        EXPECT_EQ(r.childText("d"), c.d) << c.keep;
        EXPECT_EQ(r.childText("e"), c.e) << c.keep;
    }
    // The explicit mode ignores the switch.
    Xml::setKeepWhiteSpace(false);
    EXPECT_EQ(Xml::parse("<a> x </a>", Xml::WhiteSpace::Keep).root().text(), " x ");
}

TEST(XmlTest, ElementsAttributesAndMissingParts) {
    const auto doc = Xml::parse(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Game><Scene><Version>101</Version>"
        "<Command Type=\"4\" Mute=\"TRUE\"><Caption>GAME OVER</Caption></Command>"
        "<Command Type=\"11\"/></Scene><Setting/></Game>");
    const XmlElement root = doc.root();
    EXPECT_EQ(root.name(), "Game");
    const XmlElement scene = root.child("Scene");
    EXPECT_EQ(scene.childText("Version"), "101");
    const auto commands = scene.children("Command");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].attribute("Type"), "4");
    EXPECT_EQ(commands[0].attribute("Mute"), "TRUE");
    EXPECT_FALSE(commands[0].attribute("mute"));  // names match exactly
    EXPECT_FALSE(commands[1].hasAttribute("Mute"));
    EXPECT_EQ(commands[0].childText("Caption"), "GAME OVER");
    // Without a name, children() returns the elements of all names: one Version and two Commands.
    EXPECT_EQ(scene.children().size(), 3u);
    EXPECT_TRUE(root.hasChild("Setting"));
    EXPECT_FALSE(root.hasChild("setting"));
    // A missing element is an empty handle all the way down.
    const XmlElement none = root.child("Nothing").child("Deeper");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.text(), "");
    EXPECT_EQ(none.name(), "");
    // A missing attribute has no value at all, so it differs from one that is present but empty,
    // while a missing text is simply "".
    EXPECT_FALSE(none.attribute("x"));
    EXPECT_TRUE(none.children().empty());
}

TEST(XmlTest, ElementsOutliveTheirDocument) {
    // Declared outside the block so that it outlives the document, which is destroyed at the
    // closing brace. The handle alone has to keep the parsed data alive.
    XmlElement score;
    {
        const auto doc = Xml::parse("<data><score code=\"c\">12</score></data>");
        score = doc.root().child("score");
    }
    EXPECT_EQ(score.text(), "12");
    EXPECT_EQ(score.attribute("code"), "c");
}

TEST(XmlTest, MalformedTextIsAnError) {
    // The cases include blank input, unclosed or crossed tags, two roots and an unquoted
    // attribute. parse() throws for each of them, and tryParse() gives an empty result instead.
    for (const char* bad : {"", "   ", "plain text", "<a>", "<a><b></a>", "<a/><b/>", "<a x=1/>", "<a></b>"}) {
        EXPECT_THROW(Xml::parse(bad), XmlError) << bad;
        EXPECT_FALSE(Xml::tryParse(bad)) << bad;
    }
    EXPECT_TRUE(Xml::tryParse("<a/>"));
}

TEST(XmlTest, EscapedTextSurvivesTheRoundTrip) {
    SwitchGuard guard;
    // Without this, the text with outer spaces would come back trimmed.
    Xml::setKeepWhiteSpace(true);
    const std::string texts[] = {
        "a < b && c > d",          "\"quoted\" and 'single'",  "  outer spaces  ",
        "line\nfeed\r\ncrlf\ttab", "bell\x07 esc\x1B del\x7F", "日本語 ～",
        "]]> <![CDATA[",           "&amp; stays literal",      "",
    };
    for (const std::string& t : texts) {
        // The same text goes into the content and into an attribute. XML reads a raw carriage
        // return as a line feed, and a raw tab or line feed in an attribute as a space, so these
        // need character references to come back unchanged.
        const std::string xml = Xml::element("data", t, {{"code", t}});
        const XmlElement e = Xml::parse(xml).root();
        EXPECT_EQ(e.text(), t) << xml;
        EXPECT_EQ(e.attribute("code"), t) << xml;
    }
    EXPECT_EQ(Xml::escape("<&>\"'\r"), "&lt;&amp;&gt;&quot;&apos;&#13;");
    // The length is given so that the zero byte reaches the function, which drops it; the invalid
    // byte below is replaced instead.
    EXPECT_EQ(Xml::escape(std::string_view("a\0b", 3)), "ab");
    EXPECT_EQ(Xml::escape("\xFF"), "\uFFFD");
}

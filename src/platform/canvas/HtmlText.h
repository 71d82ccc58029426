#pragma once

#include <string>
#include <vector>

#include "platform/canvas/TextFormat.h"

namespace platform::canvas {

// A stretch of text in one format; "\n" inside the text ends a paragraph.
struct TextRun {
    std::string text;
    TextFormat format;  // resolved: every field set
    bool operator==(const TextRun&) const = default;
};

// The HTML subset that text fields read: <p align>, <br>, <font face size color>, <b>,
// <i>, <u>, <textformat leading>, the entities &lt; &gt; &amp; &quot; &apos; &nbsp; and numeric
// ones; line feeds in the source are line breaks. Unknown tags are dropped and their content
// kept; a stray closing tag is ignored. Never throws.
class HtmlText {
public:
    static std::vector<TextRun> parse(const std::string& html, const TextFormat& base);
    // Plain text to runs: "\r\n", "\r" and "\n" are line breaks.
    static std::vector<TextRun> plain(const std::string& text, const TextFormat& base);
    // The runs' text as a text field gives it back: every line break becomes "\r".
    static std::string textOf(const std::vector<TextRun>& runs);
    // Escapes &, < and > so that plain text can stand in HTML.
    static std::string escape(const std::string& text);
};

}  // namespace platform::canvas

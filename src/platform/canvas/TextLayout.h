#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/ColorTransform.h"
#include "platform/canvas/HtmlText.h"

typedef struct _PangoLayout PangoLayout;

namespace platform::canvas {

// Text runs laid out with pango, one layout per paragraph so that each keeps its alignment.
// Measures in units (pixels at scale 1) with hinting off, so the layout is the same at every
// drawing scale.
class TextLayout {
public:
    // wrapWidth <= 0: no wrapping; alignment then places each paragraph in alignWidth.
    TextLayout(const std::vector<TextRun>& runs, const TextFormat& emptyFormat, double wrapWidth);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    [[nodiscard]] double textWidth() const { return _width; }
    [[nodiscard]] double textHeight() const { return _height; }
    [[nodiscard]] int numLines() const { return _lines; }
    // The text of each line as it is broken, paragraph after paragraph, without the spaces at
    // the line ends.
    [[nodiscard]] std::vector<std::string> lineTexts() const;
    // Width of the last line of the last paragraph.
    [[nodiscard]] double lastLineWidth() const;
    // One-line text (the first paragraph): the x of a caret before the character at a byte
    // index (the text's length: after the last), and the byte index of the character boundary
    // nearest to an x.
    [[nodiscard]] double caretX(std::size_t byteIndex) const;
    [[nodiscard]] std::size_t indexAtX(double x) const;
    // Where the word before a caret at a character (code point) index begins, or the word after
    // it ends, by the text's word boundaries; the ends of the text bound it.
    [[nodiscard]] static int wordEdge(const std::string& utf8, int charIndex, bool forward);
    // Draws with the top-left of the text block at (x, y); paragraphs are aligned in boxWidth.
    void render(cairo_t* cr, double x, double y, double boxWidth, const ColorTransform& ct) const;

private:
    struct Paragraph {
        PangoLayout* layout = nullptr;
        std::string align;
        double width = 0, height = 0, top = 0;  // width with the margins
        double leftMargin = 0;
        std::vector<TextRun> runs;
    };
    void build(Paragraph& p, const TextFormat& format, const ColorTransform* ct) const;

    std::vector<Paragraph> _paragraphs;
    double _wrap;
    double _width = 0, _height = 0;
    int _lines = 0;
};

}  // namespace platform::canvas

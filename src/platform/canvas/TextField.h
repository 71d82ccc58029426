#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/DisplayObject.h"
#include "platform/canvas/HtmlText.h"
#include "platform/canvas/TextFormat.h"

namespace platform::canvas {

class TextLayout;

struct TextFieldAutoSize {
    static constexpr const char* NONE = "none";
    static constexpr const char* LEFT = "left";
    static constexpr const char* CENTER = "center";
    static constexpr const char* RIGHT = "right";
};

struct TextFieldType {
    static constexpr const char* DYNAMIC = "dynamic";
    static constexpr const char* INPUT = "input";
};

// A raster text field: plain or HTML text in a box (default 100 x 100) with a gutter
// of 2 units around the text, drawn with pango. With autoSize the box follows the text: without
// word wrap both sides, anchored at the left, centre or right; with word wrap only the height.
class TextField : public DisplayObject {
public:
    static constexpr double GUTTER = 2;

    TextField();
    ~TextField() override;

    [[nodiscard]] std::string text() const;
    void setText(const std::string& text);
    void appendText(const std::string& text);
    // The getter gives back the HTML last set (or the plain text escaped).
    [[nodiscard]] const std::string& htmlText() const { return _html; }
    void setHtmlText(const std::string& html);
    [[nodiscard]] int length() const;

    [[nodiscard]] const TextFormat& defaultTextFormat() const { return _defaultFormat; }
    // Applies to text set afterwards.
    void setDefaultTextFormat(const TextFormat& f) {
        _defaultFormat = f;
        markChanged();
    }
    // Lays the format's set fields over the whole present text.
    void setTextFormat(const TextFormat& f);
    [[nodiscard]] TextFormat getTextFormat() const;
    void setTextColor(std::uint32_t rgb);

    [[nodiscard]] const std::string& autoSize() const { return _autoSize; }
    void setAutoSize(const std::string& mode);
    [[nodiscard]] bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool v);
    [[nodiscard]] bool multiline() const { return _multiline; }
    void setMultiline(bool v) {
        _multiline = v;
        markChanged();
    }
    bool selectable = true;
    bool embedFonts = false;
    [[nodiscard]] const std::string& type() const { return _type; }
    void setType(const std::string& t) { _type = t == TextFieldType::INPUT ? t : TextFieldType::DYNAMIC; }
    // Characters typed into an input field at most (0: no limit); set text is not cut.
    int maxChars = 0;

    // Set before the field is shown: a change of these alone does not mark the display list changed.
    bool border = false;
    std::uint32_t borderColor = 0x000000;
    bool background = false;
    std::uint32_t backgroundColor = 0xFFFFFF;

    [[nodiscard]] double textWidth() const;
    [[nodiscard]] double textHeight() const;
    [[nodiscard]] int numLines() const;

    [[nodiscard]] double width() const override { return _boxWidth * scaleX(); }
    [[nodiscard]] double height() const override { return _boxHeight * scaleY(); }
    void setWidth(double v) override;
    void setHeight(double v) override;

    // Editing an input field. Positions count characters (code points); the selection runs from
    // its anchor to the caret. Setting the text puts the caret after it.
    [[nodiscard]] int caretIndex() const { return _caret; }
    [[nodiscard]] int selectionBeginIndex() const { return std::min(_anchor, _caret); }
    [[nodiscard]] int selectionEndIndex() const { return std::max(_anchor, _caret); }
    // Anchor at begin, caret at end, both kept inside the text.
    void setSelection(int begin, int end);
    // The caret to an index; extending keeps the anchor, so the selection grows or shrinks.
    void moveCaret(int index, bool extend);
    // The index where the word before the caret begins, or the word after it ends.
    [[nodiscard]] int wordEdge(bool forward) const;
    [[nodiscard]] std::string selectedText() const;
    // Typing (or pasting) replaces the selection and respects maxChars; each line break (CR, LF
    // or CR LF) and tab becomes one space. Each returns whether the text changed.
    bool typeText(const std::string& utf8);
    bool deleteBackward();
    bool deleteForward();
    // The caret to the character boundary nearest to an x of the field's own space.
    void placeCaretAt(double localX, bool extend = false);
    // How far a one-line field's text is scrolled left to keep the caret in view, in units.
    [[nodiscard]] double scrollH() const { return _scrollH; }

    [[nodiscard]] bool hitTestContent(double x, double y) const override;
    [[nodiscard]] bool interactive() const override { return true; }

protected:
    [[nodiscard]] Rectangle contentBounds() const override { return {0, 0, _boxWidth, _boxHeight}; }
    void renderContent(cairo_t* cr, const ColorTransform& ct) const override;

private:
    void relayout();
    void replaceSelection(const std::string& utf8);
    void keepCaretInView();
    [[nodiscard]] bool scrolls() const;
    [[nodiscard]] bool hasFocus() const;
    [[nodiscard]] const TextLayout& layout() const;

    std::vector<TextRun> _runs;
    std::string _html;
    TextFormat _defaultFormat;
    std::string _autoSize = TextFieldAutoSize::NONE;
    std::string _type = TextFieldType::DYNAMIC;
    bool _wordWrap = false;
    bool _multiline = false;
    double _boxWidth = 100, _boxHeight = 100;
    int _caret = 0, _anchor = 0;
    double _scrollH = 0;
    mutable std::unique_ptr<TextLayout> _layout;
};

}  // namespace platform::canvas

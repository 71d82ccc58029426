/*
 * Keeps a field's text as formatted runs, lays it out on demand and paints it with its selection
 * and caret. Changes of text, applied format, wrapping or box size made here pass through
 * relayout, which drops the cached layout, clamps the caret, refits an auto-sized box and scrolls
 * the caret into view. Typing and deleting meet in replaceSelection. Caret and anchor count code
 * points while the layout works in byte offsets, so codePoints and byteOffset convert between the
 * two.
 */
#include "platform/canvas/TextField.h"

#include <algorithm>

#include "platform/canvas/NativeStage.h"
#include "platform/canvas/TextLayout.h"

namespace platform::canvas {

namespace {

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so a two-byte letter counts
// once.
std::size_t codePoints(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first n code points of s.
std::string headOf(const std::string& s, std::size_t n) {
    std::size_t i = 0, seen = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stops at the first byte of the code point after the last one kept, so a character is
            // never split.
            if (seen == n) break;
            ++seen;
        }
    }
    return s.substr(0, i);
}

// The byte offset of code point n of s (its size past the end).
std::size_t byteOffset(const std::string& s, int n) {
    std::size_t i = 0;
    for (int seen = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == n) return i;
            ++seen;
        }
    }
    return s.size();
}

}  // namespace

TextField::TextField() = default;
TextField::~TextField() = default;

std::string TextField::text() const { return HtmlText::textOf(_runs); }

void TextField::setText(const std::string& text) {
    DisplayObject::markChanged();
    _runs = HtmlText::plain(text, _defaultFormat);
    _html = HtmlText::escape(text);
    relayout();
    // relayout has only clamped the old caret; moving it to the end needs a second scroll into
    // view.
    _caret = _anchor = length();
    keepCaretInView();
}

void TextField::appendText(const std::string& text) {
    DisplayObject::markChanged();
    // Added text carries on in the format of the last run, and runs of equal format are joined
    // rather than piled up.
    auto more = HtmlText::plain(text, _runs.empty() ? _defaultFormat : _runs.back().format);
    for (auto& r : more) {
        if (!_runs.empty() && _runs.back().format == r.format)
            _runs.back().text += r.text;
        else
            _runs.push_back(std::move(r));
    }
    _html += HtmlText::escape(text);
    relayout();
}

void TextField::setHtmlText(const std::string& html) {
    DisplayObject::markChanged();
    _runs = HtmlText::parse(html, _defaultFormat);
    _html = html;
    relayout();
}

int TextField::length() const { return static_cast<int>(codePoints(HtmlText::textOf(_runs))); }

void TextField::setTextFormat(const TextFormat& f) {
    DisplayObject::markChanged();
    for (auto& r : _runs) r.format.merge(f);
    relayout();
}

TextFormat TextField::getTextFormat() const { return _runs.empty() ? _defaultFormat.resolved() : _runs.front().format; }

void TextField::setTextColor(std::uint32_t rgb) {
    DisplayObject::markChanged();
    // The default format is changed as well as the present runs, so text set later has the colour
    // too.
    _defaultFormat.color = rgb & 0xFFFFFF;
    TextFormat f;
    f.color = rgb & 0xFFFFFF;
    setTextFormat(f);
}

void TextField::setAutoSize(const std::string& mode) {
    DisplayObject::markChanged();
    _autoSize = (mode == TextFieldAutoSize::LEFT || mode == TextFieldAutoSize::CENTER ||
                 mode == TextFieldAutoSize::RIGHT)
                    ? mode
                    : TextFieldAutoSize::NONE;
    relayout();
}

void TextField::setWordWrap(bool v) {
    DisplayObject::markChanged();
    _wordWrap = v;
    relayout();
}

void TextField::setWidth(double v) {
    DisplayObject::markChanged();
    // The width comes in the parent's units and the box is kept unscaled: 200 at scaleX 2 stores
    // 100. A scale of 0 counts as 1 to avoid dividing by it.
    _boxWidth = std::max(0.0, v / (scaleX() != 0 ? scaleX() : 1));
    relayout();
}

void TextField::setHeight(double v) {
    DisplayObject::markChanged();
    _boxHeight = std::max(0.0, v / (scaleY() != 0 ? scaleY() : 1));
    relayout();
}

const TextLayout& TextField::layout() const {
    // Built on first use after relayout has dropped it. Without word wrap the width passed is 0;
    // with it, the box less both gutters, but at least 1.
    if (!_layout)
        _layout = std::make_unique<TextLayout>(_runs, _defaultFormat,
                                               _wordWrap ? std::max(1.0, _boxWidth - 2 * GUTTER) : 0.0);
    return *_layout;
}

double TextField::textWidth() const { return layout().textWidth(); }
double TextField::textHeight() const { return layout().textHeight(); }
int TextField::numLines() const { return layout().numLines(); }

void TextField::relayout() {
    DisplayObject::markChanged();
    // The old layout has to go before anything below asks for one, or the box and the scroll would
    // be measured from the former text.
    _layout.reset();
    const int n = length();
    _caret = std::clamp(_caret, 0, n);
    _anchor = std::clamp(_anchor, 0, n);
    if (_autoSize != TextFieldAutoSize::NONE) {
        const TextLayout& l = layout();
        _boxHeight = l.textHeight() + 2 * GUTTER;
        if (!_wordWrap) {
            const double w = l.textWidth() + 2 * GUTTER;
            // The growth is in the parent's units, as x is. A box shrinking from 100 to 60 at
            // scale 1 grows by -40: a centred field moves 20 to the right, a right-aligned one 40,
            // so the centre or right edge stays put.
            const double grow = (w - _boxWidth) * scaleX();
            if (_autoSize == TextFieldAutoSize::CENTER)
                setX(x() - grow / 2);
            else if (_autoSize == TextFieldAutoSize::RIGHT)
                setX(x() - grow);
            _boxWidth = w;
        }
    }
    // A new width or font moves the caret's place in the text.
    keepCaretInView();
}

void TextField::setSelection(int begin, int end) {
    const int n = length();
    const int anchor = _anchor, caret = _caret;
    const double scroll = _scrollH;
    _anchor = std::clamp(begin, 0, n);
    _caret = std::clamp(end, 0, n);
    keepCaretInView();
    // The caret and the highlight are drawn: a move alone is a change of the picture.
    if (_anchor != anchor || _caret != caret || _scrollH != scroll) DisplayObject::markChanged();
}

void TextField::moveCaret(int index, bool extend) { setSelection(extend ? _anchor : index, index); }

int TextField::wordEdge(bool forward) const {
    return std::clamp(TextLayout::wordEdge(text(), _caret, forward), 0, length());
}

std::string TextField::selectedText() const {
    const std::string t = text();
    const std::size_t b = byteOffset(t, selectionBeginIndex());
    return t.substr(b, byteOffset(t, selectionEndIndex()) - b);
}

void TextField::replaceSelection(const std::string& utf8) {
    const std::string t = text();
    const int begin = selectionBeginIndex();
    // Both offsets are taken from the text before the change; they are bytes, while the selection
    // counts code points.
    const std::size_t b = byteOffset(t, begin), e = byteOffset(t, selectionEndIndex());
    const std::string next = t.substr(0, b) + utf8 + t.substr(e);
    // An edited field is plain text in the format it had.
    const TextFormat format = _runs.empty() ? _defaultFormat : _runs.front().format;
    if (next.empty())
        _runs.clear();
    else
        _runs = HtmlText::plain(next, format);
    _html = HtmlText::escape(next);
    // Set before relayout, which clamps against the new text. Typing X over "bc" in "abcd" gives
    // "aXd" with the caret at 1 + 1 = 2.
    _caret = _anchor = begin + static_cast<int>(codePoints(utf8));
    relayout();
    keepCaretInView();
}

bool TextField::typeText(const std::string& utf8) {
    std::string add;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;  // one break, one space
        add += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
    }
    if (maxChars > 0) {
        // Selected characters will be replaced, so they do not use up the limit: with maxChars 5,
        // a length of 5 and 2 selected, 3 are kept and 2 may be typed. Text already over the limit
        // leaves room 0; the check also keeps the unsigned subtraction from wrapping.
        const std::size_t kept = static_cast<std::size_t>(length() - (selectionEndIndex() - selectionBeginIndex()));
        const std::size_t room = kept >= static_cast<std::size_t>(maxChars) ? 0 : maxChars - kept;
        add = headOf(add, room);
    }
    // Nothing left to insert leaves the selection as it is, instead of deleting it.
    if (add.empty()) return false;
    replaceSelection(add);
    return true;
}

bool TextField::deleteBackward() {
    if (_anchor == _caret) {
        if (_caret == 0) return false;
        // With no selection, the character before the caret is selected first, so one replacement
        // serves both cases.
        _anchor = _caret - 1;
    }
    replaceSelection("");
    return true;
}

bool TextField::deleteForward() {
    if (_anchor == _caret) {
        if (_caret >= length()) return false;
        _anchor = _caret + 1;
    }
    replaceSelection("");
    return true;
}

void TextField::placeCaretAt(double localX, bool extend) {
    const std::string t = text();
    // Undoes the offset used in drawing: the text starts at the gutter, shifted left by the
    // scroll. The byte found is then turned into a code point index.
    const std::size_t byte = layout().indexAtX(localX - GUTTER + _scrollH);
    moveCaret(static_cast<int>(codePoints(t.substr(0, std::min(byte, t.size())))), extend);
}

bool TextField::scrolls() const { return _type == TextFieldType::INPUT && !_multiline && !_wordWrap; }

void TextField::keepCaretInView() {
    if (!scrolls()) {
        _scrollH = 0;
        return;
    }
    // The caret stands one unit right of its boundary and is one unit wide.
    const double room = std::max(1.0, _boxWidth - 2 * GUTTER - 2);
    const double x = layout().caretX(byteOffset(text(), _caret));
    // Scrolls by the least that shows the caret: in a box of 100 the room is 94, so a caret at 120
    // gives a scroll of 26, and one left of the scroll sets it to its own x.
    if (x - _scrollH > room) _scrollH = x - room;
    if (x < _scrollH) _scrollH = x;
    // No empty room right of the text while it is scrolled.
    _scrollH = std::clamp(_scrollH, 0.0, std::max(0.0, layout().textWidth() - room));
}

bool TextField::hasFocus() const {
    if (_type != TextFieldType::INPUT) return false;
    const NativeStage* s = stage();
    // A field that is on no stage has no focus.
    return s && s->focus().get() == this;
}

bool TextField::hitTestContent(double px, double py) const {
    return Rectangle{0, 0, _boxWidth, _boxHeight}.contains(px, py);
}

void TextField::renderContent(cairo_t* cr, const ColorTransform& ct) const {
    auto paint = [&](std::uint32_t rgb) {
        // The transform works on channels from 0 to 255: 200 with multiplier 0.5 and offset 20
        // becomes 120. Clamping comes last, as offsets may leave the range Cairo takes.
        const double r = ((rgb >> 16) & 0xff) * ct.redMultiplier + ct.redOffset;
        const double g = ((rgb >> 8) & 0xff) * ct.greenMultiplier + ct.greenOffset;
        const double b = (rgb & 0xff) * ct.blueMultiplier + ct.blueOffset;
        const double a = 255 * ct.alphaMultiplier + ct.alphaOffset;
        auto u = [](double v) { return std::clamp(v, 0.0, 255.0) / 255.0; };
        cairo_set_source_rgba(cr, u(r), u(g), u(b), u(a));
    };
    if (background) {
        paint(backgroundColor);
        cairo_rectangle(cr, 0, 0, _boxWidth, _boxHeight);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, _boxWidth, _boxHeight);
    cairo_clip(cr);
    const bool focused = hasFocus();
    // Painted before the text so that the letters stand on top of the highlight.
    if (focused && scrolls() && _anchor != _caret) {
        const std::string t = text();
        const double x0 = layout().caretX(byteOffset(t, selectionBeginIndex()));
        const double x1 = layout().caretX(byteOffset(t, selectionEndIndex()));
        paint(0xB4D5FE);
        cairo_rectangle(cr, GUTTER + x0 - _scrollH, GUTTER, x1 - x0, std::max(1.0, layout().textHeight()));
        cairo_fill(cr);
    }
    layout().render(cr, GUTTER - _scrollH, GUTTER, std::max(0.0, _boxWidth - 2 * GUTTER), ct);
    if (focused && scrolls()) {
        const TextFormat f = _runs.empty() ? _defaultFormat.resolved() : _runs.front().format;
        paint(f.color.value_or(0));
        // An empty field has no text height, so the font size gives the caret its height.
        const double lineHeight = layout().textHeight() > 0 ? layout().textHeight() : f.size.value_or(12);
        const double cx = GUTTER + layout().caretX(byteOffset(text(), _caret)) - _scrollH + 1;
        cairo_rectangle(cr, cx, GUTTER, 1, lineHeight);
        cairo_fill(cr);
    } else if (focused) {
        // The caret after the text: input fields are typed into at their end.
        const TextFormat f = _runs.empty() ? _defaultFormat.resolved() : _runs.back().format;
        paint(f.color.value_or(0));
        // The caret takes the average line height: 3 lines of 45 units in all give 15, and its top
        // lies 30 below the gutter, on the last line.
        const double lineHeight = layout().numLines() > 0 ? layout().textHeight() / layout().numLines()
                                                          : f.size.value_or(12);
        const double cx = GUTTER + layout().lastLineWidth() + 1;
        const double top = GUTTER + layout().textHeight() - lineHeight;
        cairo_rectangle(cr, cx, top, 1, lineHeight);
        cairo_fill(cr);
    }
    // Lifts the clip, so the border is drawn over the text and not cut by it.
    cairo_restore(cr);
    if (border) {
        paint(borderColor);
        cairo_save(cr);
        // A line of width 1 is centred on its path; the inset of half a unit keeps it wholly
        // inside the box.
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, _boxWidth - 1), std::max(0.0, _boxHeight - 1));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

}  // namespace platform::canvas

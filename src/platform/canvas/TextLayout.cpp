/*
 * Breaks styled runs into paragraphs, lays each out with pango and draws them with cairo. The
 * constructor splits and measures once, and the queries about lines and carets read the layouts it
 * kept. Drawing builds fresh layouts with transformed colours and takes only the stored positions,
 * widths and alignments. Both go through build with the same runs and wrap width, so the drawn
 * lines match the measured ones. Pango counts in 1/1024 units (PANGO_SCALE) and in UTF-8 bytes.
 */
#include "platform/canvas/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/canvas/CanvasResources.h"
#include "platform/canvas/FontMapper.h"
#include "platform/codec/Numbers.h"

namespace platform::canvas {

namespace {

PangoContext* context() { return CanvasResources::instance().pango(); }

// The caller frees the result. An absolute size is not scaled by the font resolution as points
// would be; size 12 becomes 12288.
PangoFontDescription* describe(const TextFormat& f) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, FontMapper::families(f.font.value_or("")).c_str());
    pango_font_description_set_absolute_size(d, std::clamp(f.size.value_or(12), 1.0, 1000.0) * PANGO_SCALE);
    pango_font_description_set_weight(d, f.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, f.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// Factor 257 takes 255 exactly to 65535, and 128 to 32896. The clamp is needed because a colour
// transform can push a channel out of range.
guint16 colour16(double v) { return static_cast<guint16>(codec::toUint32(std::clamp(v, 0.0, 255.0) * 257.0)); }

// The clamp keeps the product within an int: 1e6 * 1024 is 1024000000, below 2147483647.
int pangoUnits(double v) { return codec::toInt32(std::round(std::clamp(v, -1e6, 1e6) * PANGO_SCALE)); }

// Kana, CJK punctuation, ideographs or full-width forms: text that pango is to lay out as
// Japanese, whatever the locale the program runs in.
bool japanese(const std::string& text) {
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char_validated(p, -1);
        if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
    }
    return false;
}

}  // namespace

TextLayout::TextLayout(const std::vector<TextRun>& runs, const TextFormat& emptyFormat, double wrapWidth)
    : _wrap(wrapWidth) {
    // Split into paragraphs at the line breaks.
    TextFormat last = emptyFormat.resolved();
    _paragraphs.emplace_back();
    for (const TextRun& r : runs) {
        std::size_t start = 0;
        // One run "a\n\nb" gives three paragraphs: "a", "" and "b". The bound is inclusive so that
        // an empty run still passes once and leaves its format in last.
        while (start <= r.text.size()) {
            const std::size_t nl = r.text.find('\n', start);
            const std::string piece = r.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!piece.empty()) _paragraphs.back().runs.push_back({piece, r.format});
            last = r.format;
            if (nl == std::string::npos) break;
            // Every paragraph needs at least one run, since the first one supplies the paragraph's
            // format; a blank line thus keeps the height of its font.
            if (_paragraphs.back().runs.empty()) _paragraphs.back().runs.push_back({"", r.format});
            _paragraphs.emplace_back();
            start = nl + 1;
        }
    }
    // A blank final line takes the format of the last run, or emptyFormat if there are no runs.
    if (_paragraphs.back().runs.empty()) _paragraphs.back().runs.push_back({"", last});

    double y = 0;
    for (std::size_t i = 0; i < _paragraphs.size(); ++i) {
        Paragraph& p = _paragraphs[i];
        const TextFormat& f = p.runs.front().format;
        build(p, f, nullptr);
        PangoRectangle logical;
        pango_layout_get_extents(p.layout, nullptr, &logical);
        p.leftMargin = std::max(0.0, f.leftMargin.value_or(0));
        p.width = static_cast<double>(logical.width) / PANGO_SCALE + p.leftMargin +
                  std::max(0.0, f.rightMargin.value_or(0));
        p.height = static_cast<double>(logical.height) / PANGO_SCALE;
        p.align = f.align.value_or("left");
        const double leading = f.leading.value_or(0);
        // Leading separates paragraphs and comes from the lower one: two paragraphs 15 high with
        // leading 4 have tops 0 and 19, 34 in all.
        if (i > 0) y += leading;
        p.top = y;
        y += p.height;
        _width = std::max(_width, p.width);
        _lines += pango_layout_get_line_count(p.layout);
    }
    // A text without any character measures nothing.
    if (runs.empty()) _width = 0;
    // Without any runs the height is still that of one blank line in emptyFormat.
    _height = y;
}

double TextLayout::lastLineWidth() const {
    const Paragraph& p = _paragraphs.back();
    if (p.runs.size() == 1 && p.runs.front().text.empty()) return 0;
    PangoLayoutLine* line = pango_layout_get_line_readonly(p.layout, pango_layout_get_line_count(p.layout) - 1);
    if (!line) return 0;
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    return p.leftMargin + static_cast<double>(logical.x + logical.width) / PANGO_SCALE;
}

std::vector<std::string> TextLayout::lineTexts() const {
    std::vector<std::string> out;
    for (const Paragraph& p : _paragraphs) {
        const char* text = pango_layout_get_text(p.layout);
        for (GSList* l = pango_layout_get_lines_readonly(p.layout); l; l = l->next) {
            const auto* line = static_cast<PangoLayoutLine*>(l->data);
            std::string piece(text + line->start_index, static_cast<std::size_t>(line->length));
            while (!piece.empty() && piece.back() == ' ') piece.pop_back();
            out.push_back(std::move(piece));
        }
    }
    return out;
}

double TextLayout::caretX(std::size_t byteIndex) const {
    const Paragraph& p = _paragraphs.front();
    const char* text = pango_layout_get_text(p.layout);
    const std::size_t size = text ? std::strlen(text) : 0;
    PangoRectangle pos;
    pango_layout_index_to_pos(p.layout, static_cast<int>(std::min(byteIndex, size)), &pos);
    return p.leftMargin + static_cast<double>(pos.x) / PANGO_SCALE;
}

std::size_t TextLayout::indexAtX(double x) const {
    const Paragraph& p = _paragraphs.front();
    const char* text = pango_layout_get_text(p.layout);
    if (!text || !*text) return 0;
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(p.layout, pangoUnits(x - p.leftMargin), 0, &index, &trailing);
    const char* at = text + index;
    // In the right half of a character cluster, trailing is its number of characters, so the
    // boundary after it is returned: a three-byte kana at index 0 with trailing 1 gives 3.
    for (; trailing > 0 && *at; --trailing) at = g_utf8_next_char(at);
    return static_cast<std::size_t>(at - text);
}

// Pango marks the positions between characters that start or end a word. In "ab cd" words start at
// 0 and 3 and end at 2 and 5, so forward from 2 gives 5 and backward from 3 gives 0.
int TextLayout::wordEdge(const std::string& utf8, int charIndex, bool forward) {
    const auto size = static_cast<gssize>(utf8.size());
    // Text that is not UTF-8 has no words to go by: the caret stays.
    if (size >= G_MAXINT || !g_utf8_validate(utf8.data(), size, nullptr)) return charIndex;
    const int n = static_cast<int>(g_utf8_strlen(utf8.data(), size));
    int i = std::clamp(charIndex, 0, n);
    std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(n) + 1);
    pango_get_log_attrs(utf8.data(), static_cast<int>(size), -1, pango_language_get_default(), attrs.data(), n + 1);
    if (forward) {
        // The index moves before the test, so a caret already at a word's end goes on to the next.
        while (i < n && !attrs[static_cast<std::size_t>(++i)].is_word_end) {
        }
    } else {
        while (i > 0 && !attrs[static_cast<std::size_t>(--i)].is_word_start) {
        }
    }
    return i;
}

// Paragraph has no destructor of its own, so the layout references it holds are dropped here.
TextLayout::~TextLayout() {
    for (auto& p : _paragraphs)
        if (p.layout) g_object_unref(p.layout);
}

// Replaces p.layout, and the caller owns the new reference. format governs the base font, leading,
// margins and alignment of the paragraph; each run's own format governs its characters.
void TextLayout::build(Paragraph& p, const TextFormat& format, const ColorTransform* ct) const {
    if (p.layout) g_object_unref(p.layout);
    p.layout = pango_layout_new(context());
    PangoFontDescription* base = describe(format);
    pango_layout_set_font_description(p.layout, base);
    pango_font_description_free(base);
    std::string text;
    PangoAttrList* attrs = pango_attr_list_new();
    for (const TextRun& r : p.runs) {
        const auto start = static_cast<guint>(text.size());
        text += r.text;
        const auto end = static_cast<guint>(text.size());
        if (start == end) continue;
        // The offsets are bytes in the joined text; without them an attribute would cover the
        // whole paragraph. The list takes ownership of it.
        auto put = [&](PangoAttribute* a) {
            a->start_index = start;
            a->end_index = end;
            pango_attr_list_insert(attrs, a);
        };
        PangoFontDescription* d = describe(r.format);
        put(pango_attr_font_desc_new(d));
        pango_font_description_free(d);
        const std::uint32_t rgb = r.format.color.value_or(0);
        const ColorTransform none;
        const ColorTransform& t = ct ? *ct : none;
        put(pango_attr_foreground_new(colour16(((rgb >> 16) & 0xff) * t.redMultiplier + t.redOffset),
                                      colour16(((rgb >> 8) & 0xff) * t.greenMultiplier + t.greenOffset),
                                      colour16((rgb & 0xff) * t.blueMultiplier + t.blueOffset)));
        const double alpha = std::clamp(255.0 * t.alphaMultiplier + t.alphaOffset, 0.0, 255.0);
        // Pango reads alpha 0 as not set and would draw with the source's alpha, so a fully
        // transparent run gets 1 of 65535.
        if (alpha < 255) put(pango_attr_foreground_alpha_new(std::max<guint16>(1, colour16(alpha))));
        if (r.format.underline.value_or(false)) put(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (const double ls = r.format.letterSpacing.value_or(0); ls != 0)
            put(pango_attr_letter_spacing_new(pangoUnits(ls)));
        // The faces pango falls back on and its line breaking follow the text's language, not the locale's.
        if (japanese(r.text)) put(pango_attr_language_new(pango_language_from_string("ja")));
        // A word too long for its line (an address) is broken between two characters, with no hyphen.
        put(pango_attr_insert_hyphens_new(FALSE));
    }
    pango_layout_set_text(p.layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_attributes(p.layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_spacing(p.layout, pangoUnits(format.leading.value_or(0)));
    if (_wrap > 0) {
        const double margins = std::max(0.0, format.leftMargin.value_or(0)) +
                               std::max(0.0, format.rightMargin.value_or(0));
        pango_layout_set_width(p.layout, pangoUnits(std::max(1.0, _wrap - margins)));
        pango_layout_set_wrap(p.layout, PANGO_WRAP_WORD_CHAR);
        const std::string& a = format.align.value_or("left");
        pango_layout_set_alignment(p.layout, a == "center"  ? PANGO_ALIGN_CENTER
                                             : a == "right" ? PANGO_ALIGN_RIGHT
                                                            : PANGO_ALIGN_LEFT);
        // Justified text is also left-aligned, which shows on lines pango does not stretch, such
        // as a paragraph's last.
        pango_layout_set_justify(p.layout, a == "justify");
    }
}

void TextLayout::render(cairo_t* cr, double x, double y, double boxWidth, const ColorTransform& ct) const {
    for (const Paragraph& para : _paragraphs) {
        // A blank paragraph draws nothing; its height is already counted in the top of those after
        // it.
        if (para.runs.size() == 1 && para.runs.front().text.empty()) continue;
        // Colours pass through the colour transform: lay the paragraph out again with them.
        Paragraph p;
        p.runs = para.runs;
        build(p, para.runs.front().format, &ct);
        double px = x + para.leftMargin;
        // Wrapped paragraphs are aligned by pango itself; an unwrapped one is shifted as a whole.
        // A width of 80 in a box of 200 moves by 60 when centred and by 120 at the right. The
        // width includes the margins, so the right one stays free.
        if (_wrap <= 0) {
            if (para.align == "center")
                px += (boxWidth - para.width) / 2;
            else if (para.align == "right")
                px += boxWidth - para.width;
        }
        cairo_save(cr);
        cairo_move_to(cr, px, y + para.top);
        pango_cairo_show_layout(cr, p.layout);
        cairo_restore(cr);
        g_object_unref(p.layout);
    }
}

}  // namespace platform::canvas

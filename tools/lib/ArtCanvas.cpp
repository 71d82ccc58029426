/*
 * Draws shapes and text onto one ARGB image surface through one cairo context. The shape methods
 * only append to the current path; fillVertical and strokeWith paint that path and clear it unless
 * told to preserve it. Text is laid out by makeLayout, measured, then traced as a path and painted
 * by paintLayout, so glyphs get the same gradients and strokes as shapes. The pixel helpers work
 * on the surface memory directly, where colours are premultiplied by alpha, so they flush cairo
 * first and mark the surface dirty after writing.
 */
#include "ArtCanvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // Fixed rendering options: no hinting, no subpixel order, so metrics do not follow the desktop.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    // The layout caches what it derives from its context, so it must be told that the font options
    // changed.
    pango_layout_context_changed(layout);
    cairo_font_options_destroy(options);

    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, style.family.c_str());
    // Absolute size means pixels rather than points, so the result does not depend on a screen
    // resolution. Size 12 is passed as 12 * 1024 = 12288 Pango units.
    pango_font_description_set_absolute_size(desc, style.size * PANGO_SCALE);
    pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (style.letterSpacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        // A new attribute covers the whole text by default, and the list takes ownership of it, so
        // only the list is released below.
        pango_attr_list_insert(attrs,
                               pango_attr_letter_spacing_new(static_cast<int>(style.letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    if (style.lineSpacing != 0) pango_layout_set_spacing(layout, static_cast<int>(style.lineSpacing * PANGO_SCALE));
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Paints back to front: shadow, outline, then the gradient fill. (x, y) is the top-left corner of
// the layout, not the baseline.
void paintLayout(const ArtCanvas& canvas, PangoLayout* layout, const TextStyle& style, double x, double y) {
    cairo_t* cr = canvas.cr();
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    cairo_save(cr);
    // cairo_save does not cover the path, so a path the caller left pending is dropped here
    // instead of being painted with the text.
    cairo_new_path(cr);
    if (style.shadow != 0) {
        cairo_move_to(cr, x + style.shadow, y + style.shadow);
        pango_cairo_layout_path(cr, layout);
        if (style.outlineWidth > 0) {
            canvas.setColor(style.outline, 0.6);
            // A stroke is centred on the glyph edge, so half of it lies inside. Doubling the width
            // leaves outlineWidth pixels visible outside once the fill covers the inner half.
            cairo_set_line_width(cr, style.outlineWidth * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        canvas.setColor(style.outline, 0.6);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    if (style.outlineWidth > 0) {
        canvas.setColor(style.outline);
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    // The gradient spans the inked area of the whole layout, so in a wrapped paragraph it runs
    // once from the first line to the last, not once per line.
    canvas.fillVertical(style.top, style.bottom, y + ink.y, y + ink.y + ink.height);
    cairo_restore(cr);
}

}  // namespace

ArtCanvas::ArtCanvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

ArtCanvas::~ArtCanvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void ArtCanvas::setColor(const Rgb& c, double alpha) const { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }

// The radius is cut to half the shorter side so the corner arcs cannot overlap: a 10 by 40 box
// with r = 8 uses 5. cairo_arc adds the straight edges itself by joining each arc to the previous
// end point.
void ArtCanvas::roundRect(double x, double y, double w, double h, double r) const {
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, the first arc would be joined by a line to wherever the current
    // point was.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr_);
}

// Adds a unit circle under a moved, turned and scaled matrix. rx and ry must not be zero, because
// cairo rejects a matrix that cannot be inverted and puts the context into an error state.
void ArtCanvas::ellipse(double cx, double cy, double rx, double ry, double turn) const {
    cairo_new_sub_path(cr_);
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_rotate(cr_, turn);
    cairo_scale(cr_, rx, ry);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // Path points are transformed as they are added, so the ellipse keeps its shape here, while a
    // later stroke has an even width instead of a stretched one.
    cairo_restore(cr_);
}

// Takes x and y in alternation; an odd number left over at the end is ignored. The first
// cairo_line_to acts as a move because the new sub-path has no current point.
void ArtCanvas::polygon(const std::vector<double>& xy) const {
    cairo_new_sub_path(cr_);
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) cairo_line_to(cr_, xy[i], xy[i + 1]);
    cairo_close_path(cr_);
}

void ArtCanvas::star(double cx, double cy, double outer, double inner, int points, double turn) const {
    cairo_new_sub_path(cr_);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate at equal angles, starting straight up when turn is 0.
        // Five points give ten corners, 36 degrees apart.
        const double a = turn - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr_, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr_);
}

void ArtCanvas::fillVertical(const Rgb& top, const Rgb& bottom, double y0, double y1, double alpha,
                             bool preserve) const {
    // A span that is empty or reversed becomes one pixel high, so the gradient never has zero
    // length: y0 = 10 and y1 = 10 run from 10 to 11. Beyond either end the end colour continues.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1 > y0 ? y1 : y0 + 1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr_, p);
    if (preserve)
        cairo_fill_preserve(cr_);
    else
        cairo_fill(cr_);
    // The context holds its own reference, so the gradient stays its source until another one is
    // set.
    cairo_pattern_destroy(p);
}

// Colour, width, join and cap stay set on the context afterwards.
void ArtCanvas::strokeWith(const Rgb& c, double width, double alpha, bool preserve) const {
    setColor(c, alpha);
    cairo_set_line_width(cr_, width);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    if (preserve)
        cairo_stroke_preserve(cr_);
    else
        cairo_stroke(cr_);
}

void ArtCanvas::measure(const std::string& text, const TextStyle& style, double& w, double& h) const {
    PangoLayout* layout = makeLayout(cr_, text, style);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    w = logical.width;
    h = logical.height;
    g_object_unref(layout);
}

double ArtCanvas::text(const std::string& text, const TextStyle& style, double x, double y, double align) const {
    PangoLayout* layout = makeLayout(cr_, text, style);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    // The left edge is rounded to a whole pixel: x = 100, a width of 33 and align 0.5 give 83.5,
    // which becomes 84. The logical width used here leaves out the outline and shadow.
    paintLayout(*this, layout, style, std::round(x - logical.width * align), y);
    g_object_unref(layout);
    return logical.width;
}

double ArtCanvas::paragraph(const std::string& text, const TextStyle& style, double x, double y, double width) const {
    PangoLayout* layout = makeLayout(cr_, text, style);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    // Lines break between words where possible, and inside a word only when it is too long for the
    // width.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    paintLayout(*this, layout, style, x, y);
    g_object_unref(layout);
    return logical.height;
}

void ArtCanvas::outlinePixels(const Rgb& c, int radius) {
    cairo_surface_flush(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    // The alpha values are copied first so that outline pixels written below do not count as solid
    // and spread the outline further.
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            alpha[static_cast<std::size_t>(y) * width_ + x] = reinterpret_cast<std::uint32_t*>(data + y * stride)[x] >>
                                                              24;
    const auto r = static_cast<std::uint32_t>(std::lround(c.r * 255));
    const auto g = static_cast<std::uint32_t>(std::lround(c.g * 255));
    const auto b = static_cast<std::uint32_t>(std::lround(c.b * 255));
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            // Alpha 128 and above counts as solid. Fainter edge pixels next to a solid one are
            // replaced by the outline colour, not blended with it.
            if (alpha[static_cast<std::size_t>(y) * width_ + x] >= 128) continue;
            bool near = false;
            // Searches a square, so diagonal neighbours count: radius 1 looks at 3 by 3 pixels.
            for (int dy = -radius; dy <= radius && !near; ++dy)
                for (int dx = -radius; dx <= radius && !near; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= width_ || yy >= height_) continue;
                    near = alpha[static_cast<std::size_t>(yy) * width_ + xx] >= 128;
                }
            // At full alpha the premultiplied and straight colours are equal, so the channels need
            // no scaling.
            if (near) row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface_);
}

void ArtCanvas::addBrightness(int delta) {
    cairo_surface_flush(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            // Fully transparent pixels have no colour to recover, and the division by a below
            // needs a nonzero value.
            if (a == 0) continue;
            // Work on the straight colour, then premultiply again.
            auto channel = [&](int shift) {
                const int pre = static_cast<int>((p >> shift) & 0xff);
                // With a = 128, a stored 64 is a straight 128; a delta of 20 makes it 148, stored
                // again as 74. The clamp also keeps the stored value from exceeding alpha, as
                // premultiplied pixels require.
                const int straight = std::clamp((pre * 255 + a / 2) / a + delta, 0, 255);
                return static_cast<std::uint32_t>((straight * a + 127) / 255) << shift;
            };
            row[x] = (p & 0xFF000000u) | channel(16) | channel(8) | channel(0);
        }
    }
    cairo_surface_mark_dirty(surface_);
}

// Blends the other canvas over this one with its top-left corner at (x, y) in the current
// coordinates. The restore brings back the previous source.
void ArtCanvas::copyFrom(const ArtCanvas& other, double x, double y, double alpha) const {
    cairo_save(cr_);
    cairo_set_source_surface(cr_, other.surface(), x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

// x and y must lie inside the canvas, as they index the memory directly. Undoes the
// premultiplication with rounding, and returns 0 for any fully transparent pixel.
std::uint32_t ArtCanvas::pixel(int x, int y) const {
    cairo_surface_flush(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_) +
                                                                   y * stride)[x];
    const std::uint32_t a = p >> 24;
    if (a == 0) return 0;
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
}

bool ArtCanvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::uint32_t ArtRandom::next() {
    // SplitMix64: small, fast and the same everywhere.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The upper 32 of the 64 mixed bits are returned. All the arithmetic is unsigned, so overflow
    // wraps in a defined way.
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// Divides by 2^32, so the largest draw, 4294967295, still gives a result below 1.
double ArtRandom::uniform() { return next() / 4294967296.0; }

}  // namespace art

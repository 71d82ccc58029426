// Effects: the hit mark of a break, the "great" caption, the smoke puff and the sparkles.
#include <cmath>
#include <string>

#include "ArtCatalogue.h"
#include "ArtPainters.h"
#include "ArtPalette.h"

namespace art {

using namespace palette;

namespace {

// Paints the short-lived effects with cairo and lists them for the catalogue. addEffectPictures
// stores a name, a size and a callable for a picture; drawing waits until that callable is given a
// canvas. The hit mark is laid out around the fixed centre of its 60 x 63 canvas, while the other
// painters take their centre from the canvas they get. Chips and smoke blobs come from generators
// with constant seeds, created afresh inside the painter. Sparkles share glow and twinkle, and
// kSparkles ties their canvas sizes and picture counts to the cases of paintSparkle.
void paintHitmark(ArtCanvas& c, int frame) {
    cairo_t* cr = c.cr();
    // Runs from 0 at frame 0 to 1 at frame 11; the divisor is a double so that the quotient keeps
    // its fraction.
    const double t = frame / 11.0;
    const double cx = 30, cy = 31;
    // Reaches 0 at frame 11, so the last picture is fully transparent. A frame above 11 would
    // raise a negative number to a fractional power and give NaN.
    const double fade = std::pow(1 - t, 0.8);
    // Flash at the point of impact.
    if (frame < 5) {
        // Shrinks from 12 at frame 0 to about 4.1 at frame 4. The formula would pass zero after
        // frame 6, so the frame limit also keeps the radius positive.
        const double r = 12 * (1 - t * 1.8);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.92, 0.6, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.3, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_fill(cr);
        // cairo_set_source holds its own reference, so this drops just the one made here.
        cairo_pattern_destroy(p);
    }
    // Eight rays that shoot out and shrink.
    if (t < 0.75) {
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4 + M_PI / 8;
            const double len = (i % 2 == 0) ? 1.0 : 0.7;
            // The start moves outwards while the length runs down to 0 at t = 0.75. At frame 0 an
            // even ray spans 5 to 19 and an odd one 5 to 14.8; at frame 8, the last with rays, an
            // even ray is about 0.4 long.
            const double r1 = 5 + 16 * t, r2 = r1 + (14 * len) * (1 - t / 0.75);
            const double w = 3.2 * (1 - t / 0.75) + 0.6;
            const double ca = std::cos(a), sa = std::sin(a);
            // (-sa, ca) is perpendicular to the ray, so the base is 2w wide and the third point is
            // the tip.
            c.polygon({cx + ca * r1 - sa * w, cy + sa * r1 + ca * w, cx + ca * r2, cy + sa * r2, cx + ca * r1 + sa * w,
                       cy + sa * r1 - ca * w});
            c.setColor(kInk, 0.6 * fade);
            cairo_stroke_preserve(cr);
            c.setColor(kLamp.lighter(0.4), fade);
            cairo_fill(cr);
        }
    }
    // The ring of the blow.
    const double ring = 6 + 22 * std::sqrt(t);
    // The square root makes the ring leap at first: radius 6 at frame 0, about 12.6 at frame 1,
    // and 28 at the end, which still fits the 60 wide canvas.
    cairo_arc(cr, cx, cy, ring, 0, 2 * M_PI);
    c.strokeWith(kOrange, 4.5 * (1 - t) + 1, 0.5 * fade);
    cairo_arc(cr, cx, cy, ring, 0, 2 * M_PI);
    c.strokeWith(kGoldLight, 2.2 * (1 - t) + 0.6, fade);
    // Chips of stone.
    ArtRandom rnd(5);
    for (int i = 0; i < 6; ++i) {
        // The generator restarts with the same seed in every frame, so a chip keeps its angle,
        // speed and size and just t moves it. Reordering these calls would change the pattern. The
        // t squared term in y makes the chips sag by 10 at the end.
        const double a = rnd.range(0, 2 * M_PI), speed = rnd.range(16, 26), s = rnd.range(1.5, 2.6);
        const double d = speed * t, x = cx + std::cos(a) * (6 + d), y = cy + std::sin(a) * (6 + d) + 10 * t * t;
        cairo_rectangle(cr, x - s / 2, y - s / 2, s, s);
        c.setColor(i % 2 ? kSand : kCream, fade);
        cairo_fill_preserve(cr);
        c.strokeWith(kInk, 0.6, fade);
    }
}

void paintGreat(ArtCanvas& c) {
    TextStyle s = titleStyle(25);
    s.italic = true;
    s.letterSpacing = 1;
    s.outlineWidth = 2.4;
    s.shadow = 1.5;
    double w, h;
    // The height is needed before drawing to centre the caption vertically; rounding keeps that
    // offset on a whole pixel.
    c.measure("GREAT!", s, w, h);
    c.text("GREAT!", s, c.width() / 2.0, std::round((c.height() - h) / 2) - 1, 0.5);
}

// A soft puff of dust: overlapping round blobs with a lit top.
void paintSmoke(ArtCanvas& c, std::uint32_t seed) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    ArtRandom rnd(seed);
    for (int i = 0; i < 7; ++i) {
        const double a = i * 2 * M_PI / 7 + rnd.range(-0.3, 0.3);
        // Blob 0 fills the middle and takes no random number here. The others sit at most 0.22 w
        // out with a radius of at most 0.27 w, so the puff reaches 0.49 w and stays just inside
        // the canvas.
        const double d = (i == 0) ? 0 : rnd.range(0.12, 0.22) * w;
        const double x = w / 2 + std::cos(a) * d, y = h / 2 + std::sin(a) * d * 0.8;
        const double r = rnd.range(0.2, 0.27) * w;
        cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.98, 0.93, 0.8);
        cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.96, 0.88, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.94, 0.85, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// Sparkles: light on transparent, each kind with its own shape; size grows with the step.
void glow(ArtCanvas& c, double cx, double cy, double r, const Rgb& col, double alpha) {
    cairo_t* cr = c.cr();
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.4, col.r, col.g, col.b, alpha * 0.7);
    // The rim keeps the colour and drops just the alpha, so the glow fades out without a visible
    // edge.
    cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void twinkle(ArtCanvas& c, double size, const Rgb& col) {
    const double cx = c.width() / 2.0, cy = c.height() / 2.0;
    glow(c, cx, cy, size * 0.55, col, 0.9);
    // A coloured star goes down first and a smaller white one over it, which leaves the colour
    // showing at the tips.
    c.star(cx, cy, size, size * 0.18, 4);
    c.setColor(col.lighter(0.5));
    cairo_fill(c.cr());
    c.star(cx, cy, size * 0.55, size * 0.12, 4);
    c.setColor({1, 1, 1});
    cairo_fill(c.cr());
}

void paintSparkle(ArtCanvas& c, int kind, int index) {
    const double cx = c.width() / 2.0, cy = c.height() / 2.0;
    // The index changes the size for kinds 0 and 1 and picks between two looks in the default
    // case; kinds 2 and 3 ignore it.
    switch (kind) {
        case 0: twinkle(c, 1.8 + index * 0.95, kLamp); break;
        case 1: {
            const double s = 2.2 + index * 1.1;
            glow(c, cx, cy, s, Rgb::hex(0x9FE3FF), 0.8);
            c.polygon({cx, cy - s, cx + s * 0.45, cy, cx, cy + s, cx - s * 0.45, cy});
            c.setColor({1, 1, 1});
            cairo_fill(c.cr());
            break;
        }
        case 2:
            glow(c, cx, cy, 7, kLamp, 0.8);
            c.star(cx, cy + 0.5, 6.8, 2.9, 5);
            c.fillVertical(kGoldLight, kGold, cy - 7, cy + 7, 1, true);
            c.strokeWith(kOrange, 0.8);
            break;
        case 3: glow(c, cx, cy, 4.4, Rgb::hex(0xFFE2A8), 1); break;
        default: twinkle(c, index == 0 ? 3.3 : 2.2, index == 0 ? Rgb::hex(0xFFF4D0) : kGold); break;
    }
}

struct SparkleKind {
    int size;
    int pictures;
};
// Indexed by kind. The size is the side of the square canvas, so a change here must go with the
// radii in paintSparkle: kind 1 grows to 4.4 at index 2, within half of 9.
const SparkleKind kSparkles[5] = {{11, 5}, {9, 3}, {15, 1}, {9, 1}, {7, 2}};

}  // namespace

void addEffectPictures(std::vector<ArtPicture>& out) {
    for (int i = 0; i < 12; ++i)
        out.push_back({"art", "Hitmark_" + std::to_string(i), 60, 63, false,
                       "hit mark of a break, frame " + std::to_string(i) + " of 12 (50 ms each)",
                       [i](ArtCanvas& c) { paintHitmark(c, i); }});
    out.push_back({"art", "Great_0", 140, 31, false, "caption of a break of ten or more", paintGreat});
    out.push_back({"art", "__ParticleSmoke", 64, 64, false,
                   "smoke puff under a landing panel (the embedded puff darkened by 180)", [](ArtCanvas& c) {
                       // The same seed as the plain "smoke" picture gives the same puff; the
                       // darkening has to follow the painting because it works on what is already
                       // on the canvas.
                       paintSmoke(c, 1);
                       c.addBrightness(-180);
                   }});
    for (int k = 0; k < 5; ++k)
        out.push_back({"art", "__ParticleLightImage" + std::to_string(k), kSparkles[k].size, kSparkles[k].size, false,
                       "sparkle of kind " + std::to_string(k) + " (its first picture)",
                       [k](ArtCanvas& c) { paintSparkle(c, k, 0); }});
    out.push_back({"pictures", "smoke", 64, 64, false, "smoke puff offered to a texture atlas",
                   [](ArtCanvas& c) { paintSmoke(c, 1); }});
    out.push_back({"pictures", "smoke_own", 64, 64, false, "smoke puff of an emitter without an atlas",
                   [](ArtCanvas& c) { paintSmoke(c, 2); }});
    // Names count from 1 while kind and index count from 0: k = 1, i = 2 becomes "sparkle_2_3".
    // Both are captured by value since the callable outlives the loop.
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < kSparkles[k].pictures; ++i)
            out.push_back({"pictures", "sparkle_" + std::to_string(k + 1) + "_" + std::to_string(i + 1),
                           kSparkles[k].size, kSparkles[k].size, false,
                           "sparkle picture \"" + std::to_string(k + 1) + "_" + std::to_string(i + 1) + "\" (kind " +
                               std::to_string(k) + ")",
                           [k, i](ArtCanvas& c) { paintSparkle(c, k, i); }});
}

}  // namespace art

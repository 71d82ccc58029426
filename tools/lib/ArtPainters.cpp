/*
 * Paints the coin and the button plate that other picture code places, and fills in the three text
 * styles it starts from. Nothing is kept between calls: the painters draw at once on the caller's
 * canvas in its current units, and the styles come back by value, so a caller can change single
 * fields before drawing text.
 */
#include "ArtPainters.h"

#include <cmath>

#include "ArtPalette.h"

namespace art {

using namespace palette;

void paintCoin(ArtCanvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    cairo_new_sub_path(cr);
    // The half unit off the radius puts the outer edge of the 1-unit outline exactly at r, so a
    // coin of r 8 centred in a 16 x 16 picture just fits.
    cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
    c.fillVertical(kGoldLight, kOrange, cy - r, cy + r, 1, true);
    c.strokeWith(kInk, 1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * 0.66, 0, 2 * M_PI);
    c.strokeWith(Rgb::hex(0xB8661E), 1);
    c.star(cx, cy + r * 0.04, r * 0.45, r * 0.2, 5);
    c.setColor(kCream);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx - r * 0.42, cy - r * 0.42, r * 0.18, 0, 2 * M_PI);
    c.setColor({1, 1, 1}, 0.85);
    cairo_fill(cr);
}

void paintPlate(ArtCanvas& c, double x, double y, double w, double h, bool pressed, const Rgb& face) {
    cairo_t* cr = c.cr();
    const double r = std::min(8.0, h / 3);
    // Both states end at y + h - 0.5, so a plate keeps its box when pressed: the raised face
    // starts at y + 0.5 over a darker body, the pressed one 2 lower without it.
    if (!pressed) {
        // The plate's thickness under it.
        c.roundRect(x + 0.5, y + 2.5, w - 1, h - 3, r);
        c.setColor(face.darker(0.55));
        cairo_fill_preserve(cr);
        c.strokeWith(kInk, 1);
        c.roundRect(x + 0.5, y + 0.5, w - 1, h - 3, r);
    } else {
        c.roundRect(x + 0.5, y + 2.5, w - 1, h - 3, r);
    }
    const Rgb top = pressed ? face.darker(0.1) : face.lighter(0.3);
    const Rgb bottom = pressed ? face.darker(0.35) : face.darker(0.12);
    c.fillVertical(top, bottom, y, y + h, 1, true);
    c.strokeWith(kInk, 1);
    // Inner rim light.
    const double oy = pressed ? 2 : 0;
    c.roundRect(x + 2.5, y + 2.5 + oy, w - 5, h - 7, r - 2);
    c.strokeWith({1, 1, 1}, 1, pressed ? 0.15 : 0.35);
}

TextStyle titleStyle(double size) {
    TextStyle s;
    s.family = "DejaVu Sans";
    s.size = size;
    s.bold = true;
    s.top = kGoldLight;
    s.bottom = kOrange;
    s.outline = kInk;
    // Small sizes hit the floor: size 11 would give 1.2 but gets 1.5, while 42 gets 4.7.
    s.outlineWidth = std::max(1.5, size / 9);
    s.shadow = std::max(1.0, size / 14);
    return s;
}

TextStyle labelStyle(double size) {
    TextStyle s;
    s.family = "DejaVu Sans";
    s.size = size;
    s.bold = true;
    s.top = Rgb::hex(0xFFFFFF);
    s.bottom = kCream;
    s.outline = kInk;
    s.outlineWidth = std::max(1.0, size / 10);
    return s;
}

TextStyle bodyStyle(double size, bool japanese) {
    TextStyle s;
    s.family = japanese ? "IPAPGothic" : "DejaVu Sans";
    s.size = size;
    s.bold = false;
    s.top = kCream;
    s.bottom = kCream;
    s.outlineWidth = 0;
    s.lineSpacing = japanese ? 2 : 1;
    return s;
}

}  // namespace art

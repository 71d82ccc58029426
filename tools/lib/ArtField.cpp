// The digging field: panels with their marks, the break pieces, the two rock layers, the bomb and
// the status bar's labels and digit cells.
#include <cmath>
#include <string>

#include "ArtCatalogue.h"
#include "ArtPalette.h"
#include "ArtPixelFont.h"
#include "ArtPainters.h"

namespace art {

using namespace palette;

namespace {

// The nine piece rectangles of a broken panel (x, y, width, height inside the 32 x 32 panel).
const int kPieceRects[9][4] = {{8, 18, 14, 14}, {0, 19, 13, 13},  {0, 11, 13, 14},  {0, 0, 13, 14}, {8, 0, 14, 12},
                               {17, 0, 15, 15}, {18, 11, 14, 16}, {17, 19, 15, 13}, {8, 11, 14, 10}};

// Lays the outline of a mark as the current path and paints nothing, so the caller can use the
// same shape for the shadow and for the mark. s is the nominal half size; the factors in the cases
// adjust it for the shape.
void markPath(const ArtCanvas& c, PanelMark mark, double cx, double cy, double s) {
    cairo_t* cr = c.cr();
    switch (mark) {
        case PanelMark::Circle:
            // Without a new sub-path cairo would join an existing current point to the start of
            // the arc with a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, s * 0.78, 0, 2 * M_PI);
            break;
        case PanelMark::Triangle:
            c.polygon({cx, cy - s, cx + s * 0.98, cy + s * 0.72, cx - s * 0.98, cy + s * 0.72});
            break;
        case PanelMark::Diamond: c.polygon({cx, cy - s, cx + s * 0.82, cy, cx, cy + s, cx - s * 0.82, cy}); break;
        case PanelMark::Star: c.star(cx, cy + s * 0.08, s * 1.02, s * 0.45, 5); break;
        case PanelMark::Cross: {
            // a is half the thickness of an arm and b its reach: with s = 8.5 they are 2.72 and
            // 7.65. The twelve corners are then walked once around.
            const double a = s * 0.32, b = s * 0.9;
            c.polygon({cx - a, cy - b, cx + a, cy - b, cx + a, cy - a, cx + b, cy - a, cx + b, cy + a, cx + a, cy + a,
                       cx + a, cy + b, cx - a, cy + b, cx - a, cy + a, cx - b, cy + a, cx - b, cy - a, cx - a, cy - a});
            break;
        }
    }
}

}  // namespace

// Draws a 32 x 32 panel with its top left corner at (ox, oy). The outer save and restore keep the
// shift away from the caller. colour indexes kPanels unchecked, so it must be a valid entry.
void paintPanel(ArtCanvas& c, int colour, double ox, double oy) {
    const PanelLook& look = kPanels[colour];
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    // Body: a cut stone, lit from the top left.
    c.roundRect(0.5, 0.5, 31, 31, 4.5);
    c.fillVertical(look.base.lighter(0.28), look.base.darker(0.22), 0, 32, 1, true);
    // The outline lies on half units, so a stroke one unit wide covers whole pixels along the
    // straight sides instead of blurring over two.
    c.strokeWith(kInk, 1);
    // Facets: a lighter top-left rim and a darker bottom-right rim.
    cairo_move_to(cr, 2.5, 27);
    cairo_line_to(cr, 2.5, 4.5);
    // With y pointing down, the angles from pi to 1.5 pi trace the top left corner, from (2.5,
    // 4.5) to (4.5, 2.5), and so join both straight rims.
    cairo_arc(cr, 4.5, 4.5, 2, M_PI, 1.5 * M_PI);
    cairo_line_to(cr, 27, 2.5);
    c.strokeWith(look.base.lighter(0.7), 1, 0.8);
    cairo_move_to(cr, 29.5, 5);
    cairo_line_to(cr, 29.5, 27.5);
    cairo_arc(cr, 27.5, 27.5, 2, 0, 0.5 * M_PI);
    cairo_line_to(cr, 5, 29.5);
    c.strokeWith(look.base.darker(0.45), 1, 0.8);
    // A few flecks in the stone, the same on every panel of a colour.
    ArtRandom rnd(100 + colour);
    for (int i = 0; i < 5; ++i) {
        const double x = rnd.range(5, 27), y = rnd.range(5, 27);
        // Keeps the area under the mark clear, so fewer than five flecks may appear. (20, 20) is
        // 5.7 from the centre and is dropped; (6, 6) is 14.1 away and stays. Both coordinates are
        // drawn before the test, so a skipped fleck doesn't shift the sequence for the next ones.
        if (std::hypot(x - 16, y - 16) < 11) continue;
        cairo_rectangle(cr, std::floor(x), std::floor(y), 1, 1);
        c.setColor(look.base.darker(0.35), 0.55);
        cairo_fill(cr);
    }
    // The mark: its shape alone tells the colours apart. A soft shadow first, then the mark.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0.8, 1.2);
    markPath(c, look.mark, 16, 16.5, 8.5);
    // Restoring before the fill is fine: cairo keeps the path outside the saved state and in
    // device coordinates, so the shadow stays shifted by (0.8, 1.2) while the mark drawn next
    // isn't.
    cairo_restore(cr);
    c.setColor(kInk, 0.35);
    cairo_fill(cr);
    markPath(c, look.mark, 16, 16.5, 8.5);
    // The gradient spans the mark's nominal height, 16.5 minus and plus 8.5.
    c.fillVertical(look.base.lighter(0.85), look.base.lighter(0.45), 8, 25, 1, true);
    c.strokeWith(look.base.darker(0.55), 1.3);
    // Gloss on the upper half.
    c.ellipse(11, 7.5, 7, 3);
    c.setColor({1, 1, 1}, 0.22);
    cairo_fill(cr);
    cairo_restore(cr);
}

namespace {

// One broken piece: the panel cut along a shard inside its rectangle, on a panel-sized picture.
void paintBreak(ArtCanvas& c, int colour, int piece) {
    // The whole panel is painted on a scratch canvas first and then serves as the source, so a
    // piece shows exactly the part of the panel it was cut from.
    ArtCanvas whole(32, 32);
    paintPanel(whole, colour, 0, 0);
    const int* r = kPieceRects[piece];
    ArtRandom rnd(700 + piece);
    const double x0 = r[0], y0 = r[1], x1 = r[0] + r[2], y1 = r[1] + r[3];
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    // Eight points run clockwise from the top left, pulled inwards by up to 3 at the corners and
    // shifted by up to 2 along the sides. For piece 0 the box is x 8 to 22, y 18 to 32, with its
    // middle at (15, 25). A braced list is evaluated left to right, so the order of random numbers
    // is fixed, and as the seed depends on the piece alone the cut is the same for the five
    // colours.
    std::vector<double> shard = {x0 + rnd.range(0, 3),
                                 y0 + rnd.range(0, 2),
                                 mx + rnd.range(-2, 2),
                                 y0,
                                 x1 - rnd.range(0, 2),
                                 y0 + rnd.range(0, 3),
                                 x1,
                                 my + rnd.range(-2, 2),
                                 x1 - rnd.range(0, 3),
                                 y1 - rnd.range(0, 2),
                                 mx + rnd.range(-2, 2),
                                 y1,
                                 x0 + rnd.range(0, 2),
                                 y1 - rnd.range(0, 3),
                                 x0,
                                 my + rnd.range(-2, 2)};
    cairo_t* cr = c.cr();
    c.polygon(shard);
    cairo_save(cr);
    // The path is kept for the stroke below. That stroke is clipped too, so just its inner half,
    // 0.6 wide, shows and nothing spills outside the shard.
    cairo_clip_preserve(cr);
    cairo_set_source_surface(cr, whole.surface(), 0, 0);
    cairo_paint(cr);
    c.strokeWith(kInk, 1.2, 0.9);
    cairo_restore(cr);
}

// Tileable value noise: a lattice that wraps every `period` pixels.
double wrapNoise(double x, double y, int cells, int period, std::uint32_t seed) {
    // Converts pixels to lattice cells. With 8 cells over a period of 128 a cell is 16 pixels
    // wide, so x = 40 gives 2.5: cell 2, halfway across.
    const double fx = x * cells / period, fy = y * cells / period;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    auto lattice = [&](int i, int j) {
        // The second modulo brings negative indices into range, as % keeps the sign in C++: with 8
        // cells, -1 becomes 7. Index 8 becomes 0, so the last cell blends into the first and the
        // tile has no seam.
        i = ((i % cells) + cells) % cells;
        j = ((j % cells) + cells) % cells;
        // Mixes the cell and the seed into a repeatable value. Unsigned arithmetic wraps by
        // definition, so the overflow in these products is harmless.
        std::uint32_t h = seed ^ (static_cast<std::uint32_t>(i) * 73856093u) ^
                          (static_cast<std::uint32_t>(j) * 19349663u);
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return (h & 0xffff) / 65535.0;
    };
    const double tx = fx - ix, ty = fy - iy;
    // Smoothstep weights have zero slope at the lattice points, which hides the grid that plain
    // linear blending would show.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = lattice(ix, iy), b = lattice(ix + 1, iy), cc = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    // Blends along the upper edge, then along the lower edge, then between the two by sy. The
    // result stays within 0 to 1 like the corner values.
    return (a + (b - a) * sx) + ((cc + (d - cc) * sx) - (a + (b - a) * sx)) * sy;
}

// With whole coordinates the rectangle covers exactly one pixel, so there is no antialiased
// overlap with its neighbours.
void setPixel(ArtCanvas& c, int x, int y, const Rgb& colour) {
    cairo_rectangle(c.cr(), x, y, 1, 1);
    c.setColor(colour);
    cairo_fill(c.cr());
}

// Layer 1: banded earth and rock, darker than everything drawn on it.
void paintRockLayer(ArtCanvas& c) {
    const int w = c.width(), h = c.height();
    const Rgb bands[4] = {Rgb::hex(0x3A2617), Rgb::hex(0x4A321F), Rgb::hex(0x3F2A1A), Rgb::hex(0x553A24)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Both sines make a whole number of turns across the width, one and three, so the
            // bands meet at the left and right edges. Another factor must be whole as well.
            const double wave = 5 * std::sin(2 * M_PI * x / w) + 2.5 * std::sin(2 * M_PI * 3 * x / w + 1.3);
            // The noise uses the width as its period in y too; it joins at the top and bottom
            // because this tile is as high as it is wide.
            double v = y + wave + 6 * (wrapNoise(x, y, 8, w, 11) - 0.5);
            // The noise and the wave can take v below 0 near the top, and fmod would keep the
            // sign. Adding whole heights makes it positive without changing the remainder.
            v = std::fmod(v + 4 * h, h);
            // At a height of 128 a band is 32 high: v = 70 falls in band 2, 6 units below its
            // seam. The modulo keeps the index inside the four colours.
            const int band = static_cast<int>(v / (h / 4.0)) % 4;
            const double grain = wrapNoise(x, y, 32, w, 23) * 0.5 + wrapNoise(x, y, 16, w, 37) * 0.5;
            // Low grain pulls the band's colour up to 35 percent towards the deep earth tone; full
            // grain leaves it as it is.
            Rgb col = bands[band].mix(kEarthDeep, 0.35 * (1 - grain));
            const double edge = std::fmod(v, h / 4.0);
            if (edge < 1.0)
                col = col.darker(0.3);  // seam between layers
            else if (edge < 2.0)
                col = col.lighter(0.06);
            setPixel(c, x, y, col);
        }
    // Grit: single light and dark grains.
    ArtRandom grit(17);
    // The count follows the area: 128 x 128 / 40 gives 409 grains. A grain is one pixel, so it
    // needs no copies across the edges.
    for (int i = 0; i < w * h / 40; ++i) {
        const int x = static_cast<int>(grit.uniform() * w), y = static_cast<int>(grit.uniform() * h);
        const bool light = grit.uniform() < 0.5;
        cairo_rectangle(c.cr(), x, y, 1, 1);
        c.setColor(light ? kSand : kEarthDeep, light ? 0.25 : 0.5);
        cairo_fill(c.cr());
    }
    // Pebbles, drawn again across the edges so that the tile wraps.
    ArtRandom rnd(31);
    for (int i = 0; i < 14; ++i) {
        // The random values are taken before the copy loops so that the nine copies of a pebble
        // are identical. One at x = 126 with rx = 5 runs 3 past the right edge, and its copy at x
        // = -2 draws those 3 on the left.
        const double px = rnd.range(0, w), py = rnd.range(0, h), rx = rnd.range(2, 5), ry = rx * rnd.range(0.55, 0.8);
        const Rgb stone = Rgb::hex(0x6E5844).mix(Rgb::hex(0x5A4A3E), rnd.uniform());
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                c.ellipse(px + dx * w, py + dy * h, rx, ry);
                c.fillVertical(stone.lighter(0.2), stone.darker(0.3), py + dy * h - ry, py + dy * h + ry, 1, true);
                c.strokeWith(kEarthDeep, 1, 0.7);
            }
    }
}

// Layer 2, over layer 1: roots, fossil shells, crystals and veins on a transparent ground.
void paintDetailLayer(ArtCanvas& c) {
    const int w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    // Runs draw nine times, once for the tile and once for its eight neighbours, with the origin
    // at (x, y). A callback must therefore take no random numbers itself, and must use up its
    // path, because cairo_restore doesn't clear it.
    auto wrapped = [&](double x, double y, const std::function<void()>& draw) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                cairo_save(cr);
                cairo_translate(cr, x + dx * w, y + dy * h);
                draw();
                cairo_restore(cr);
            }
    };
    // A thin light vein across the whole tile, periodic so that it joins its neighbours.
    for (int x = 0; x <= w; ++x) {
        // One and two whole turns make the heights at x = 0 and x = w equal, hence the loop
        // includes w. The swing of at most 13 stays clear of the top and bottom, so no copies are
        // needed.
        const double y = h * 0.62 + 9 * std::sin(2 * M_PI * x / w) + 4 * std::sin(2 * M_PI * 2 * x / w + 0.7);
        if (x == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    c.strokeWith(kSand, 1.2, 0.22);
    // Roots hanging from above.
    wrapped(w * 0.2, 0, [&] {
        // Starts 4 above the tile's top; the copy one tile down draws that stub at the bottom
        // edge, so the root is continuous across tiles.
        cairo_move_to(cr, 0, -4);
        cairo_curve_to(cr, 6, 14, -5, 24, 3, 38);
        cairo_move_to(cr, 1, 14);
        cairo_curve_to(cr, 7, 18, 10, 22, 12, 30);
        c.strokeWith(Rgb::hex(0x7A5533), 1.6, 0.55);
    });
    // A fossil shell.
    wrapped(w * 0.68, h * 0.28, [&] {
        for (int i = 0; i < 40; ++i) {
            // An opening spiral: 39 steps of 0.35 radians make a little over two turns while the
            // radius grows from 1 to about 9.6.
            const double a = i * 0.35, r = 1 + i * 0.22;
            if (i == 0)
                cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
            else
                cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
        }
        c.strokeWith(kCream, 1.2, 0.35);
    });
    // Small crystals that catch the lamp light.
    ArtRandom rnd(57);
    const Rgb glints[3] = {Rgb::hex(0xF3C46A), Rgb::hex(0x9FD3E8), Rgb::hex(0xE79A8E)};
    for (int i = 0; i < 5; ++i) {
        const double x = rnd.range(0, w), y = rnd.range(0, h);
        const Rgb g = glints[i % 3];
        const double s = rnd.range(2.5, 4);
        wrapped(x, y, [&] {
            c.polygon({0, -s * 1.4, s * 0.7, 0, 0, s * 1.4, -s * 0.7, 0});
            c.setColor(g, 0.75);
            cairo_fill_preserve(cr);
            c.strokeWith(kInk, 0.8, 0.6);
            // Whitens the upper right quarter of the diamond, from the top point to the right
            // point and the centre, as a lit facet.
            c.polygon({0, -s * 1.4, s * 0.7, 0, 0, 0});
            c.setColor({1, 1, 1}, 0.45);
            cairo_fill(cr);
        });
    }
    // Dark cracks.
    wrapped(w * 0.4, h * 0.85, [&] {
        cairo_move_to(cr, -10, 0);
        cairo_line_to(cr, -3, 2);
        cairo_line_to(cr, 2, -1);
        cairo_line_to(cr, 9, 3);
        cairo_move_to(cr, -3, 2);
        cairo_line_to(cr, -1, 7);
        c.strokeWith(kEarthDeep, 1, 0.7);
    });
    // Pebbles of the second layer, a little lighter than the first.
    for (int i = 0; i < 6; ++i) {
        // These draws continue the generator used for the crystals, so changing the number of
        // crystals moves the pebbles as well.
        const double x = rnd.range(0, w), y = rnd.range(0, h), r = rnd.range(2, 3.5);
        wrapped(x, y, [&] {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
            c.fillVertical(Rgb::hex(0x8C7560), Rgb::hex(0x5E4C3C), -r, r, 0.8, true);
            c.strokeWith(kEarthDeep, 0.8, 0.6);
        });
    }
}

// Works in fixed coordinates for a 32 x 32 canvas and paints from back to front: the cap hides the
// lower end of the fuse, and the body hides the lower part of the cap.
void paintBomb(ArtCanvas& c) {
    cairo_t* cr = c.cr();
    // Fuse and spark.
    cairo_move_to(cr, 19, 9);
    cairo_curve_to(cr, 21, 3, 25, 2, 27, 5);
    c.strokeWith(kInk, 3.2);
    cairo_move_to(cr, 19, 9);
    cairo_curve_to(cr, 21, 3, 25, 2, 27, 5);
    // The same curve as above with a thinner line, which leaves a dark rim of 0.9 on both sides.
    c.strokeWith(kSand, 1.4);
    c.star(27.5, 5, 4.5, 1.8, 6);
    c.setColor(kLamp);
    cairo_fill_preserve(cr);
    c.strokeWith(kOrange, 0.8);
    // Cap and body.
    c.roundRect(14, 7.5, 8, 5, 1.5);
    c.fillVertical(kIron, kIronDark, 7, 13, 1, true);
    c.strokeWith(kInk, 1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 15, 19.5, 11, 0, 2 * M_PI);
    // The inner circle sits up and left of the body's centre, which moves the bright spot there
    // and makes the disc look round.
    cairo_pattern_t* p = cairo_pattern_create_radial(11, 15, 1, 15, 19.5, 11);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.42, 0.42, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.08, 0.12);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    c.strokeWith(kInk, 1.2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 10.5, 14.5, 2.5, 0, 2 * M_PI);
    c.setColor({1, 1, 1}, 0.6);
    cairo_fill(cr);
}

}  // namespace

// Draws in its own space of about 16 x 16, then moved and scaled. Line widths are set under the
// same scale, so the outline keeps its proportion to the tool.
void paintPickaxe(ArtCanvas& c, double ox, double oy, double scale) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, scale, scale);
    auto handle = [&] {
        cairo_move_to(cr, 3, 14);
        cairo_line_to(cr, 11.5, 5.5);
    };
    auto head = [&] {
        cairo_move_to(cr, 3.5, 4.5);
        cairo_curve_to(cr, 7, 1.2, 12, 2, 14.5, 6);
    };
    // Both dark strokes come before both coloured ones; otherwise the head's outline would cut
    // across the handle. The coloured lines are 2 units thinner, which leaves a rim of 1 on either
    // side.
    handle();
    c.strokeWith(kInk, 4.2);
    head();
    c.strokeWith(kInk, 4.6);
    handle();
    c.strokeWith(kWood, 2.2);
    head();
    c.strokeWith(kIron, 2.6);
    cairo_move_to(cr, 5, 3.8);
    cairo_curve_to(cr, 8, 2, 11, 2.5, 13, 4.5);
    c.strokeWith({1, 1, 1}, 0.8, 0.7);
    cairo_restore(cr);
}

// Letters advance by the glyph width plus 2. The outline call gets just the canvas, not the word's
// position, so it must follow the letters and the word should be alone on its canvas.
void paintPixelWord(ArtCanvas& c, const std::string& text, int x, int y, const Rgb& top, const Rgb& bottom) {
    ArtPixelFont::word(c, text, x, y, ArtPixelFont::kGlyphWidth + 2, top, bottom);
    ArtPixelFont::outline(c);
}

void addFieldPictures(std::vector<ArtPicture>& out) {
    for (int colour = 0; colour < 5; ++colour) {
        const std::string look = kPanels[colour].name;
        out.push_back({"art", "Panel" + std::to_string(colour), 32, 32, false,
                       "field panel of colour " + std::to_string(colour) + " (" + look + ")",
                       [colour](ArtCanvas& c) { paintPanel(c, colour, 0, 0); }});
    }
    for (int colour = 0; colour < 5; ++colour)
        for (int piece = 0; piece < 9; ++piece)
            out.push_back({"art", "Break" + std::to_string(colour) + "_" + std::to_string(piece), 32, 32, false,
                           "piece " + std::to_string(piece) + " of a broken panel of colour " + std::to_string(colour),
                           [colour, piece](ArtCanvas& c) { paintBreak(c, colour, piece); }});
    out.push_back(
        {"art", "BG1_0", 128, 128, true, "background layer 1: banded earth and rock (tiled)", paintRockLayer});
    // This tile is 160 x 144 against 128 x 128 for layer 1, so together they repeat after just 640
    // units across and 1152 down.
    out.push_back({"art", "BG2_0", 160, 144, true, "background layer 2 over layer 1: roots, fossils, crystals (tiled)",
                   paintDetailLayer});
    out.push_back({"art", "Bomb_0", 32, 32, false, "bomb button picture", paintBomb});
    out.push_back({"art", "Score", 46, 12, false, "status bar label SCORE",
                   [](ArtCanvas& c) { paintPixelWord(c, "SCORE", 1, 1, kCream, kSand); }});
    out.push_back({"art", "Depth", 46, 12, false, "status bar label DEPTH",
                   [](ArtCanvas& c) { paintPixelWord(c, "DEPTH", 1, 1, kCream, kSand); }});
    out.push_back(
        {"art", "Pickaxe", 16, 16, false, "status bar pickaxe icon", [](ArtCanvas& c) { paintPickaxe(c, 0, 0, 1); }});
    // The position in this string becomes the picture's number: "M" is Meter0_10 and "+" is
    // Meter0_14. Code that looks cells up by number needs the same order.
    const std::string cells = "0123456789M/X.+";
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const char ch = cells[k];
        out.push_back({"art", "Meter0_" + std::to_string(k), 10, 12, false, std::string("digit cell '") + ch + "'",
                       [ch](ArtCanvas& c) {
                           ArtPixelFont::glyph(c, ch, 1, 1, kGoldLight, kOrange);
                           ArtPixelFont::outline(c);
                       }});
    }
}

}  // namespace art

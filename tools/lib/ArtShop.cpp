// The character shop: tile frame, marks, back plate, coin and the twelve character portraits.
#include <cmath>
#include <string>

#include "ArtCatalogue.h"
#include "ArtDigger.h"
#include "ArtPainters.h"
#include "ArtPalette.h"

namespace art {

using namespace palette;

namespace {

void paintFrame(ArtCanvas& c) {
    cairo_t* cr = c.cr();
    c.roundRect(0.5, 0.5, 63, 63, 6);
    c.fillVertical(kWood.lighter(0.25), kWoodDark, 0, 64, 1, true);
    c.strokeWith(kInk, 1);
    c.roundRect(3.5, 3.5, 57, 57, 3);
    c.setColor(kEarthDeep);
    cairo_fill_preserve(cr);
    c.strokeWith(kInk, 1);
    // Grain on the wood and brass rivets at the corners.
    cairo_move_to(cr, 8, 1.8);
    cairo_line_to(cr, 56, 1.8);
    c.strokeWith({1, 1, 1}, 0.8, 0.3);
    for (double x : {4.0, 60.0})
        for (double y : {4.0, 60.0}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 2.2, 0, 2 * M_PI);
            c.fillVertical(kGoldLight, kOrange, y - 2, y + 2, 1, true);
            c.strokeWith(kInk, 0.8);
        }
}

// Paints a 58-unit square from back to front: niche, ground, shadow, digger. The niche fills the
// whole square, so nothing behind it shows through.
void paintPortrait(ArtCanvas& c, const DiggerDesign& d) {
    cairo_t* cr = c.cr();
    // A lamp-lit niche behind the character.
    cairo_pattern_t* p = cairo_pattern_create_radial(29, 24, 2, 29, 30, 40);
    // The outer circle ends 40 units from (29, 30), while the top corners lie about 41.7 away;
    // cairo pads a gradient with its last colour, so they come out darkest.
    cairo_pattern_add_color_stop_rgb(p, 0, 0.62, 0.45, 0.29);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.36, 0.25, 0.16);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.17, 0.11, 0.07);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, 58, 58);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so ours can be dropped here.
    cairo_pattern_destroy(p);
    // Ground it stands on.
    cairo_move_to(cr, 0, 50);
    cairo_curve_to(cr, 16, 47, 40, 47, 58, 50);
    cairo_line_to(cr, 58, 58);
    cairo_line_to(cr, 0, 58);
    cairo_close_path(cr);
    c.fillVertical(kEarthLight, kEarth, 47, 58);
    c.ellipse(28, 52, 17, 3);
    c.setColor(kInk, 0.35);
    cairo_fill(cr);
    paintDigger(c, d, 26, 52, 0.92);
}

void paintCheck(ArtCanvas& c) {
    cairo_t* cr = c.cr();
    // Built twice because a stroke uses up the path. The points stay 3.5 units from the edges of
    // the 25 x 17 picture, which leaves room for half the ink stroke, 3.1.
    auto path = [&] {
        cairo_move_to(cr, 3.5, 8.5);
        cairo_line_to(cr, 9.5, 13.5);
        cairo_line_to(cr, 21.5, 3.5);
    };
    path();
    c.strokeWith(kInk, 6.2);
    path();
    c.strokeWith(Rgb::hex(0x54C45A), 3.6);
    cairo_move_to(cr, 4.5, 8);
    cairo_line_to(cr, 9.5, 12);
    c.strokeWith({1, 1, 1}, 1, 0.55);
}

void paintLock(ArtCanvas& c) {
    cairo_t* cr = c.cr();
    cairo_new_sub_path(cr);
    // From pi to 2 pi the arc runs over the top, as y grows downwards. The left leg is a separate
    // piece that meets the arc's start.
    cairo_arc(cr, 10.5, 10.5, 6, M_PI, 2 * M_PI);
    cairo_line_to(cr, 16.5, 14);
    cairo_move_to(cr, 4.5, 14);
    cairo_line_to(cr, 4.5, 10.5);
    c.strokeWith(kInk, 4.6);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 10.5, 10.5, 6, M_PI, 2 * M_PI);
    cairo_line_to(cr, 16.5, 14);
    cairo_move_to(cr, 4.5, 14);
    cairo_line_to(cr, 4.5, 10.5);
    c.strokeWith(kIron.lighter(0.2), 2.2);
    // The body is painted after the shackle and starts at 13.5, so it hides the leg ends at 14.
    c.roundRect(1.5, 13.5, 18, 14, 2.5);
    c.fillVertical(kGoldLight, kOrange, 13, 28, 1, true);
    c.strokeWith(kInk, 1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 10.5, 19, 2, 0, 2 * M_PI);
    c.setColor(kInk);
    cairo_fill(cr);
    c.polygon({9.6, 19.5, 11.4, 19.5, 12, 24, 9, 24});
    // Still ink: the colour set for the round part of the keyhole holds until another source is
    // set.
    cairo_fill(cr);
    cairo_move_to(cr, 3.5, 15.8);
    cairo_line_to(cr, 17.5, 15.8);
    c.strokeWith({1, 1, 1}, 0.8, 0.6);
}

void paintShopBack(ArtCanvas& c) {
    paintPlate(c, 0, 0, c.width(), c.height(), false, kWood);
    cairo_t* cr = c.cr();
    c.polygon({9, 12, 17, 6.5, 17, 17.5});
    c.setColor(kCream);
    cairo_fill_preserve(cr);
    c.strokeWith(kInk, 1);
    c.text("BACK", labelStyle(12), 43, 4.5, 0.5);
}

// The program's icon: the standard mole's portrait on a rounded tile, drawn for each size on
// a 64-unit grid, so that every size is sharp.
void paintAppIcon(ArtCanvas& c, const DiggerDesign& d) {
    cairo_t* cr = c.cr();
    // Everything after this is in grid units, line widths included: at 32 pixels the factor is
    // 0.5, and a 1-unit line comes out half a pixel thick.
    cairo_scale(cr, c.width() / 64.0, c.height() / 64.0);
    c.roundRect(2, 2, 60, 60, 11);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    cairo_translate(cr, 2, 2);
    // Stretches the 58-unit portrait to the 60-unit tile, after the move to the tile's corner at
    // (2, 2).
    cairo_scale(cr, 60 / 58.0, 60 / 58.0);
    paintPortrait(c, d);
    cairo_restore(cr);
    c.strokeWith(kInk, 2);
    c.roundRect(3.5, 3.5, 57, 57, 9.5);
    c.strokeWith({1, 1, 1}, 1, 0.25);
}

}  // namespace

void addIconPictures(std::vector<ArtPicture>& out) {
    const DiggerDesign& standard = diggerDesigns().front();
    // Each painter holds its own copy of the design, so it doesn't depend on the design list when
    // it runs later.
    for (int size : kIconSizes)
        out.push_back({"icons", "dolvek-" + std::to_string(size), size, size, false, "the program's icon",
                       [standard](ArtCanvas& c) { paintAppIcon(c, standard); }});
}

void addShopPictures(std::vector<ArtPicture>& out) {
    out.push_back({"art", "ShopCharaFrame", 64, 64, false, "frame of a shop tile", paintFrame});
    out.push_back({"art", "ShopCharaCheck", 25, 17, false, "check mark of the chosen character", paintCheck});
    out.push_back({"art", "ShopCharaLock", 21, 29, false, "lock mark of a character not bought yet", paintLock});
    out.push_back({"art", "ShopBack", 71, 27, false, "the shop's Back button", paintShopBack});
    out.push_back({"art", "IconPic", 16, 16, false, "game coin", [](ArtCanvas& c) { paintCoin(c, 8, 8, 8); }});
    // Names join id and colour, as in ShopChara_3_1, so a pair must occur once or two pictures
    // would share a name.
    for (const DiggerDesign& d : diggerDesigns())
        out.push_back({"art", "ShopChara_" + std::to_string(d.id) + "_" + std::to_string(d.colour), 58, 58, false,
                       "shop portrait of " + d.name, [d](ArtCanvas& c) { paintPortrait(c, d); }});
}

}  // namespace art

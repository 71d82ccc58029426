/*
 * Holds the table of digger designs and paints any of them as a vector drawing. paintDigger moves
 * the origin to the feet and scales it, so all shapes below use one set of design units in which y
 * is negative upwards and the mole faces right. Parts are laid down from back to front, each
 * covering the joints of those before it, and paintHeadgear adds the hat in the same coordinates
 * just before the front arm. The headgear value also selects other features, such as the cape, the
 * visor and the spectacles.
 */
#include "ArtDigger.h"

#include <cmath>

#include "ArtPalette.h"

namespace art {

using namespace palette;

// The table is built on the first call and the reference stays good for the rest of the program.
// Rows with the same id are colour variants: their colour numbers must run 0, 1, 2 and so on in
// table order, or characterItems throws. They should also share headgear and size, because
// drawCharacter takes the outline of all variants from the first.
const std::vector<DiggerDesign>& diggerDesigns() {
    static const std::vector<DiggerDesign> designs = {
        {20287, 0, "Digby", Rgb::hex(0x8A5A3C), Rgb::hex(0xE9C9A0), Rgb::hex(0xF2C230), Rgb::hex(0xFFF3B0),
         Headgear::HardHat, 1.0},
        {20287, 1, "Digby (slate)", Rgb::hex(0x6E6A74), Rgb::hex(0xD9D2CC), Rgb::hex(0xD8433A), Rgb::hex(0xFFF3B0),
         Headgear::HardHat, 1.0},
        {20287, 2, "Digby (snow)", Rgb::hex(0xD8C3A2), Rgb::hex(0xFBF0DD), Rgb::hex(0x3B78D8), Rgb::hex(0xFFF3B0),
         Headgear::HardHat, 1.0},
        {20287, 3, "Digby (coal)", Rgb::hex(0x3C3840), Rgb::hex(0xBDA894), Rgb::hex(0x45B04C), Rgb::hex(0xFFF3B0),
         Headgear::HardHat, 1.0},
        {16737, 0, "Pip", Rgb::hex(0xB98A5A), Rgb::hex(0xF3DDBA), Rgb::hex(0xE0782C), Rgb::hex(0xFFF1D6),
         Headgear::Beanie, 0.86},
        {16716, 0, "Rocky", Rgb::hex(0x5E3F2A), Rgb::hex(0xCFAE88), Rgb::hex(0xC8372E), Rgb::hex(0x7FC6E0),
         Headgear::Goggles, 1.04},
        {16723, 0, "Sage", Rgb::hex(0xA39C96), Rgb::hex(0xEDE6DC), Rgb::hex(0x5B3A22), Rgb::hex(0xD8B04A),
         Headgear::Bowler, 1.0},
        {16758, 0, "Kage", Rgb::hex(0x2F3344), Rgb::hex(0x8F8EA6), Rgb::hex(0x232636), Rgb::hex(0xD8433A),
         Headgear::Hood, 0.98},
        {16730, 0, "Sir Burrow", Rgb::hex(0x7A5036), Rgb::hex(0xE2C29C), Rgb::hex(0xB8C2CC), Rgb::hex(0xD8433A),
         Headgear::Helmet, 1.02},
        {16744, 0, "Princess Talpa", Rgb::hex(0xC4928A), Rgb::hex(0xFBE3DC), Rgb::hex(0xF2C230), Rgb::hex(0xE76FA8),
         Headgear::Tiara, 0.96},
        {16751, 0, "Robo-M", Rgb::hex(0x8C98A6), Rgb::hex(0xD3DCE4), Rgb::hex(0x5C6672), Rgb::hex(0x62E0D0),
         Headgear::Antenna, 1.0},
        {16779, 0, "King Mogul", Rgb::hex(0x5A3A26), Rgb::hex(0xDDBB90), Rgb::hex(0xF2C230), Rgb::hex(0xB8263A),
         Headgear::Crown, 1.12},
    };
    return designs;
}

namespace {

// Fills the current path with a vertical gradient and outlines it in ink. y0 and y1 are in design
// units and should span the shape, since they set where the top and bottom colours lie. The path
// is kept after the fill so that the stroke can follow it.
void fillInk(ArtCanvas& c, const Rgb& top, const Rgb& bottom, double y0, double y1, double line = 1.4) {
    c.fillVertical(top, bottom, y0, y1, 1, true);
    c.strokeWith(kInk, line);
}

// Draws only the hat, in the coordinates paintDigger has set up, and relies on the head already
// being there. A new Headgear value needs its own case here, otherwise nothing is drawn for it.
void paintHeadgear(ArtCanvas& c, const DiggerDesign& d) {
    cairo_t* cr = c.cr();
    const Rgb g = d.gear, a = d.gearAccent;
    switch (d.headgear) {
        case Headgear::HardHat:
            // Miner's hard hat with a lamp at the front.
            cairo_new_sub_path(cr);
            // Angles run from +x towards +y, and y points down, so pi to 2 pi is the upper half:
            // from x = -10.5 over a top at y = -48.5 to x = 12.5. The new sub-path before it keeps
            // cairo from joining the arc to an earlier point.
            cairo_arc(cr, 1, -37, 11.5, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            fillInk(c, g.lighter(0.35), g.darker(0.15), -49, -37);
            // The brim goes over the flat base of the dome and hides its ink line.
            c.roundRect(-12.5, -38.5, 26, 3.5, 1.5);
            fillInk(c, g, g.darker(0.25), -39, -35, 1.2);
            cairo_move_to(cr, 1, -48);
            cairo_line_to(cr, 1, -38.5);
            c.strokeWith(g.darker(0.3), 1.2);
            // The lamp sits right of the middle because the mole looks that way; the small white
            // ellipse after it is its shine.
            c.ellipse(10, -42, 3.2, 3.2);
            fillInk(c, a, kLamp, -45, -39, 1.1);
            c.ellipse(9.2, -42.8, 1.1, 1.1);
            c.setColor({1, 1, 1}, 0.9);
            cairo_fill(cr);
            break;
        case Headgear::Beanie:
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, -36, 11, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            fillInk(c, g.lighter(0.25), g.darker(0.1), -47, -36);
            // The cuff covers the lower edge of the cap, and the bobble after it overlaps the
            // cap's top at y = -47.
            c.roundRect(-12, -38, 24, 4.5, 2);
            fillInk(c, a, a.darker(0.15), -38, -33, 1.2);
            c.ellipse(0, -48.5, 3.6, 3.6);
            fillInk(c, a, a.darker(0.2), -52, -45, 1.2);
            break;
        case Headgear::Goggles:
            // Bandana knot at the back, goggles pushed up on the forehead.
            c.roundRect(-12, -37, 23, 5, 2);
            fillInk(c, g, g.darker(0.2), -37, -32, 1.2);
            c.polygon({-12, -35, -19, -38, -18, -31});
            fillInk(c, g, g.darker(0.2), -38, -31, 1.1);
            // The strap comes before the lenses so that they cover it. The lenses are 4 wide to
            // each side of x = 0 and x = 8, so they touch at x = 4.
            cairo_move_to(cr, -10, -41);
            cairo_line_to(cr, 12, -41);
            c.strokeWith(kInk, 3.2);
            for (double x : {0.0, 8.0}) {
                c.ellipse(x, -41.5, 4, 3.4);
                fillInk(c, a.lighter(0.5), a.darker(0.2), -45, -38, 1.3);
                c.ellipse(x - 1.2, -42.5, 1.2, 0.9);
                c.setColor({1, 1, 1}, 0.85);
                cairo_fill(cr);
            }
            break;
        case Headgear::Bowler:
            // Brim first, then the crown standing on it, then the hat band, which gets no ink line
            // of its own.
            c.ellipse(0, -38, 14, 3);
            fillInk(c, g, g.darker(0.3), -41, -35, 1.2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, -39, 8.5, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            fillInk(c, g.lighter(0.2), g.darker(0.2), -48, -39);
            cairo_rectangle(cr, -8, -42, 16, 2.2);
            c.setColor(a);
            cairo_fill(cr);
            break;
        case Headgear::Hood:
            // A ninja's hood over the crown, with a red headband whose ends fly back.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 1, -35, 13, M_PI * 1.02, M_PI * 1.98);
            cairo_line_to(cr, 13.5, -36.5);
            cairo_line_to(cr, -11.5, -36.5);
            cairo_close_path(cr);
            fillInk(c, g.lighter(0.15), g, -48, -36);
            c.roundRect(-13, -39.5, 27, 3.5, 1.5);
            fillInk(c, a, a.darker(0.2), -40, -36, 1.1);
            // The two ribbon ends are stroked twice, wide in ink and then narrow in colour, which
            // leaves a border of (3.2 - 1.6) / 2 = 0.8 on each side. The path is built again
            // because the first stroke uses it up.
            cairo_move_to(cr, -13, -35);
            cairo_curve_to(cr, -17, -37, -20, -33, -23, -35);
            cairo_move_to(cr, -13, -34);
            cairo_curve_to(cr, -17, -31, -19, -29, -22, -29);
            c.strokeWith(kInk, 3.2);
            cairo_move_to(cr, -13, -35);
            cairo_curve_to(cr, -17, -37, -20, -33, -23, -35);
            cairo_move_to(cr, -13, -34);
            cairo_curve_to(cr, -17, -31, -19, -29, -22, -29);
            c.strokeWith(a, 1.6);
            break;
        case Headgear::Helmet:
            // The plume comes before the dome, which then covers the place where it is fixed.
            cairo_move_to(cr, -4, -48);
            cairo_curve_to(cr, -10, -56, -20, -50, -22, -42);
            cairo_curve_to(cr, -15, -47, -9, -47, -4, -44);
            cairo_close_path(cr);
            fillInk(c, a.lighter(0.2), a.darker(0.2), -56, -42, 1.2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 1, -35, 12.5, M_PI, 2 * M_PI);
            // Straight sides carry the half circle 2 units further down, from y = -35 to -33, to
            // form the rim.
            cairo_line_to(cr, 13.5, -33);
            cairo_line_to(cr, -11.5, -33);
            cairo_close_path(cr);
            fillInk(c, g.lighter(0.45), g.darker(0.25), -48, -33);
            cairo_move_to(cr, 1, -47.5);
            cairo_line_to(cr, 1, -33);
            c.strokeWith(g.darker(0.35), 1.2);
            c.ellipse(-4, -42, 2, 3);
            c.setColor({1, 1, 1}, 0.55);
            cairo_fill(cr);
            break;
        case Headgear::Tiara:
            c.polygon({-8, -36, -6, -43, -3, -38.5, 1, -46, 5, -38.5, 8, -43, 10, -36});
            fillInk(c, g.lighter(0.4), g.darker(0.15), -46, -36, 1.2);
            c.ellipse(1, -40, 1.6, 1.6);
            c.setColor(a);
            cairo_fill(cr);
            // A bow at the side.
            c.polygon({-10, -33, -17, -38, -17, -28});
            fillInk(c, a.lighter(0.2), a.darker(0.15), -38, -28, 1.1);
            c.polygon({-10, -33, -4, -38, -4, -28});
            fillInk(c, a.lighter(0.2), a.darker(0.15), -38, -28, 1.1);
            break;
        case Headgear::Antenna:
            // The same double stroke as for the ribbons of the hood: ink below, metal on top. The
            // ball and the base plate then cover the two ends of the rod.
            cairo_move_to(cr, 1, -37);
            cairo_line_to(cr, 1, -47);
            c.strokeWith(kInk, 3);
            cairo_move_to(cr, 1, -37);
            cairo_line_to(cr, 1, -47);
            c.strokeWith(g.lighter(0.3), 1.2);
            c.ellipse(1, -48.5, 3, 3);
            fillInk(c, a.lighter(0.3), a, -52, -45, 1.1);
            c.roundRect(-7, -40, 16, 4, 1.5);
            fillInk(c, g.lighter(0.2), g, -40, -36, 1.1);
            break;
        case Headgear::Crown:
            c.polygon({-10, -36, -11, -48, -5.5, -42, 0.5, -51, 6.5, -42, 12, -48, 11, -36});
            fillInk(c, g.lighter(0.45), g.darker(0.2), -51, -36, 1.3);
            for (double x : {-5.0, 0.5, 6.0}) {
                c.ellipse(x, -39.5, 1.7, 1.7);
                // The middle jewel takes the accent colour and the outer two are blue. Comparing
                // with == works because x is the very literal 0.5 from the list.
                c.setColor(x == 0.5 ? d.gearAccent : Rgb::hex(0x3B78D8));
                cairo_fill(cr);
            }
            break;
    }
}

}  // namespace

// Puts the feet at (cx, feetY) in the caller's coordinates and restores the caller's transform at
// the end. Any step other than 1 or 3 gives the standing feet, and dig changes only the front arm.
void paintDigger(ArtCanvas& c, const DiggerDesign& d, double cx, double feetY, double scale, int step, bool dig,
                 double stride) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, feetY);
    // The design's own size multiplies the caller's scale. At 0.7, a size of 0.86 gives 0.602 and
    // 1.12 gives 0.784; ink lines scale along with the shapes.
    cairo_scale(cr, scale * d.size, scale * d.size);
    const Rgb fur = d.fur, furDark = d.fur.darker(0.3), belly = d.belly;
    const Rgb pink = Rgb::hex(0xF29AA8), claw = Rgb::hex(0xF6E2D0);
    // The feet move in opposite directions. With a stride of 3.5, step 1 spreads them to x = -9.5
    // and 10.5, while step 3 brings them together at -2.5 and 3.5.
    const double swing = (step == 1) ? stride : (step == 3) ? -stride : 0;

    // King's cape behind the body.
    if (d.headgear == Headgear::Crown) {
        // Comes first of all so that feet, arm and body cover it, leaving only the part behind the
        // back in view.
        cairo_move_to(cr, -6, -34);
        cairo_curve_to(cr, -20, -30, -22, -10, -20, 0);
        cairo_line_to(cr, 4, 0);
        cairo_close_path(cr);
        fillInk(c, d.gearAccent.lighter(0.15), d.gearAccent.darker(0.25), -34, 0);
        cairo_move_to(cr, -20, -1);
        cairo_line_to(cr, 4, -1);
        c.strokeWith(kCream, 3);
    }
    // Feet.
    c.ellipse(-6 - swing, -2, 5.5, 3);
    fillInk(c, pink.lighter(0.2), pink.darker(0.1), -5, 1, 1.2);
    c.ellipse(7 + swing, -2, 5.5, 3);
    fillInk(c, pink.lighter(0.2), pink.darker(0.1), -5, 1, 1.2);
    // Back arm.
    c.ellipse(-13, -17, 4, 6);
    fillInk(c, furDark, furDark.darker(0.2), -23, -11, 1.2);
    // Body with the head on top: one pear-shaped mole.
    cairo_move_to(cr, 0, -42);
    cairo_curve_to(cr, 13, -42, 17, -30, 17, -18);
    cairo_curve_to(cr, 17, -6, 10, -1.5, 1, -1.5);
    cairo_curve_to(cr, -9, -1.5, -16, -6, -16, -18);
    cairo_curve_to(cr, -16, -31, -11, -42, 0, -42);
    cairo_close_path(cr);
    if (d.headgear == Headgear::Antenna) {
        // Stronger light and shade than fur gets, plus a seam across the middle, make the same
        // outline look like metal.
        fillInk(c, fur.lighter(0.35), fur.darker(0.2), -42, -2, 1.5);
        cairo_move_to(cr, -15, -20);
        cairo_line_to(cr, 16, -20);
        c.strokeWith(fur.darker(0.35), 1);
    } else {
        fillInk(c, fur.lighter(0.18), fur.darker(0.18), -42, -2, 1.5);
    }
    // Belly.
    c.ellipse(3, -14, 9, 10);
    c.fillVertical(belly.lighter(0.2), belly.darker(0.05), -24, -4);
    // Fur tufts on the crown of the head.
    cairo_move_to(cr, -3, -41.5);
    cairo_line_to(cr, -1, -45);
    cairo_line_to(cr, 1, -41.8);
    cairo_line_to(cr, 3.5, -44.5);
    cairo_line_to(cr, 4.5, -41.2);
    c.setColor(fur.lighter(0.1));
    cairo_fill_preserve(cr);
    c.strokeWith(kInk, 1.1);
    // Snout and nose.
    c.ellipse(13, -28, 7, 5);
    fillInk(c, belly.lighter(0.25), belly.darker(0.1), -33, -23, 1.3);
    c.ellipse(19.5, -29, 3.4, 3.1);
    fillInk(c, pink.lighter(0.3), pink.darker(0.2), -32, -26, 1.2);
    c.ellipse(18.6, -30.2, 1.1, 0.8);
    c.setColor({1, 1, 1}, 0.8);
    cairo_fill(cr);
    // Whiskers.
    for (int i = -1; i <= 1; ++i) {
        // The starts are 1.6 apart and the ends 3.2, so the three lines fan out; they are
        // collected in one path and stroked together after the loop.
        cairo_move_to(cr, 15, -26.5 + i * 1.6);
        cairo_line_to(cr, 22.5, -25.5 + i * 3.2);
    }
    c.strokeWith(kInk, 0.6, 0.7);
    // Eyes: small and shiny (a visor for the robot, a mask slit for the ninja).
    if (d.headgear == Headgear::Antenna) {
        // The visor takes the place of both eyes, with two lights in the accent colour.
        c.roundRect(1, -35, 12, 5, 2);
        c.setColor(kInk);
        cairo_fill_preserve(cr);
        c.strokeWith(kInk, 1);
        c.ellipse(4.5, -32.5, 1.5, 1.5);
        c.ellipse(10, -32.5, 1.5, 1.5);
        c.setColor(d.gearAccent);
        cairo_fill(cr);
    } else {
        for (double x : {4.0, 10.0}) {
            c.ellipse(x, -33, 1.6, 2.1);
            c.setColor(kInk);
            cairo_fill(cr);
            // The shine is shifted up and to the left on both eyes, so the light seems to come
            // from one side.
            c.ellipse(x - 0.5, -33.8, 0.6, 0.6);
            c.setColor({1, 1, 1});
            cairo_fill(cr);
        }
        // Has to follow the eyes, since the rims are drawn around them.
        if (d.headgear == Headgear::Bowler) {
            // Round spectacles and a white moustache.
            for (double x : {4.0, 10.2}) {
                c.ellipse(x, -33, 3, 3);
                c.strokeWith(Rgb::hex(0xD8B04A), 1);
            }
            // The bridge fills the gap between the rims: the left one ends at 4 + 3 = 7 and the
            // right one begins at 10.2 - 3 = 7.2.
            cairo_move_to(cr, 7, -33);
            cairo_line_to(cr, 7.2, -33);
            c.strokeWith(Rgb::hex(0xD8B04A), 1);
            cairo_move_to(cr, 10, -24);
            cairo_curve_to(cr, 12, -26, 15, -25, 16, -24);
            cairo_curve_to(cr, 17, -23, 20, -22, 21, -24);
            cairo_curve_to(cr, 20, -21, 16, -21, 15, -22);
            cairo_curve_to(cr, 13, -21, 11, -22, 10, -24);
            c.setColor({1, 1, 1});
            cairo_fill_preserve(cr);
            c.strokeWith(kInk, 0.8);
        }
    }
    // Blush.
    c.ellipse(6, -26, 2.4, 1.4);
    c.setColor(pink, 0.7);
    cairo_fill(cr);
    // After the face, so that the hat lies over forehead and tufts, and before the front arm,
    // which stays on top of everything.
    paintHeadgear(c, d);
    // Front arm with the big digging claws.
    cairo_save(cr);
    // The arm gets its own origin at the shoulder so that the digging turn pivots there and not at
    // the feet. With y pointing down, a positive angle of 0.6 radians, about 34 degrees, swings
    // the claws downwards.
    cairo_translate(cr, 11, -15);
    if (dig) cairo_rotate(cr, 0.6);
    c.ellipse(0, 0, 5.5, 4.5);
    fillInk(c, fur.lighter(0.1), fur.darker(0.1), -5, 5, 1.3);
    for (int i = 0; i < 3; ++i) {
        // The claws start at y = -2.5, 0 and 2.5. They begin at x = 4, inside the paw's radius of
        // 5.5, so no gap shows between claw and paw.
        const double y = -2.5 + i * 2.5;
        cairo_move_to(cr, 4, y);
        cairo_curve_to(cr, 7, y - 0.5, 9, y + 0.5, 10, y + 1.8);
        cairo_curve_to(cr, 8, y + 1.8, 6, y + 1.6, 4, y + 1.6);
        cairo_close_path(cr);
        c.setColor(claw);
        cairo_fill_preserve(cr);
        c.strokeWith(kInk, 0.9);
    }
    // The first restore ends the arm's own coordinates, the second gives the caller back its
    // transform; each must keep its matching save.
    cairo_restore(cr);
    cairo_restore(cr);
}

}  // namespace art

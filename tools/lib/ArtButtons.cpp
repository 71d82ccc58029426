// Buttons: the pictures the button look is drawn from, and the atlas faces made from them exactly
// as the button look draws them (picture faces as they are, the three-slice face at 80 x 20).
#include <cmath>
#include <string>

#include "ArtCatalogue.h"
#include "ArtPainters.h"
#include "ArtPalette.h"

namespace art {

using namespace palette;

namespace {

enum class Icon { Play, Gear, Coin, Crown, Question, Replay, Menu, Back, None };

// Draws a symbol of roughly 16 pixels around (cx, cy). Most cases build a path and call finish();
// the coin, the crown and the replay arc use colours or strokes of their own.
void paintIcon(ArtCanvas& c, Icon icon, double cx, double cy) {
    cairo_t* cr = c.cr();
    const Rgb fill = kCream;
    // The fill keeps the path, so the outline that follows runs along the same shape.
    auto finish = [&] {
        c.setColor(fill);
        cairo_fill_preserve(cr);
        c.strokeWith(kInk, 1.2);
    };
    switch (icon) {
        case Icon::Play:
            c.polygon({cx - 5, cy - 7, cx + 7, cy, cx - 5, cy + 7});
            finish();
            break;
        case Icon::Back:
            c.polygon({cx + 5, cy - 7, cx - 7, cy, cx + 5, cy + 7});
            finish();
            break;
        case Icon::Gear: {
            cairo_new_sub_path(cr);
            // Sixteen steps of 22.5 degrees alternate between radius 8 and 6, which gives eight
            // teeth. Each step sets a point at its start and one 0.05 radians before its end, so
            // the flanks slope slightly.
            for (int i = 0; i < 16; ++i) {
                const double a = i * M_PI / 8, r = (i % 2 == 0) ? 8 : 6;
                const double a2 = a + M_PI / 8;
                cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
                cairo_line_to(cr, cx + r * std::cos(a2 - 0.05), cy + r * std::sin(a2 - 0.05));
            }
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            // The hub is a second closed shape in the same path. Under the even-odd rule the area
            // inside both shapes stays empty, which makes the hole.
            cairo_arc_negative(cr, cx, cy, 2.6, 2 * M_PI, 0);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            finish();
            // The fill rule stays set on the context, so it is put back for whatever is painted
            // next.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            break;
        }
        case Icon::Coin: paintCoin(c, cx, cy, 8); break;
        case Icon::Crown:
            c.polygon({cx - 8, cy + 6, cx - 9, cy - 5, cx - 4, cy - 1, cx, cy - 8, cx + 4, cy - 1, cx + 9, cy - 5,
                       cx + 8, cy + 6});
            c.fillVertical(kGoldLight, kGold, cy - 8, cy + 6, 1, true);
            c.strokeWith(kInk, 1.2);
            break;
        case Icon::Question: {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, 8, 0, 2 * M_PI);
            finish();
            TextStyle s = labelStyle(13);
            // Plain brown without an outline, since the sign sits on a cream disc that already has
            // one.
            s.top = s.bottom = Rgb::hex(0x7A4A22);
            s.outlineWidth = 0;
            double w, h;
            c.measure("?", s, w, h);
            // Taking half the measured height off cy centres the sign vertically; the 0.5 centres
            // it sideways.
            c.text("?", s, cx, cy - h / 2, 0.5);
            break;
        }
        case Icon::Replay:
            cairo_new_sub_path(cr);
            // With y pointing down, the arc runs from just above the right side, round the bottom
            // and left, to the top. The gap at the upper right is where the arrowhead goes.
            cairo_arc(cr, cx, cy, 6, -0.3, 1.5 * M_PI);
            c.strokeWith(kInk, 4.6);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, 6, -0.3, 1.5 * M_PI);
            // The narrower cream stroke over the ink one leaves (4.6 - 2.2) / 2 = 1.2 of ink on
            // each side, the same as the outline in finish().
            c.strokeWith(fill, 2.2);
            // The arrowhead is centred on cy - 6, the top end of the arc of radius 6, and points
            // right.
            c.polygon({cx - 1, cy - 10.5, cx + 5, cy - 6, cx - 1, cy - 1.5});
            finish();
            break;
        case Icon::Menu:
            // Three bars, 5 apart, each filled and outlined on its own.
            for (int i = -1; i <= 1; ++i) {
                c.roundRect(cx - 7.5, cy + i * 5 - 1.5, 15, 3.2, 1.2);
                finish();
            }
            break;
        case Icon::None: break;
    }
}

// One picture button. The style number goes into the atlas name, the role into the picture name,
// and the label is both painted and used in the description.
struct Face {
    int style;
    const char* role;
    const char* label;
    Icon icon;
    std::uint32_t colour;
};

// The picture buttons of the title, the game-over screen, the pause screen and the sub-screens.
const Face kFaces[] = {
    {7, "start", "START", Icon::Play, 0xD9682A},          {8, "options", "OPTIONS", Icon::Gear, 0x9C6332},
    {9, "replay", "REPLAY", Icon::Replay, 0xD9682A},      {10, "menu", "MENU", Icon::Menu, 0x9C6332},
    {11, "resume", "RESUME", Icon::Play, 0x4E9440},       {12, "back", "BACK", Icon::Back, 0x9C6332},
    {13, "help", "HELP", Icon::Question, 0x9C6332},       {14, "shop", "SHOP", Icon::Coin, 0x9C6332},
    {15, "highscores", "RANKING", Icon::Crown, 0x9C6332},
};

// Paints plate, icon and label. When pressed, icon and label drop by 2 while the coordinates
// otherwise stay the same, so both states line up.
void paintFace(ArtCanvas& c, const Face& f, bool down) {
    const Rgb face = Rgb::hex(f.colour);
    paintPlate(c, 0, 0, c.width(), c.height(), down, face);
    const double oy = down ? 2 : 0;
    paintIcon(c, f.icon, 19, 18.5 + oy);
    // The label fills the room right of the icon; long words get a smaller size.
    TextStyle s = labelStyle(15);
    s.outlineWidth = 2;
    s.letterSpacing = 0.5;
    double w, h;
    c.measure(f.label, s, w, h);
    // Shrinks in half steps until the label fits 80 pixels or the size is down to 10. A very long
    // label could still be wider than 80 at that point.
    while (w > 80 && s.size > 10) {
        s.size -= 0.5;
        c.measure(f.label, s, w, h);
    }
    // The label is centred on x = 72, so at 80 wide it covers 32 to 112 of the 120. The 3 taken
    // off the height lifts it slightly above the middle: a height of 17 on a 40-pixel button gives
    // (40 - 3 - 17) / 2 = 10.
    c.text(f.label, s, 72, std::round((c.height() - 3 - h) / 2) + oy, 0.5);
}

void paintPause(ArtCanvas& c, bool down) {
    cairo_t* cr = c.cr();
    const double o = down ? 1 : 0;
    // When pressed, the upper left corner moves in by 1 and the size shrinks by 1, so the right
    // and bottom edges stay at 18.5, inside the 19-pixel picture.
    c.roundRect(0.5 + o, 0.5 + o, 18 - o, 18 - o, 4);
    c.fillVertical(down ? kWood.darker(0.2) : kWood.lighter(0.3), kWoodDark, 0, 19, 1, true);
    c.strokeWith(kInk, 1);
    // Two bars, 3 wide, at 6 to 9 and 11 to 14; they move by 1 with the press.
    for (double x : {6.0, 11.0}) {
        c.roundRect(x + o, 5 + o, 3, 9, 0.8);
        c.setColor(kCream);
        cairo_fill_preserve(cr);
        c.strokeWith(kInk, 0.8);
    }
}

// The text positions are fixed for a picture 72 wide, of which x = 36 is the middle.
void paintMore(ArtCanvas& c, bool down) {
    paintPlate(c, 0, 0, c.width(), c.height(), down, Rgb::hex(0x3B78D8));
    const double oy = down ? 2 : 0;
    TextStyle s = labelStyle(12);
    s.outlineWidth = 1.6;
    c.text("MORE", s, 36, 5 + oy, 0.5);
    c.text("GAMES", s, 36, 19 + oy, 0.5);
}

// The corners end at column 10 on the left and begin at 38 on the right, and the highlight runs
// from 6 to 42. Columns 18 to 30 are therefore all alike and can be repeated without a seam; a
// change here must keep them so.
void paintRound(ArtCanvas& c) {
    // The three-slice picture: 18-column caps, a plain middle that tiles.
    c.roundRect(0.5, 0.5, c.width() - 1, c.height() - 1, 9.5);
    c.fillVertical(Rgb::hex(0xE58A3A), Rgb::hex(0xA94E1C), 0, c.height(), 1, true);
    c.strokeWith(kInk, 1);
    cairo_move_to(c.cr(), 6, 3);
    cairo_line_to(c.cr(), c.width() - 6, 3);
    c.strokeWith({1, 1, 1}, 1, 0.35);
}

// The three-slice look of the button face at a given size (d = 2 when pressed).
void paintThreeSlice(ArtCanvas& c, bool down) {
    // The source picture is painted afresh by paintRound, so the atlas face follows any change
    // made there.
    ArtCanvas pic(48, 20);
    paintRound(pic);
    cairo_t* cr = c.cr();
    const int d = down ? 2 : 0, W = pic.width(), H = pic.height();
    const int width = c.width(), height = c.height();
    // Height is stretched while width is filled by repeating. At a height of 20 the factor is 1.
    const double sy = double(height) / H;
    // Copies srcW columns, starting at srcX, to dstX. The whole picture is shifted so that srcX
    // lands on dstX, and the clip lets just the wanted columns through. Save and restore undo the
    // clip and the scale before the next piece.
    auto piece = [&](int srcX, int srcW, double dstX) {
        cairo_save(cr);
        cairo_rectangle(cr, dstX, d, srcW, height);
        cairo_clip(cr);
        cairo_translate(cr, dstX - srcX, d);
        cairo_scale(cr, 1, sy);
        cairo_set_source_surface(cr, pic.surface(), 0, 0);
        // Nearest-pixel sampling keeps neighbouring columns from blending in at the edges of a
        // piece.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    piece(0, 18, d);
    // 48 - 36 = 12 columns. This must stay above 0, or the loop below would never advance.
    const int middle = W - 36;
    // The last tile is cut to fit: at a width of 80 there are 44 columns to fill, as 12 + 12 + 12
    // + 8.
    for (int x = 0; x < width - 36; x += middle) piece(18, std::min(middle, width - 36 - x), 18 + d + x);
    // When pressed, all pieces move by 2 right and down, so the last two columns and rows fall
    // outside the canvas.
    piece(W - 18, 18, width - 18 + d);
}

// Draws a pair of notes for music, otherwise a speaker with a red cross. The coordinates are fixed
// for 16 x 16, and the pressed state changes just the ink, from 0x222222 to 0x333333.
void paintSmallIcon(ArtCanvas& c, bool music, bool down) {
    cairo_t* cr = c.cr();
    const Rgb ink = down ? Rgb::hex(0x333333) : Rgb::hex(0x222222);
    if (music) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 5, 12, 2.6, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 12, 10.5, 2.6, 0, 2 * M_PI);
        c.setColor(ink);
        cairo_fill(cr);
        // Stems and beam are one shape, filled with the ink still set from the note heads.
        c.polygon({6.8, 12, 6.8, 3, 14, 1.5, 14, 10.5, 12.6, 10.5, 12.6, 4, 8.2, 5, 8.2, 12});
        cairo_fill(cr);
    } else {
        c.polygon({2, 6, 5, 6, 9, 2.5, 9, 13.5, 5, 10, 2, 10});
        c.setColor(ink);
        cairo_fill(cr);
        // Both lines of the cross go into one path and are stroked together.
        cairo_move_to(cr, 11, 5.5);
        cairo_line_to(cr, 15, 10.5);
        cairo_move_to(cr, 15, 5.5);
        cairo_line_to(cr, 11, 10.5);
        c.strokeWith(Rgb::hex(0xC8302A), 1.6);
    }
}

// The pressed state darkens the upper end of the gradient and leaves the shape where it is.
void paintClose(ArtCanvas& c, bool down) {
    cairo_t* cr = c.cr();
    const Rgb face = Rgb::hex(0xD8433A);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 10, 10, 9, 0, 2 * M_PI);
    c.fillVertical(down ? face.darker(0.2) : face.lighter(0.25), face.darker(0.3), 0, 20, 1, true);
    c.strokeWith(kInk, 1);
    cairo_move_to(cr, 6.5, 6.5);
    cairo_line_to(cr, 13.5, 13.5);
    cairo_move_to(cr, 13.5, 6.5);
    cairo_line_to(cr, 6.5, 13.5);
    c.strokeWith(kCream, 2.2);
}

// Has a hover state in place of a pressed one: the plate gets lighter and is never drawn pushed
// in.
void paintServiceLink(ArtCanvas& c, bool hover) {
    paintPlate(c, 0, 0, c.width(), c.height(), false, hover ? Rgb::hex(0x6A8FD8) : Rgb::hex(0x44609C));
    TextStyle s = labelStyle(10);
    s.outlineWidth = 1.3;
    s.letterSpacing = 0.5;
    c.text("TAMBRISK NET", s, c.width() / 2.0, 4, 0.5);
}

}  // namespace

// Appends entries made of group, name, size, description and painter; nothing is painted here.
// Both groups use the same painters, which keeps atlas faces and pictures alike. Many painters
// have fixed coordinates, so the sizes given here must match them.
void addButtonPictures(std::vector<ArtPicture>& out) {
    // Atlas faces of the styles the screens of this game show.
    out.push_back({"art", "__TambriskButton1", 80, 20, false, "button face, round text button (three-slice at 80 x 20)",
                   [](ArtCanvas& c) { paintThreeSlice(c, false); }});
    out.push_back({"art", "__TambriskButtonDown1", 80, 20, false, "button face pressed, round text button",
                   [](ArtCanvas& c) { paintThreeSlice(c, true); }});
    out.push_back(
        {"art", "__TambriskButton6", 19, 19, false, "button face, pause", [](ArtCanvas& c) { paintPause(c, false); }});
    out.push_back({"art", "__TambriskButtonDown6", 19, 19, false, "button face pressed, pause",
                   [](ArtCanvas& c) { paintPause(c, true); }});
    // Style 7 becomes __TambriskButton7 and __TambriskButtonDown7. Each painter holds its own copy
    // of the face, because it is stored in the list and can run after this loop has ended.
    for (const Face& f : kFaces) {
        const std::string n = std::to_string(f.style);
        out.push_back({"art", "__TambriskButton" + n, 120, 40, false, std::string("button face, ") + f.label,
                       [f](ArtCanvas& c) { paintFace(c, f, false); }});
        out.push_back({"art", "__TambriskButtonDown" + n, 120, 40, false,
                       std::string("button face pressed, ") + f.label, [f](ArtCanvas& c) { paintFace(c, f, true); }});
    }
    out.push_back({"art", "__TambriskButton22", 72, 40, false, "button face, more games",
                   [](ArtCanvas& c) { paintMore(c, false); }});
    out.push_back({"art", "__TambriskButtonDown22", 72, 40, false, "button face pressed, more games",
                   [](ArtCanvas& c) { paintMore(c, true); }});

    // The pictures the button look draws from.
    out.push_back(
        {"pictures", "button_round", 48, 20, false, "three-slice picture of the round text button", paintRound});
    out.push_back({"pictures", "button_bgm", 16, 16, false, "music button picture (over the grey look)",
                   [](ArtCanvas& c) { paintSmallIcon(c, true, false); }});
    out.push_back({"pictures", "button_bgm_down", 16, 16, false, "music button picture, pressed",
                   [](ArtCanvas& c) { paintSmallIcon(c, true, true); }});
    out.push_back({"pictures", "button_mute", 16, 16, false, "mute button picture (over the grey look)",
                   [](ArtCanvas& c) { paintSmallIcon(c, false, false); }});
    out.push_back({"pictures", "button_mute_down", 16, 16, false, "mute button picture, pressed",
                   [](ArtCanvas& c) { paintSmallIcon(c, false, true); }});
    out.push_back({"pictures", "button_close", 20, 20, false, "close button picture",
                   [](ArtCanvas& c) { paintClose(c, false); }});
    out.push_back({"pictures", "button_close_down", 20, 20, false, "close button picture, pressed",
                   [](ArtCanvas& c) { paintClose(c, true); }});
    out.push_back({"pictures", "button_pause", 19, 19, false, "pause button picture",
                   [](ArtCanvas& c) { paintPause(c, false); }});
    out.push_back({"pictures", "button_pause_down", 19, 19, false, "pause button picture, pressed",
                   [](ArtCanvas& c) { paintPause(c, true); }});
    // The same faces again, now named by role: "start" gives button_start and button_start_down.
    for (const Face& f : kFaces) {
        out.push_back({"pictures", std::string("button_") + f.role, 120, 40, false,
                       std::string(f.label) + " button picture", [f](ArtCanvas& c) { paintFace(c, f, false); }});
        out.push_back({"pictures", std::string("button_") + f.role + "_down", 120, 40, false,
                       std::string(f.label) + " button picture, pressed",
                       [f](ArtCanvas& c) { paintFace(c, f, true); }});
    }
    out.push_back({"pictures", "button_more", 72, 40, false, "more-games button picture",
                   [](ArtCanvas& c) { paintMore(c, false); }});
    out.push_back({"pictures", "button_more_down", 72, 40, false, "more-games button picture, pressed",
                   [](ArtCanvas& c) { paintMore(c, true); }});
    out.push_back({"pictures", "button_tambrisknet", 96, 24, false, "service-link button picture",
                   [](ArtCanvas& c) { paintServiceLink(c, false); }});
    out.push_back({"pictures", "button_tambrisknet_hover", 96, 24, false, "service-link button picture, hover",
                   [](ArtCanvas& c) { paintServiceLink(c, true); }});
}

}  // namespace art

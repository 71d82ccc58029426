// Screens: title logos, high-score captions, options, help, "GAME OVER", bottom banner, item board.
#include <cmath>
#include <stdexcept>
#include <string>

#include "ArtCatalogue.h"
#include "ArtDigger.h"
#include "ArtPainters.h"
#include "ArtPalette.h"

namespace art {

using namespace palette;

namespace {

const char* kTitleEn = "QUORRIMAX";
const char* kTitleJa = "クォリマックス";
// Lowest y the rule rows may reach; paintHelp throws when they run past it.
constexpr double kHelpBackTop = 366;

// Text carved out of rock: a dark extrusion under a lit gradient face.
void carvedText(ArtCanvas& c, const std::string& text, TextStyle s, double x, double y, int depth) {
    // Copies in dark earth go from the lowest up, so each covers the one below it: depth 4 draws
    // at y + 4, 3, 2 and 1, and the lit face lands last at y. Shadows are off in both styles
    // because the extrusion takes that place.
    TextStyle under = s;
    under.top = kEarthDark;
    under.bottom = kEarthDeep;
    under.shadow = 0;
    for (int i = depth; i >= 1; --i) c.text(text, under, x, y + i, 0.5);
    s.shadow = 0;
    c.text(text, s, x, y, 0.5);
}

// Panels are scaled from a 32-unit square, with a 1-unit gap between them. At size 12 the row
// starts at cx - 25 and ends at cx + 26, about centred on cx.
void miniPanels(ArtCanvas& c, double cx, double y, double size) {
    const double step = size + 1;
    const double x0 = cx - step * 2 + 1;
    for (int i = 0; i < 4; ++i) {
        cairo_save(c.cr());
        cairo_translate(c.cr(), x0 + i * step, y);
        cairo_scale(c.cr(), size / 32, size / 32);
        paintPanel(c, i, 0, 0);
        cairo_restore(c.cr());
    }
}

void paintLogo(ArtCanvas& c, bool japanese) {
    const double cx = c.width() / 2.0;
    // The subtitle ribbon under the word, a row of the four panels on each side.
    c.roundRect(cx - 80.5, 47.5, 161, 18, 8);
    c.fillVertical(kEarthLight, kEarthDark, 47, 66, 1, true);
    c.strokeWith(kInk, 1.2);
    TextStyle title = titleStyle(japanese ? 38 : 42);
    if (japanese) {
        title.family = "IPAGothic";
        title.bold = false;
        title.outlineWidth = 3.2;
        title.letterSpacing = -1;
    } else {
        title.letterSpacing = 1;
        title.outlineWidth = 3.6;
    }
    // The word fills the logo's width, whatever the face's metrics.
    const std::string word = japanese ? kTitleJa : kTitleEn;
    double tw, th;
    c.measure(word, title, tw, th);
    // Shrinks the word one size at a time until it fits, 258 units in the 280-wide logo. The floor
    // of 20 ends the loop even for a word that is still too wide, and th then holds the height of
    // the last size tried.
    while (tw > c.width() - 22 && title.size > 20) {
        title.size -= 1;
        c.measure(word, title, tw, th);
    }
    // Centres the word in the 46 units above the ribbon; a height of 40 gives y 3. Rounding keeps
    // the top on a whole unit.
    carvedText(c, word, title, cx, std::round((46 - th) / 2), 4);
    TextStyle sub = labelStyle(11);
    if (japanese) {
        sub.family = "DejaVu Sans";
        c.text(kTitleEn, sub, cx, 50.5, 0.5);
    } else {
        sub.family = "IPAGothic";
        sub.bold = false;
        sub.size = 12;
        c.text("ほりすすめパズル", sub, cx, 49.5, 0.5);
    }
    // With cx at 140 the rows cover 5 to 56 and 225 to 276, clear of the ribbon, which spans 59.5
    // to 220.5.
    miniPanels(c, cx - 80 - 30, 50, 12);
    miniPanels(c, cx + 80 + 30, 50, 12);
}

void paintCaption(ArtCanvas& c, const std::string& text) {
    TextStyle s = titleStyle(11);
    s.shadow = 0;
    s.outlineWidth = 1.6;
    s.letterSpacing = 0.5;
    // The last argument, 1, puts the text's right end at x, and the 2 units left over leave room
    // for the outline.
    c.text(text, s, c.width() - 2, 0, 1);
}

// Option labels: an icon and a word.
void paintOptionLabel(ArtCanvas& c, bool music) {
    cairo_t* cr = c.cr();
    if (music) {
        // A quaver.
        c.ellipse(7, 19, 4, 3, -0.4);
        cairo_move_to(cr, 10.5, 18);
        cairo_line_to(cr, 10.5, 4);
        cairo_curve_to(cr, 13, 8, 17, 8, 16, 13);
        // The path is kept for the second stroke: wide ink, then narrow gold, which leaves 1.2
        // units of ink showing on either side.
        c.strokeWith(kInk, 4.2, 1, true);
        c.strokeWith(kGoldLight, 1.8);
        // The gold stroke used up the path, so the note's head is built again to be filled.
        c.ellipse(7, 19, 4, 3, -0.4);
        c.setColor(kGoldLight);
        cairo_fill(cr);
    } else {
        // A speaker with sound waves.
        c.polygon({2.5, 10.5, 6.5, 10.5, 11.5, 5.5, 11.5, 20.5, 6.5, 15.5, 2.5, 15.5});
        c.setColor(kGoldLight);
        cairo_fill_preserve(cr);
        c.strokeWith(kInk, 1.2);
        // Waves of radius 4 and 7.5, open to the right. Every stroke drops the path, so the arc is
        // built twice per wave. The first wave's ink ends at 5.7 and the second's begins at 5.8,
        // so the later ink doesn't cover the earlier gold.
        for (int i = 0; i < 2; ++i) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 11, 13, 4 + i * 3.5, -0.8, 0.8);
            c.strokeWith(kInk, 3.4);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 11, 13, 4 + i * 3.5, -0.8, 0.8);
            c.strokeWith(kGoldLight, 1.4);
        }
    }
    TextStyle s = labelStyle(17);
    s.outlineWidth = 2;
    c.text(music ? "BGM" : "SE", s, 22, 2);
}

void paintSwitch(ArtCanvas& c, bool on) {
    cairo_t* cr = c.cr();
    const Rgb face = on ? Rgb::hex(0x4E9E3E) : Rgb::hex(0x5A4E46);
    c.roundRect(0.5, 0.5, 55, 19, 9.5);
    c.fillVertical(face.darker(0.25), face.lighter(0.15), 0, 20, 1, true);
    c.strokeWith(kInk, 1);
    // Knob and word swap sides: the knob centres 45.5 and 10.5 mirror each other about the middle
    // of the 56-unit picture, as do the text centres 21 and 35.
    const double knob = on ? 45.5 : 10.5;
    cairo_new_sub_path(cr);
    cairo_arc(cr, knob, 10, 7.5, 0, 2 * M_PI);
    c.fillVertical(kCream, kSand, 2, 18, 1, true);
    c.strokeWith(kInk, 1);
    TextStyle s = labelStyle(11);
    s.outlineWidth = 1.4;
    if (!on) {
        s.top = Rgb::hex(0xC8BCB0);
        s.bottom = Rgb::hex(0xA89C90);
    }
    c.text(on ? "ON" : "OFF", s, on ? 21 : 35, 3, 0.5);
}

// The help board: rules of the game in a framed board, space at the bottom for the Back button.
struct HelpSection {
    const char* ja;
    const char* en;
};
// Row numbers choose the pictures in helpIllustration, so moving a rule means moving its case as
// well. paintHelp loops over exactly six entries; a seventh would not be drawn without raising its
// bound.
const HelpSection kHelp[] = {
    {"同じ色のブロックが3つ以上となり合っている所をタップすると、まとめて壊せます。色ごとにマークがついています。",
     "Tap a group of 3 or more touching blocks of one colour to break them all. Each colour has its own mark."},
    {"2つ以下のときは、ツルハシを1本使って、タップしたブロックだけを壊します。",
     "A smaller group? With a pickaxe in hand, the tap breaks just that block and uses the pickaxe up."},
    {"10個以上まとめて壊すと GREAT! ツルハシが1本増えます（5本まで。満タンなら100点）。10個目からは1個10点！",
     "Break 10 or more at once: GREAT! You get a pickaxe (up to 5; when full, 100 points). From the 10th block on, "
     "each scores 10."},
    {"モグラは右へ歩き、穴があると落ちます。1段深くなるごとに100点。モグラをタップするとダッシュ！",
     "Your digger walks right and drops into the holes you make. Each row deeper: 100 points. Tap the digger to dash!"},
    {"画面は右へ進み続け、深いほど速くなります。モグラが左はしに取り残されたり、いつまでも地上にいるとゲームオーバー。",
     "The view keeps moving right, faster the deeper you go. Game over when your digger is left behind at the left "
     "edge, or never digs down at all."},
    {"100点ごとに1コイン。ショップで新しい仲間を買えます。",
     "Every 100 points earns 1 coin. Buy new diggers in the Shop."},
};

// Draws a rule's picture from its top-left corner (x, y) in a space about 54 wide and 50 high.
// paintHelp puts x at 16 and the text at 76, so a drawing wider than 60 would run under the words.
void helpIllustration(ArtCanvas& c, int section, double x, double y) {
    cairo_t* cr = c.cr();
    const DiggerDesign& digby = diggerDesigns()[0];
    auto panel = [&](int colour, double px, double py, double size) {
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_scale(cr, size / 32, size / 32);
        paintPanel(c, colour, 0, 0);
        cairo_restore(cr);
    };
    auto pointer = [&](double px, double py) {
        // A tapping fingertip ring.
        cairo_new_sub_path(cr);
        cairo_arc(cr, px, py, 5, 0, 2 * M_PI);
        c.strokeWith(kInk, 3.4);
        cairo_new_sub_path(cr);
        cairo_arc(cr, px, py, 5, 0, 2 * M_PI);
        c.strokeWith({1, 1, 1}, 1.6);
    };
    switch (section) {
        case 0:
            // Three touching blocks of one colour, the smallest group that breaks, beside one of
            // another colour. The ring sits at the middle of the corner block: x + 18 + 9, y + 8 +
            // 9.
            panel(0, x, y + 8, 18);
            panel(0, x + 18, y + 8, 18);
            panel(0, x + 18, y + 26, 18);
            panel(1, x + 36, y + 8, 18);
            pointer(x + 27, y + 17);
            break;
        case 1:
            panel(2, x + 4, y + 10, 22);
            paintPickaxe(c, x + 28, y + 8, 1.4);
            pointer(x + 15, y + 21);
            break;
        case 2: {
            TextStyle s = titleStyle(13);
            s.italic = true;
            s.shadow = 0;
            s.outlineWidth = 1.6;
            c.text("GREAT!", s, x + 27, y + 6, 0.5);
            paintPickaxe(c, x + 12, y + 24, 1.3);
            TextStyle plus = labelStyle(12);
            c.text("+1", plus, x + 36, y + 26);
            break;
        }
        case 3:
            // The blocks leave a gap from x + 14 to x + 40, and the digger is placed at its
            // middle, x + 27.
            panel(3, x, y + 34, 14);
            panel(3, x + 40, y + 34, 14);
            paintDigger(c, digby, x + 27, y + 44, 0.8);
            break;
        case 4: {
            // An arrow to the right over the digger at the left edge.
            cairo_move_to(cr, x + 6, y + 8);
            cairo_line_to(cr, x + 40, y + 8);
            c.strokeWith(kInk, 5);
            cairo_move_to(cr, x + 6, y + 8);
            cairo_line_to(cr, x + 40, y + 8);
            c.strokeWith(kGoldLight, 2.4);
            c.polygon({x + 40, y + 2, x + 50, y + 8, x + 40, y + 14});
            c.setColor(kGoldLight);
            cairo_fill_preserve(cr);
            c.strokeWith(kInk, 1.2);
            cairo_move_to(cr, x + 2.5, y + 16);
            cairo_line_to(cr, x + 2.5, y + 48);
            c.strokeWith(Rgb::hex(0xE05A48), 2);
            paintDigger(c, digby, x + 18, y + 46, 0.6);
            break;
        }
        default:
            paintCoin(c, x + 16, y + 22, 11);
            paintCoin(c, x + 34, y + 28, 9);
            break;
    }
}

void paintHelp(ArtCanvas& c, bool japanese) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // Board: a wooden frame around a dark earth panel.
    c.roundRect(0.5, 0.5, w - 1, h - 1, 10);
    c.fillVertical(kWood.lighter(0.15), kWoodDark, 0, h, 1, true);
    c.strokeWith(kInk, 1);
    c.roundRect(6.5, 6.5, w - 13, h - 13, 6);
    c.fillVertical(Rgb::hex(0x3D2919), Rgb::hex(0x24170E), 6, h - 6, 1, true);
    c.strokeWith(kInk, 1);
    TextStyle title = titleStyle(22);
    if (japanese) {
        title.family = "IPAGothic";
        title.bold = false;
        title.outlineWidth = 2.6;
    }
    c.text(japanese ? "あそびかた" : "HOW TO PLAY", title, w / 2, 12, 0.5);
    cairo_move_to(cr, 20, 44.5);
    cairo_line_to(cr, w - 20, 44.5);
    c.strokeWith(kSand, 1, 0.5);
    TextStyle body = bodyStyle(japanese ? 11 : 10.5, japanese);
    // Top of the next row. Six rows of the least height end at 50 + 6 * 47 = 332, so longer texts
    // may add 34 in all before the check at the end throws.
    double y = 50;
    const double textX = 76, textW = w - textX - 14;
    for (int i = 0; i < 6; ++i) {
        const std::string text = japanese ? kHelp[i].ja : kHelp[i].en;
        // The text's height is needed before it can be placed, but paragraph draws as it works the
        // height out. A throwaway canvas of one unit takes that first pass, so the text reaches
        // the board only with the second call.
        ArtCanvas probe(1, 1);
        const double used = probe.paragraph(text, body, 0, 0, textW);
        // Short texts still get 42 units: a text of 30 starts 6 below the row's top. The picture
        // is centred as 50 high, so in a row of 42 its space reaches 4 beyond the row at top and
        // bottom.
        const double rowH = std::max(used, 42.0);
        helpIllustration(c, i, 16, y + (rowH - 50) / 2);
        c.paragraph(text, body, textX, y + (rowH - used) / 2, textW);
        y += rowH + 5;
        if (i < 5) {
            // The divider lies in the middle of the 5-unit gap before the next row; the last row
            // gets none.
            cairo_move_to(cr, 24, y - 2.5);
            cairo_line_to(cr, w - 24, y - 2.5);
            c.strokeWith(kEarthLight, 1, 0.35);
        }
    }
    // The Back button stands at 368 on the board; the rules must end above it.
    if (y > kHelpBackTop) throw std::runtime_error("help text runs into the Back button");
}

void paintGameOver(ArtCanvas& c) {
    TextStyle s = titleStyle(40);
    s.top = Rgb::hex(0xFFD27A);
    s.bottom = Rgb::hex(0xD8432E);
    s.outlineWidth = 3.4;
    s.letterSpacing = 1;
    double w, h;
    c.measure("GAME OVER", s, w, h);
    // Fits the words as paintLogo does, here to 288 of the 300 units, again with 20 as the
    // smallest size. The h of the last measure then sets how high the letters stand.
    while (w > c.width() - 12 && s.size > 20) {
        s.size -= 1;
        c.measure("GAME OVER", s, w, h);
    }
    // The caption is centred on the view while the game-over buttons stand at y 80 to 220: the
    // letters sit in the picture's lower 64 units, so that they show just under the buttons.
    carvedText(c, "GAME OVER", s, c.width() / 2.0, c.height() - 64 + std::round((64 - h) / 2) - 3, 4);
}

void paintBanner(ArtCanvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillVertical(Rgb::hex(0x4A3220), Rgb::hex(0x23160D), 0, h);
    // A row of panels along the top edge.
    for (int i = 0; i < 20; ++i) {
        cairo_save(cr);
        cairo_translate(cr, i * 16, 0);
        cairo_scale(cr, 0.5, 0.5);
        // Integer division shifts the colour order by one after every four blocks: 0, 3, 2, 1,
        // then 1, 0, 3, 2, and so on. The remainder keeps to colours 0 to 3. Twenty blocks of 16
        // units fill the 320 width.
        paintPanel(c, (i * 3 + i / 4) % 4, 0, 0);
        cairo_restore(cr);
    }
    cairo_move_to(cr, 0, 16.5);
    cairo_line_to(cr, w, 16.5);
    c.strokeWith(kInk, 1);
    // The digger peeking out.
    paintDigger(c, diggerDesigns()[0], 34, 84, 1.25);
    TextStyle title = titleStyle(20);
    title.letterSpacing = 1;
    c.text("TAMBRISK NET", title, 72, 20);
    TextStyle line = bodyStyle(11, true);
    c.text("もっと遊べるゲームがいっぱい！", line, 74, 44);
    // The link button: the tap area (165, 59) - (310, 83).
    paintPlate(c, 165, 59, 145, 24, false, Rgb::hex(0xD0702A));
    TextStyle link = labelStyle(12);
    link.outlineWidth = 1.5;
    // Centred at 229, left of the plate's middle at 237.5, to leave room for the arrow at 288 to
    // 296.
    c.text("MORE GAMES", link, 229, 63, 0.5);
    c.polygon({288, 65, 296, 69.5, 288, 74});
    c.setColor(kCream);
    cairo_fill_preserve(cr);
    c.strokeWith(kInk, 1);
    TextStyle small = bodyStyle(9, false);
    small.top = small.bottom = kSand;
    c.text("Free games!", small, 74, 64);
}

// Eleven cells stand side by side, so the picture must be 11 * cellW wide: 176 for 16, 154 for 14.
// A digit's cell starts at its value times cellW, and the colon takes cell 10.
void paintClockDigits(ArtCanvas& c, int cellW, bool red) {
    const std::string chars = "0123456789:";
    TextStyle s = labelStyle(cellW + 4);
    s.family = "DejaVu Sans Mono";
    s.outlineWidth = 1.6;
    if (red) {
        s.top = Rgb::hex(0xFF9A8A);
        s.bottom = Rgb::hex(0xE0302A);
    } else {
        s.top = Rgb::hex(0xFFFFFF);
        s.bottom = kGoldLight;
    }
    double tw, th;
    // One height, taken from the zero, places every character, so the colon isn't centred by its
    // own shape and all share a line.
    c.measure("0", s, tw, th);
    for (std::size_t i = 0; i < chars.size(); ++i)
        c.text(std::string(1, chars[i]), s, i * cellW + cellW / 2.0, std::round((c.height() - th) / 2), 0.5);
}

}  // namespace

// This lists the pictures without drawing them; a painter runs when its stored function is called
// with a canvas. Many coordinates are fixed for the sizes given here, so a size and its painter
// have to change together.
void addScreenPictures(std::vector<ArtPicture>& out) {
    out.push_back(
        {"art", "DolvekPzlTitle", 280, 66, false, "title logo (Japanese)", [](ArtCanvas& c) { paintLogo(c, true); }});
    out.push_back(
        {"art", "DolvekPzlTitleEn", 280, 66, false, "title logo (English)", [](ArtCanvas& c) { paintLogo(c, false); }});
    out.push_back({"art", "CapHighScore", 100, 14, false, "caption of the best-score row",
                   [](ArtCanvas& c) { paintCaption(c, "HIGH SCORE"); }});
    out.push_back({"art", "CapLowestDepth", 100, 14, false, "caption of the lowest-depth row",
                   [](ArtCanvas& c) { paintCaption(c, "DEEPEST"); }});
    out.push_back(
        {"art", "TexBGM", 64, 26, false, "options: music label", [](ArtCanvas& c) { paintOptionLabel(c, true); }});
    out.push_back({"art", "TexSE", 64, 26, false, "options: sound effects label",
                   [](ArtCanvas& c) { paintOptionLabel(c, false); }});
    out.push_back({"art", "TexOn", 56, 20, false, "options: switch on", [](ArtCanvas& c) { paintSwitch(c, true); }});
    out.push_back({"art", "TexOff", 56, 20, false, "options: switch off", [](ArtCanvas& c) { paintSwitch(c, false); }});
    out.push_back(
        {"art", "TexHelp", 300, 420, false, "how to play (Japanese)", [](ArtCanvas& c) { paintHelp(c, true); }});
    out.push_back(
        {"art", "TexHelpEn", 300, 420, false, "how to play (English)", [](ArtCanvas& c) { paintHelp(c, false); }});

    out.push_back({"pictures", "gameover", 300, 140, false, "the \"GAME OVER\" caption (letters in the lower 64 rows)",
                   paintGameOver});
    // The switches and help boards appear a second time here with the same painters and sizes as
    // in the "art" group, so a change to a painter reaches both.
    out.push_back({"pictures", "option_on", 56, 20, false, "options: switch on after a tap",
                   [](ArtCanvas& c) { paintSwitch(c, true); }});
    out.push_back({"pictures", "option_off", 56, 20, false, "options: switch off after a tap",
                   [](ArtCanvas& c) { paintSwitch(c, false); }});
    out.push_back({"pictures", "help", 300, 420, false, "how to play (Japanese) when no atlas list exists",
                   [](ArtCanvas& c) { paintHelp(c, true); }});
    out.push_back({"pictures", "help_en", 300, 420, false, "how to play (English) when no atlas list exists",
                   [](ArtCanvas& c) { paintHelp(c, false); }});
    out.push_back({"pictures", "bottom_banner", 320, 88, false,
                   "bottom banner; its link button is the tap area (165,59) 145x24", paintBanner});
    out.push_back({"pictures", "itemboard_timelabel", 64, 16, false, "item board: time label", [](ArtCanvas& c) {
                       TextStyle s = titleStyle(13);
                       s.shadow = 0;
                       s.outlineWidth = 1.6;
                       c.text("TIME", s, 1, 0);
                   }});
    out.push_back({"pictures", "itemboard_digits_large", 176, 22, false,
                   "item board: clock digits \"0123456789:\" 16x22",
                   [](ArtCanvas& c) { paintClockDigits(c, 16, false); }});
    out.push_back({"pictures", "itemboard_digits_large_red", 176, 22, false, "item board: red clock digits 16x22",
                   [](ArtCanvas& c) { paintClockDigits(c, 16, true); }});
    out.push_back({"pictures", "itemboard_digits_small", 154, 20, false,
                   "item board: clock digits \"0123456789:\" 14x20",
                   [](ArtCanvas& c) { paintClockDigits(c, 14, false); }});
    out.push_back({"pictures", "itemboard_digits_small_red", 154, 20, false, "item board: red clock digits 14x20",
                   [](ArtCanvas& c) { paintClockDigits(c, 14, true); }});
    out.push_back(
        {"pictures", "message_cursor", 12, 10, false, "message box and balloon page cursor", [](ArtCanvas& c) {
             // A triangle pointing down, kept 1.5 units from the top and sides so that its outline
             // has room.
             c.polygon({1.5, 1.5, 10.5, 1.5, 6, 8.5});
             c.fillVertical(kCream, kGold, 1, 9, 1, true);
             c.strokeWith(kInk, 1);
         }});
}

}  // namespace art

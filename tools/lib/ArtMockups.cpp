// Mock-ups of the game's screens made of the shipped pictures, laid out where the screens put
// them, so that the art can be judged as the player sees it.
#include "ArtMockups.h"

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include "ArtCatalogue.h"
#include "ArtDigger.h"
#include "ArtPalette.h"

namespace art {

namespace {

// Composes whole game screens from the catalogue's pictures. A mock-up function creates a Pictures
// object, which indexes the catalogue by folder and name, paints a picture when it is first asked
// for and copies it from the cache afterwards. put and digits place pictures, field lays the
// background and the panels, and the digger is painted straight onto the screen. Later calls cover
// earlier ones, so their order is the stacking order. An unknown name throws, which ends the
// mock-up.
class Pictures {
public:
    Pictures() {
        // The key joins folder and name, as in "art/Panel0"; a later entry with the same key
        // replaces the earlier one.
        for (ArtPicture& p : artCatalogue()) byName_[p.folder + "/" + p.name] = std::move(p);
    }
    const ArtCanvas& get(const std::string& name) {
        auto it = drawn_.find(name);
        if (it != drawn_.end()) return *it->second;
        // A name without a slash is looked up in the "art" folder. The cache uses the name as it
        // was passed in.
        auto found = byName_.find(name.find('/') == std::string::npos ? "art/" + name : name);
        if (found == byName_.end()) throw std::runtime_error("no picture " + name);
        auto canvas = std::make_unique<ArtCanvas>(found->second.width, found->second.height);
        paintPicture(found->second, *canvas);
        // The canvas is stored after painting has succeeded. It is held by pointer and not removed
        // again, so the returned reference lives as long as this object.
        return *drawn_.emplace(name, std::move(canvas)).first->second;
    }
    void put(ArtCanvas& on, const std::string& name, double x, double y, double alpha = 1) {
        on.copyFrom(get(name), x, y, alpha);
    }
    void digits(ArtCanvas& on, const std::string& text, double x, double y) {
        // Must list the characters in the order in which addFieldPictures numbers the digit cells:
        // "37M" uses cells 3, 7 and 10.
        const std::string map = "0123456789M/X.+";
        for (char ch : text) {
            const auto k = map.find(ch);
            if (k != std::string::npos) put(on, "Meter0_" + std::to_string(k), x, y);
            // Advances for a character without a cell too, so it leaves a gap of one cell.
            x += 10;
        }
    }

private:
    std::map<std::string, ArtPicture> byName_;
    std::map<std::string, std::unique_ptr<ArtCanvas>> drawn_;
};

void field(Pictures& pics, ArtCanvas& c, bool title) {
    for (const char* bg : {"BG1_0", "BG2_0"}) {
        const ArtCanvas& tile = pics.get(bg);
        // Starting outside the canvas shows the tiles cut off at the top and left; the loops go on
        // until the 320 x 430 screen is covered.
        for (int y = -17; y < 430; y += tile.height())
            for (int x = -23; x < 320; x += tile.width()) pics.put(c, bg, x, y);
    }
    ArtRandom rnd(title ? 3 : 9);
    // Rows start at y = 128. The last one starts at 416, so just its top 14 units are inside the
    // screen height of 430.
    for (int row = 4; row < 14; ++row)
        for (int col = 0; col < 10; ++col) {
            const bool tunnel = !title &&
                                ((row == 5 && col < 6) || (row == 6 && col >= 3 && col < 5) || (row == 7 && col == 4));
            if (tunnel) continue;
            // Picks colours 0 to 3. Tunnel cells are skipped before this and use no random number,
            // so a change to the tunnel recolours the panels after it.
            pics.put(c, "Panel" + std::to_string(static_cast<int>(rnd.uniform() * 4)), col * 32, row * 32);
        }
}

}  // namespace

void paintMockGame(ArtCanvas& c) {
    Pictures pics;
    field(pics, c, false);
    paintDigger(c, diggerDesigns()[0], 112, 192, 1, 1);
    // The subtracted values move the mark's own centre (30, 31) onto (200, 300).
    pics.put(c, "Hitmark_3", 200 - 30, 300 - 31, 0.5);
    pics.put(c, "Great_0", 190 - 70, 250 - 15);
    pics.put(c, "__ParticleSmoke", 80, 210, 0.3);
    // Status bar.
    cairo_rectangle(c.cr(), 0, 0, 320, 20);
    c.setColor({0, 0, 0});
    cairo_fill(c.cr());
    pics.put(c, "__TambriskButton6", 1, 1);
    pics.put(c, "Score", 22, 4);
    // The label's left edge, its width of 46 and a gap of 4. The five digits then end at x = 122.
    pics.digits(c, "12480", 22 + 46 + 4, 3);
    pics.put(c, "Depth", 154, 4);
    pics.digits(c, "37M", 154 + 46 + 4, 3);
    pics.put(c, "Pickaxe", 274, 2);
    pics.digits(c, "X3", 292, 3);
}

void paintMockTitle(ArtCanvas& c, bool japanese) {
    Pictures pics;
    field(pics, c, true);
    paintDigger(c, diggerDesigns()[0], 53, 128, 1);
    pics.put(c, japanese ? "DolvekPzlTitle" : "DolvekPzlTitleEn", 20, 20);
    const int styles[] = {7, 8, 14, 15, 13};
    for (int i = 0; i < 5; ++i) pics.put(c, "__TambriskButton" + std::to_string(styles[i]), 100, 100 + 50 * i);
    pics.put(c, "__TambriskButton22", 238, 264);
    // High-score overlay: three rows, 76 units high, at the bottom.
    cairo_t* cr = c.cr();
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 320, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0x1F / 255.0, 0.8);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 354, 320, 76);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Centres caption, gap and number as one block: 156 wide, so x0 = 82 and the numbers start at
    // 188.
    const int capW = 100, textW = 50, x0 = (320 - (capW + 6 + textW)) / 2;
    pics.put(c, "CapHighScore", x0, 364);
    // Puts the bottom of the 12 high digit cells 14 below the top of the caption.
    pics.digits(c, "12480", x0 + capW + 6, 364 + 14 - 12);
    pics.put(c, "CapLowestDepth", x0, 384);
    pics.digits(c, "37M", x0 + capW + 6, 384 + 14 - 12);
    pics.put(c, "IconPic", x0 + capW - 16, 404);
    pics.digits(c, "340", x0 + capW + 6, 404 + 2);
}

void paintMockGameOver(ArtCanvas& c) {
    // Must come first, since the dark veil below is laid over the finished game screen.
    paintMockGame(c);
    Pictures pics;
    c.setColor({0, 0, 0}, 0.7);
    cairo_paint(c.cr());
    const ArtCanvas& caption = pics.get("pictures/gameover");
    pics.put(c, "pictures/gameover", (320 - caption.width()) / 2.0, (430 - caption.height()) / 2.0);
    const int styles[] = {9, 15, 10};
    for (int i = 0; i < 3; ++i) pics.put(c, "__TambriskButton" + std::to_string(styles[i]), 100, 80 + 50 * i);
}

void paintMockOptions(ArtCanvas& c) {
    Pictures pics;
    // The title variant gives the panel rows without a tunnel.
    field(pics, c, true);
    c.setColor({0, 0, 0}, 0.8);
    cairo_paint(c.cr());
    pics.put(c, "TexBGM", 97, 130);
    pics.put(c, "TexOn", 168, 133);
    pics.put(c, "TexSE", 97, 190);
    pics.put(c, "TexOff", 168, 193);
    pics.put(c, "__TambriskButton12", 100, 193 + 20 + 32);
}

void paintMockShop(ArtCanvas& c) {
    Pictures pics;
    c.setColor(Rgb::hex(0x1B120B));
    cairo_paint(c.cr());
    pics.put(c, "ShopBack", 6, 10);
    // Five digits of 10 units end at x = 310; a longer number needs its start moved left.
    pics.digits(c, "27500", 310 - 50, 12);
    pics.put(c, "IconPic", 310 - 50 - 22, 10);
    const char* names[] = {"20287_0", "20287_1", "20287_2", "20287_3", "16737_0", "16716_0",
                           "16723_0", "16758_0", "16730_0", "16744_0", "16751_0", "16779_0"};
    const char* prices[] = {"",      "5000",  "",      "5000",  "10000", "10000",
                            "25000", "25000", "25000", "50000", "50000", "100000"};
    for (int i = 0; i < 12; ++i) {
        // Three columns and four rows, 96 apart: i = 5 lands at x = 224, y = 146. Names and prices
        // are matched by this index, so both lists need twelve entries.
        const double x = 32 + (i % 3) * 96, y = 50 + (i / 3) * 96;
        pics.put(c, "ShopCharaFrame", x, y);
        pics.put(c, std::string("ShopChara_") + names[i], x + 3, y + 3);
        const std::string price = prices[i];
        // An empty price means that neither the lock nor a number is drawn.
        if (!price.empty()) {
            pics.put(c, "ShopCharaLock", x + 64 - 4 - 21, y - 6);
            // Centres the price under the 64 wide frame: "5000" is indented by 12, "100000" by 2.
            // The factor 10.0 keeps the sum in doubles, as the unsigned size would wrap around for
            // a price wider than the frame.
            pics.digits(c, price, x + (64 - 10.0 * price.size()) / 2, y + 68);
        }
        if (i == 2) pics.put(c, "ShopCharaCheck", x + (64 - 25) / 2.0, y + 54);
    }
}

}  // namespace art

/*
 * Collects the pictures into one ordered list, renders each on a canvas of its own size, and
 * writes the results to disk. writeArt produces one PNG per picture plus two text manifests, while
 * writeContactSheets arranges the same pictures, the character designs and the mock screens on
 * large sheets for viewing. Both build the list afresh with artCatalogue and render its entries
 * through paintPicture. A file that cannot be written ends the run with an exception, leaving the
 * files written before it in place.
 */
#include "ArtCatalogue.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "ArtDigger.h"
#include "ArtMockups.h"
#include "ArtPalette.h"

namespace art {

// The order of these calls fixes the order of the manifest lines and of the pictures on the
// contact sheets.
std::vector<ArtPicture> artCatalogue() {
    std::vector<ArtPicture> out;
    addFieldPictures(out);
    addEffectPictures(out);
    addShopPictures(out);
    addScreenPictures(out);
    addButtonPictures(out);
    addIconPictures(out);
    return out;
}

// The save and restore pair keeps a painter's transform, clip and source from leaking into later
// drawing on the canvas. The flush completes pending drawing before the surface is read.
void paintPicture(const ArtPicture& picture, ArtCanvas& canvas) {
    cairo_save(canvas.cr());
    picture.paint(canvas);
    cairo_restore(canvas.cr());
    cairo_surface_flush(canvas.surface());
}

namespace {

void writeText(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps line ends as a single newline on every platform, so the manifests come out
    // byte for byte the same.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    // A failed open leaves the stream in a failed state too, so this one check covers both opening
    // and writing.
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// The manifests are gathered in memory and written only after every PNG has succeeded, so an
// exception in the loop leaves any earlier manifests unchanged.
void writeArt(const std::string& root) {
    namespace fs = std::filesystem;
    const auto pictures = artCatalogue();
    std::string artManifest =
        "# Atlas regions: name width height enlarged (1: the atlas adds a one-pixel wrap border)\n";
    std::string pictureManifest = "# Pictures embedded in the application: name width height purpose\n";
    for (const ArtPicture& p : pictures) {
        const fs::path dir = fs::path(root) / p.folder;
        fs::create_directories(dir);
        ArtCanvas canvas(p.width, p.height);
        paintPicture(p, canvas);
        const fs::path file = dir / (p.name + ".png");
        if (!canvas.writePng(file.string())) throw std::runtime_error("cannot write " + file.string());
        const std::string size = std::to_string(p.width) + " " + std::to_string(p.height);
        // Only these two folders have a manifest; pictures in other folders, such as icons, are
        // written as PNG alone. An enlarged 32 by 32 picture in art gives its name followed by 32
        // 32 1.
        if (p.folder == "art")
            artManifest += p.name + " " + size + " " + (p.enlarged ? "1" : "0") + "\n";
        else if (p.folder == "pictures")
            pictureManifest += p.name + " " + size + " " + p.purpose + "\n";
    }
    // writeText creates no folders. It relies on the loop above having made them for the pictures
    // it wrote.
    writeText(fs::path(root) / "art" / "manifest.txt", artManifest);
    writeText(fs::path(root) / "pictures" / "manifest.txt", pictureManifest);
}

// Returns the paths in the order written: one sheet for each of the three folders, then close-ups,
// characters and screens, six in all.
std::vector<std::string> writeContactSheets(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    const auto pictures = artCatalogue();
    std::vector<std::string> written;
    for (const std::string folder : {"art", "pictures", "icons"}) {
        // Flow layout: pictures at twice their size when small, names under them.
        struct Placed {
            // Points into the pictures vector, which must therefore stay alive and unchanged while
            // the placements are in use.
            const ArtPicture* p;
            double x, y, zoom;
        };
        const double sheetWidth = 1400, pad = 12, labelHeight = 14;
        // Positions are worked out in a first pass because the sheet's height must be known before
        // its canvas can be created; a second pass paints.
        std::vector<Placed> placed;
        double x = pad, y = pad, rowHeight = 0;
        for (const ArtPicture& p : pictures) {
            if (p.folder != folder) continue;
            const double zoom = (p.width <= 64 && p.height <= 64) ? 2 : 1;
            // The slot is at least 70 wide to leave room for the name. A 20 by 20 picture is
            // doubled to 40 but takes 70, with a height of 40 + 14 = 54, so the next one starts at
            // 12 + 70 + 12 = 94.
            const double w = std::max(p.width * zoom, 70.0), h = p.height * zoom + labelHeight;
            // Starts a new row when the slot and its right margin no longer fit. The row just
            // finished sets the step down by its tallest slot.
            if (x + w + pad > sheetWidth) {
                x = pad;
                y += rowHeight + pad;
                rowHeight = 0;
            }
            placed.push_back({&p, x, y, zoom});
            x += w + pad;
            rowHeight = std::max(rowHeight, h);
        }
        // y is still the top of the last row, so that row's height is added here. A folder without
        // pictures gives a sheet 12 + 0 + 12 = 24 high.
        const int height = static_cast<int>(y + rowHeight + pad);
        ArtCanvas sheet(static_cast<int>(sheetWidth), height);
        cairo_t* cr = sheet.cr();
        sheet.setColor(Rgb::hex(0x3A3A44));
        cairo_paint(cr);
        TextStyle label;
        label.size = 9;
        label.bold = false;
        for (const Placed& pl : placed) {
            ArtCanvas pic(pl.p->width, pl.p->height);
            paintPicture(*pl.p, pic);
            // A checkerboard shows what is transparent.
            const double w = pl.p->width * pl.zoom, h = pl.p->height * pl.zoom;
            for (int cy = 0; cy * 8 < h; ++cy)
                for (int cx = 0; cx * 8 < w; ++cx) {
                    sheet.setColor((cx + cy) % 2 ? Rgb::hex(0x55555F) : Rgb::hex(0x4A4A54));
                    // Cells are 8 pixels wide, and the last one in each direction is trimmed to
                    // the picture's edge: a height of 20 gives rows of 8, 8 and 4.
                    cairo_rectangle(cr, pl.x + cx * 8, pl.y + cy * 8, std::min(8.0, w - cx * 8),
                                    std::min(8.0, h - cy * 8));
                    cairo_fill(cr);
                }
            cairo_save(cr);
            cairo_translate(cr, pl.x, pl.y);
            cairo_scale(cr, pl.zoom, pl.zoom);
            cairo_set_source_surface(cr, pic.surface(), 0, 0);
            // The filter belongs to the source pattern, so it must be set after the source.
            // Nearest keeps enlarged pixels as sharp blocks instead of blurring them.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            // Paints without a rectangle: outside the picture the source is transparent, so the
            // rest of the sheet is unaffected.
            cairo_paint(cr);
            cairo_restore(cr);
            sheet.text(pl.p->name, label, pl.x, pl.y + h + 1);
        }
        const std::string file = (fs::path(dir) / ("contact-" + folder + ".png")).string();
        if (!sheet.writePng(file)) throw std::runtime_error("cannot write " + file);
        written.push_back(file);
    }
    // Close-ups of the small pictures that carry the look, at four times their size.
    {
        // The order here is the order on the sheet.
        const char* names[] = {"Panel0",
                               "Panel1",
                               "Panel2",
                               "Panel3",
                               "Panel4",
                               "Bomb_0",
                               "Pickaxe",
                               "IconPic",
                               "Score",
                               "Meter0_1",
                               "Meter0_2",
                               "Meter0_3",
                               "Meter0_10",
                               "Meter0_12",
                               "ShopChara_20287_0",
                               "ShopChara_16737_0",
                               "ShopChara_16716_0",
                               "ShopChara_16723_0",
                               "ShopChara_16758_0",
                               "ShopChara_16730_0",
                               "ShopChara_16744_0",
                               "ShopChara_16751_0",
                               "ShopChara_16779_0",
                               "__TambriskButton6",
                               "ShopCharaLock",
                               "ShopCharaCheck"};
        // This sheet has a fixed size, unlike the folder sheets. Rows that run past 760 are cut
        // off, so a longer list of names may need a taller canvas.
        ArtCanvas zoom(1400, 760);
        zoom.setColor(Rgb::hex(0x3A3A44));
        cairo_paint(zoom.cr());
        double x = 8, y = 8, rowH = 0;
        for (const char* name : names) {
            const auto it = std::find_if(pictures.begin(), pictures.end(),
                                         [&](const ArtPicture& p) { return p.folder == "art" && p.name == name; });
            // A name that is not in the art folder is passed over without an error, so renaming a
            // picture there makes it vanish from this sheet unless the list is changed too.
            if (it == pictures.end()) continue;
            ArtCanvas pic(it->width, it->height);
            paintPicture(*it, pic);
            // Widths count at four times their size: a picture 32 wide takes 128, and the next
            // starts at 8 + 128 + 8 = 144.
            if (x + it->width * 4 > 1400) {
                x = 8;
                y += rowH + 8;
                rowH = 0;
            }
            cairo_t* cr = zoom.cr();
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 4, 4);
            cairo_set_source_surface(cr, pic.surface(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            x += it->width * 4 + 8;
            rowH = std::max(rowH, it->height * 4.0);
        }
        const std::string file = (fs::path(dir) / "contact-closeups.png").string();
        if (!zoom.writePng(file)) throw std::runtime_error("cannot write " + file);
        written.push_back(file);
    }
    // The character design sheet: every digger in the four walk steps and digging, at twice the size.
    {
        const auto& designs = diggerDesigns();
        // One row of 120 per design with 8 above and below, and five columns of 120 beside the
        // space for the labels.
        ArtCanvas sheet(5 * 120 + 180, static_cast<int>(designs.size()) * 120 + 16);
        sheet.setColor(Rgb::hex(0x3A3A44));
        cairo_paint(sheet.cr());
        TextStyle label;
        label.size = 12;
        for (std::size_t i = 0; i < designs.size(); ++i) {
            const DiggerDesign& d = designs[i];
            const double y = 8 + i * 120.0;
            sheet.text(d.name, label, 8, y + 40);
            sheet.text(std::to_string(d.id) + " colour " + std::to_string(d.colour), label, 8, y + 58);
            // Columns 0 to 3 pass their own number as the walk step; column 4 passes step 0 and
            // turns the last argument on for digging.
            for (int k = 0; k < 5; ++k) paintDigger(sheet, d, 230 + k * 120, y + 112, 2, k < 4 ? k : 0, k == 4);
        }
        const std::string file = (fs::path(dir) / "contact-characters.png").string();
        if (!sheet.writePng(file)) throw std::runtime_error("cannot write " + file);
        written.push_back(file);
    }
    // The screens as the player sees them, at twice the size.
    ArtCanvas screens(3 * 640 + 4 * 16, 2 * 860 + 3 * 16);
    screens.setColor(Rgb::hex(0x3A3A44));
    cairo_paint(screens.cr());
    // std::function lets plain functions and lambdas share one array. The lambdas fix the second
    // argument of paintMockTitle, so the title appears in both variants.
    const std::function<void(ArtCanvas&)> mocks[] = {paintMockGame,
                                                     paintMockGameOver,
                                                     paintMockShop,
                                                     [](ArtCanvas& c) { paintMockTitle(c, false); },
                                                     [](ArtCanvas& c) { paintMockTitle(c, true); },
                                                     paintMockOptions};
    // The count must match the array above; the grid below has three columns and room for two
    // rows.
    for (int i = 0; i < 6; ++i) {
        // A fresh canvas for each screen keeps drawing state from passing from one mock-up to the
        // next.
        ArtCanvas screen(320, 430);
        mocks[i](screen);
        cairo_t* cr = screens.cr();
        cairo_save(cr);
        // A cell is the 320 by 430 screen doubled, plus a gap of 16. Screen 4 falls in column 1,
        // row 1, at x = 16 + 656 = 672 and y = 16 + 876 = 892.
        cairo_translate(cr, 16 + (i % 3) * (640 + 16), 16 + (i / 3) * (860 + 16));
        cairo_scale(cr, 2, 2);
        cairo_set_source_surface(cr, screen.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    const std::string file = (fs::path(dir) / "contact-screens.png").string();
    if (!screens.writePng(file)) throw std::runtime_error("cannot write " + file);
    written.push_back(file);
    return written;
}

}  // namespace art

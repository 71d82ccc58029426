/*
 * Draws each digger in all its poses and colours, reduces the drawings to one shared set of
 * palette indices and turns the result into item texts, atlas pictures and a contact sheet.
 * characterItems groups the designs by id; drawCharacter paints and quantises one group;
 * characterItemText adds frames and properties around those pictures. characterRegions then goes
 * the other way, reading a finished text back into bitmaps, and both writers take their pictures
 * from it, so they show what the reader makes of the text and not the first drawing. The steps
 * pass values along and share only the constants for canvas, poses and indices.
 */
#include "ArtCharacters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include "ArtPalette.h"
#include "GameText.h"
#include "platform/system/Files.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/frame/ItemFrameImage.h"

namespace art {

namespace fs = std::filesystem;
using tambrisk::item::DIB;
using tambrisk::item::RGBQuads;
using tambrisk::item::frame::ItemFrameImage;
using tambrisk::item::frame::ItemFrames;

namespace {

// Lies outside the indices paletteIndices hands out, so no painted colour can ever land on it.
constexpr std::uint8_t kTransparent = 255;
// Must stay equal to the length of paletteIndices: drawCharacter looks up one index per box
// without a bounds check.
constexpr int kMaxEntries = 253;  // 0 to 254 without the reader's fixed entries 128 and 129
// Pixels are opaque or transparent: hard edges inside the ink outline read crisply at 1x, and
// the pictures survive the atlas's premultiplied PNG unchanged.
constexpr int kAlphaCut = 110;

// A pixel of all colour variants at once: alpha (shared: the variants differ only in colour;
// always opaque here), then red, green and blue of each variant.
using Key = std::vector<int>;

// One distinct Key and the number of pixels, over all poses, that have it. The count is the weight
// in both the median and the mean.
struct Sample {
    Key key;
    int count;
};

// Draws one pose of one colour variant with the feet on the anchor.
platform::core::Image paintPose(const DiggerDesign& d, int pose) {
    // Every pose is painted on the same canvas size, so the frames line up on the anchor without
    // offsets of their own.
    ArtCanvas c(kCharacterWidth, kCharacterHeight);
    // The passing pose of the walk rides one unit higher, so the cycle bobs.
    const double feetY = kCharacterAnchorY - (pose == kPoseStand ? 1 : 0);
    // Steps 1 and 3 are the two values for which paintDigger moves the feet; standing and digging
    // pass 0 and keep them at rest.
    const int step = pose == kPoseStrideFront ? 1 : pose == kPoseStrideBack ? 3 : 0;
    // A longer stride than the sheet's, so the walk still shows at the small size.
    paintDigger(c, d, kCharacterAnchorX, feetY, kCharacterScale, step, pose == kPoseDig, 3.5);
    platform::core::Image out(kCharacterWidth, kCharacterHeight, 0u);
    for (int y = 0; y < kCharacterHeight; ++y)
        for (int x = 0; x < kCharacterWidth; ++x) out.at(x, y) = c.pixel(x, y);
    return out;
}

// Takes one byte out of an ARGB pixel: shift 24 is alpha, 16 red, 8 green and 0 blue.
int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xff); }

// Median cut over the variant tuples: the box with the widest spread is split at its weighted
// median until there are as many boxes as palette entries. Everything is ordered by value, so
// the same pictures give the same palette.
std::vector<std::vector<Sample>> medianCut(std::vector<Sample> samples, int boxes) {
    // Returns at most the given number of boxes, none of them empty, and no boxes at all for no
    // samples. The samples must have distinct keys of equal length; drawCharacter ensures this by
    // taking them from a map.
    std::vector<std::vector<Sample>> out;
    if (samples.empty()) return out;
    out.push_back(std::move(samples));
    // Finds the dimension in which a box varies most and returns that range. Since best starts at
    // -1, even a box without any variation sets widest; on a tie the earlier dimension stays.
    const auto spread = [](const std::vector<Sample>& box, std::size_t& widest) {
        int best = -1;
        for (std::size_t d = 0; d < box.front().key.size(); ++d) {
            int lo = 255, hi = 0;
            for (const auto& s : box) {
                lo = std::min(lo, s.key[d]);
                hi = std::max(hi, s.key[d]);
            }
            const int range = (hi - lo) * (d == 0 ? 2 : 1);  // alpha steps show most
            if (range > best) {
                best = range;
                widest = d;
            }
        }
        return best;
    };
    while (static_cast<int>(out.size()) < boxes) {
        std::size_t pick = out.size(), dim = 0;
        long long bestScore = 0;
        for (std::size_t b = 0; b < out.size(); ++b) {
            // A single sample cannot be divided further, so its colour stays exact.
            if (out[b].size() < 2) continue;
            std::size_t d = 0;
            long long weight = 0;
            for (const auto& s : out[b]) weight += s.count;
            // The square root lets large areas count for more without drowning small details. A
            // box with spread 40 and 100 pixels scores 40 * 11 = 440 and is split before one with
            // spread 100 and 9 pixels, which scores 100 * 4 = 400.
            const long long score = static_cast<long long>(spread(out[b], d)) *
                                    static_cast<long long>(std::sqrt(weight) + 1);
            if (score > bestScore) {
                bestScore = score;
                pick = b;
                dim = d;
            }
        }
        // No box scored above zero. With distinct keys this means each box holds one sample, so a
        // picture with fewer colours than entries keeps them all unchanged.
        if (pick == out.size()) break;
        auto& box = out[pick];
        // Ties in the chosen dimension fall back to the whole key. std::sort does not keep equal
        // elements in order, so without this the cut could depend on the library.
        std::sort(box.begin(), box.end(), [dim](const Sample& a, const Sample& b) {
            return a.key[dim] != b.key[dim] ? a.key[dim] < b.key[dim] : a.key < b.key;
        });
        long long total = 0, run = 0;
        for (const auto& s : box) total += s.count;
        std::size_t cut = 1;
        // Stops at the first sample that brings the running count to half the total. The loop ends
        // before the last sample, so both halves get at least one: counts 5, 1, 1, 1 give cut 1,
        // and counts 1, 1, 6 give cut 2.
        for (std::size_t i = 0; i + 1 < box.size(); ++i) {
            run += box[i].count;
            cut = i + 1;
            if (run * 2 >= total) break;
        }
        // The upper half is copied out before the box shrinks. The push_back must come last
        // because it may reallocate out and leave the reference box dangling.
        std::vector<Sample> upper(box.begin() + static_cast<std::ptrdiff_t>(cut), box.end());
        box.resize(cut);
        out.push_back(std::move(upper));
    }
    return out;
}

// Average of a box weighted by pixel count, for all variants at once. The box must not be empty,
// or total would be zero in the division.
Key meanOf(const std::vector<Sample>& box) {
    Key mean(box.front().key.size(), 0);
    long long total = 0;
    std::vector<long long> sum(mean.size(), 0);
    for (const auto& s : box) {
        total += s.count;
        for (std::size_t d = 0; d < mean.size(); ++d) sum[d] += static_cast<long long>(s.key[d]) * s.count;
    }
    // Adding half the total rounds to the nearest value: 10 three times and 13 once sum to 43, and
    // (43 + 2) / 4 gives 11.
    for (std::size_t d = 0; d < mean.size(); ++d) mean[d] = static_cast<int>((sum[d] + total / 2) / total);
    return mean;
}

// The usable indices in rising order. Entry k is index k up to 127, then skips two: entry 128 is
// index 130 and the last, entry 252, is index 254.
std::vector<std::uint8_t> paletteIndices() {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 255; ++i)
        if (i != 128 && i != 129) out.push_back(static_cast<std::uint8_t>(i));
    return out;
}

// Parses an item text and hands back the keys of its [item] section, in the form
// ItemBitmap::loadFrom takes. A text without that section throws.
tambrisk::general::KeyArray itemSection(const std::string& text) {
    tambrisk::general::IniArray ini;
    ini.loadFrom(text);
    const auto* s = ini.findSection("item");
    if (!s) throw std::runtime_error("item text without an [item] section");
    return s->keys;
}

void writeFile(const fs::path& file, const std::string& bytes) { platform::system::Files::writeText(file, bytes); }

}  // namespace

// Collects the designs by id, keeping the order in which the ids first appear in the table.
std::vector<CharacterItem> characterItems() {
    std::vector<CharacterItem> out;
    for (const DiggerDesign& d : diggerDesigns()) {
        auto it = std::find_if(out.begin(), out.end(), [&](const CharacterItem& c) { return c.id == d.id; });
        if (it == out.end()) {
            out.push_back({d.id, {}});
            // The push_back may have moved the elements, so the iterator is taken afresh.
            it = out.end() - 1;
        }
        // The next colour number must equal the count collected so far, which makes colours[p] the
        // design of palette p. Colours 0, 1, 2, 3 pass; a 2 straight after a 0 throws.
        if (d.colour != static_cast<int>(it->colours.size()))
            throw std::logic_error("colour variants of " + std::to_string(d.id) + " out of order");
        it->colours.push_back(d);
    }
    return out;
}

// Quantises all colour variants together, so one set of index pictures serves every palette. The
// item needs at least one colour, because variant 0 decides which pixels are shown.
CharacterPictures drawCharacter(const CharacterItem& item) {
    const std::size_t variants = item.colours.size();
    std::vector<std::vector<platform::core::Image>> drawn(variants);  // [variant][pose]
    for (std::size_t v = 0; v < variants; ++v)
        for (int pose = 0; pose < kPoseCount; ++pose) drawn[v].push_back(paintPose(item.colours[v], pose));

    // Builds the Key of one pixel: 1 + 3 * variants numbers, so 13 for an item with four colours.
    // Two pixels get the same key only when they match in every variant.
    const auto keyAt = [&](int pose, int x, int y) {
        Key key;
        key.reserve(1 + 3 * variants);
        // Shown pixels count as fully opaque whatever their drawn alpha, so soft edge pixels use
        // up no entries for alpha steps.
        key.push_back(255);
        for (std::size_t v = 0; v < variants; ++v) {
            const std::uint32_t p = drawn[v][static_cast<std::size_t>(pose)].at(x, y);
            for (int shift : {16, 8, 0}) key.push_back(channel(p, shift));
        }
        return key;
    };
    // The map merges equal pixels of all poses and yields them sorted by key, which gives
    // medianCut the same input on every run.
    std::map<Key, int> counts;
    for (int pose = 0; pose < kPoseCount; ++pose)
        for (int y = 0; y < kCharacterHeight; ++y)
            for (int x = 0; x < kCharacterWidth; ++x)
                if (channel(drawn[0][static_cast<std::size_t>(pose)].at(x, y), 24) >= kAlphaCut)
                    ++counts[keyAt(pose, x, y)];
    std::vector<Sample> samples;
    for (const auto& [key, count] : counts) samples.push_back({key, count});

    auto boxes = medianCut(std::move(samples), kMaxEntries);
    std::vector<Key> means;
    for (const auto& b : boxes) means.push_back(meanOf(b));
    // Entries in order of their colour, so the palette reads sensibly.
    std::vector<std::size_t> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The leading alpha is 255 in every mean, so the order is in effect by red, then green, then
    // blue of the first variant.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return means[a] < means[b]; });
    const auto indices = paletteIndices();
    std::map<Key, std::uint8_t> indexOf;
    CharacterPictures out;
    out.palettes.resize(variants);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::uint8_t index = indices[k];
        const Key& mean = means[order[k]];
        // Every key of the box is recorded here, so the later indexOf.at finds each shown pixel;
        // both places must use the same alpha test.
        for (const auto& s : boxes[order[k]]) indexOf[s.key] = index;
        for (std::size_t v = 0; v < variants; ++v) {
            // The same index is filled in every palette with that variant's part of the mean;
            // variant 2, for example, reads elements 7, 8 and 9.
            auto& q = out.palettes[v].data[index];
            q = tambrisk::item::RGBQuad(static_cast<std::uint8_t>(mean[1 + 3 * v]),
                                        static_cast<std::uint8_t>(mean[2 + 3 * v]),
                                        static_cast<std::uint8_t>(mean[3 + 3 * v]));
            q.rgbReserved = static_cast<std::uint8_t>(mean[0]);
        }
    }
    for (int pose = 0; pose < kPoseCount; ++pose) {
        DIB dib;
        dib.setSize(kCharacterWidth, kCharacterHeight);
        for (int y = 0; y < kCharacterHeight; ++y)
            for (int x = 0; x < kCharacterWidth; ++x) {
                // The shape comes from variant 0 here too, so a pixel is transparent in all
                // palettes or in none.
                const bool shown = channel(drawn[0][static_cast<std::size_t>(pose)].at(x, y), 24) >= kAlphaCut;
                dib.pixels[static_cast<std::size_t>(y * kCharacterWidth + x)] = shown ? indexOf.at(keyAt(pose, x, y))
                                                                                      : kTransparent;
            }
        out.poses.push_back(std::move(dib));
    }
    return out;
}

// Draws the character and describes it to ItemWriter: two frame lists, the properties, the
// palettes and one material per pose.
std::string characterItemText(const CharacterItem& item) {
    const CharacterPictures pictures = drawCharacter(item);
    // Normal state: the walk cycle, passing-stride-passing-stride; the room view loops it.
    ItemFrames walk;
    // Four frames of 130 ms make one cycle of 520 ms. The standing pose comes twice, between the
    // strides, so three pictures are enough for it.
    walk.repeated = true;
    for (int pose : {kPoseStand, kPoseStrideFront, kPoseStand, kPoseStrideBack}) {
        auto* f = static_cast<ItemFrameImage*>(walk.add(ItemFrames::FRAMETYPE_IMAGE).get());
        f->enabled = true;
        f->fMaterialIndex = pose;
        f->fDelay = kWalkDelayMs;
    }
    // Action state: one stroke of the claws, then back to standing.
    ItemFrames dig;
    // One pass takes 180 + 130 = 310 ms. Unlike the walk, this list is not set to repeat.
    for (auto [pose, delay] : {std::pair{kPoseDig, kDigDelayMs}, std::pair{kPoseStand, kWalkDelayMs}}) {
        auto* f = static_cast<ItemFrameImage*>(dig.add(ItemFrames::FRAMETYPE_IMAGE).get());
        f->enabled = true;
        f->fMaterialIndex = pose;
        f->fDelay = delay;
    }

    tools::ItemWriter::Item out;
    out.id = item.id;
    // The publishing account made them, so the credits roll leaves them out.
    out.author = tools::kPublisherScreenName;
    out.authorName = tools::kPublisherName;
    out.authorScreenName = tools::kPublisherScreenName;
    // The first colour names the whole item; the names of the other variants appear only on the
    // contact sheet.
    out.set("Name", item.colours.front().name);
    out.set("Content", std::string("A digger of ") + tools::kGameTitleEn + ".");
    out.set("Width", kCharacterWidth);
    out.set("Height", kCharacterHeight);
    out.set("Materials", kPoseCount);
    out.set("Colors", 256);
    // Counts the palettes beyond the first: 3 for an item with four colours, 0 for one with a
    // single colour.
    out.set("OtherColors", static_cast<std::int64_t>(item.colours.size() - 1));
    out.set("Type", tambrisk::item::ItemBitmap::ICON_TYPE_CHARA);
    out.set("CharaX", kCharacterAnchorX);
    out.set("CharaY", kCharacterAnchorY);
    out.set("IndexOnLayout0", kPoseStand);
    out.set("IndexOnLayout1", -1);
    out.set("LastWhen", tambrisk::item::ItemBitmap::ICON_WHEN_ACTION);
    out.lastWhen = tambrisk::item::ItemBitmap::ICON_WHEN_ACTION;
    out.colorCount = 256;
    out.palettes = pictures.palettes;
    out.bank = pictures.poses;
    // Materials follow the order of CharacterPose, as the bank pictures do. The frames above and
    // the region names use the pose number as material number, so the order must not change.
    for (int m = 0; m < kPoseCount; ++m) out.materials.push_back({{{"pose" + std::to_string(m), true, m, 0, 0}}});
    // The item holds pointers to these two local lists, so the text has to be made before this
    // function returns.
    out.states[0] = &walk;
    out.states[1] = &dig;
    return tools::ItemWriter::itemText(out);
}

// For example, item 20287 in palette 1 and pose 3 gives "Item20287_1_3_0".
std::string characterRegionName(int id, int palette, int material) {
    return "Item" + std::to_string(id) + "_" + std::to_string(palette) + "_" + std::to_string(material) + "_0";
}

std::vector<CharacterRegion> characterRegions(int id, const std::string& itemText) {
    tambrisk::item::ItemBitmap item;
    if (!item.loadFrom(itemSection(itemText), false))
        throw std::runtime_error("item " + std::to_string(id) + " does not read: " + item.lastError);
    std::vector<CharacterRegion> out;
    // Palette is the outer loop, so the picture of palette p and material m stands at p *
    // kPoseCount + m; writeCharacterSheet relies on this.
    for (std::size_t p = 0; p < item.colors.size(); ++p)
        for (std::size_t m = 0; m < item.dibMaterials.size(); ++m)
            out.push_back({characterRegionName(id, static_cast<int>(p), static_cast<int>(m)),
                           item.dibMaterials[m].buildBitmap(item.colors[p])});
    return out;
}

void writeCharacters(const fs::path& root) {
    fs::create_directories(root / "items");
    fs::create_directories(root / "art");
    std::string manifest =
        "# Character item poses at full canvas size, written by make_items: name width height enlarged\n";
    for (const CharacterItem& item : characterItems()) {
        // The text is made once and used for both the file and the pictures, so the two cannot
        // differ.
        const std::string text = characterItemText(item);
        writeFile(root / "items" / (std::to_string(item.id) + ".txt"), text);
        for (const auto& region : characterRegions(item.id, text)) {
            const fs::path file = root / "art" / (region.name + ".png");
            if (!platform::core::writePng(file.string(), *region.picture))
                throw std::runtime_error("cannot write " + file.string());
            // A line looks like "Item16737_0_0_0 44 46 0", with the closing 0 in the enlarged
            // column.
            manifest += region.name + " " + std::to_string(region.picture->width) + " " +
                        std::to_string(region.picture->height) + " 0\n";
        }
    }
    // Written after all the pictures, so when one of them fails this run has not yet touched the
    // manifest.
    writeFile(root / "art" / kCharacterManifest, manifest);
}

// Lays out one row per colour, so the sheet grows with the table: a row takes 46 * 3 + 8 = 146
// pixels.
std::string writeCharacterSheet(const fs::path& dir) {
    fs::create_directories(dir);
    const auto items = characterItems();
    // One row per colour: the name, then every pose at 1x, then every pose at 3x.
    const int zoom = 3, pad = 8, labelWidth = 130, rowHeight = kCharacterHeight * zoom + pad;
    int rows = 0;
    for (const auto& i : items) rows += static_cast<int>(i.colours.size());
    const int width = labelWidth + kPoseCount * (kCharacterWidth + pad) + kPoseCount * (kCharacterWidth * zoom + pad) +
                      pad;
    ArtCanvas sheet(width, pad + rows * rowHeight + 16);
    cairo_t* cr = sheet.cr();
    sheet.setColor(Rgb::hex(0x3A3A44));
    cairo_paint(cr);
    TextStyle label;
    label.size = 10;
    label.bold = false;
    const char* poseNames[kPoseCount] = {"stand", "stride front", "stride back", "dig"};
    for (int m = 0; m < kPoseCount; ++m)
        sheet.text(poseNames[m], label,
                   labelWidth + kPoseCount * (kCharacterWidth + pad) + m * (kCharacterWidth * zoom + pad), 2);
    // Leaves a strip at the top for the pose names.
    int y = pad + 12;
    for (const auto& item : items) {
        const auto regions = characterRegions(item.id, characterItemText(item));
        // y moves on once per colour and is not reset between items, so the rows run on through
        // the whole sheet.
        for (std::size_t p = 0; p < item.colours.size(); ++p, y += rowHeight) {
            sheet.text(std::to_string(item.id) + " / " + std::to_string(p), label, pad, y + 4);
            sheet.text(item.colours[p].name, label, pad, y + 18);
            for (int m = 0; m < kPoseCount; ++m) {
                const auto& pic = *regions[p * kPoseCount + static_cast<std::size_t>(m)].picture;
                ArtCanvas one(pic.width, pic.height);
                unsigned char* data = cairo_image_surface_get_data(one.surface());
                const int stride = cairo_image_surface_get_stride(one.surface());
                for (int py = 0; py < pic.height; ++py)
                    for (int px = 0; px < pic.width; ++px) {
                        const std::uint32_t s = pic.at(px, py);
                        const std::uint32_t a = s >> 24;
                        // Cairo keeps colours multiplied by alpha, while the region picture is
                        // treated as not multiplied. Adding 127 rounds to the nearest: 200 at
                        // alpha 128 becomes 25727 / 255 = 100.
                        const auto pre = [&](int shift) { return (((s >> shift) & 0xff) * a + 127) / 255; };
                        // The stride is in bytes, so the row offset is added before the cast to
                        // 32-bit pixels.
                        reinterpret_cast<std::uint32_t*>(data + py * stride)[px] = (a << 24) | (pre(16) << 16) |
                                                                                   (pre(8) << 8) | pre(0);
                    }
                // The pixels were written directly into the surface memory; cairo has to be told
                // before it uses the surface as a source.
                cairo_surface_mark_dirty(one.surface());
                // The small pictures stand in the first block and the large ones in a second block
                // to its right. Pose 1 lands at x = 182 at 1x and at x = 478 at 3x.
                for (int z : {1, zoom}) {
                    const double x = z == 1 ? labelWidth + m * (kCharacterWidth + pad)
                                            : labelWidth + kPoseCount * (kCharacterWidth + pad) +
                                                  m * (kCharacterWidth * zoom + pad);
                    // Field earth behind, a panel edge at the feet.
                    sheet.setColor(palette::kEarthDeep);
                    cairo_rectangle(cr, x, y, pic.width * z, pic.height * z);
                    cairo_fill(cr);
                    sheet.setColor(palette::kEarthLight);
                    // Covers the rows below the anchor, two at 1x and six at 3x, so a pose that
                    // floats or sinks is easy to spot.
                    cairo_rectangle(cr, x, y + kCharacterAnchorY * z, pic.width * z,
                                    (pic.height - kCharacterAnchorY) * z);
                    cairo_fill(cr);
                    cairo_save(cr);
                    cairo_translate(cr, x, y);
                    cairo_scale(cr, z, z);
                    cairo_set_source_surface(cr, one.surface(), 0, 0);
                    // Nearest filtering keeps the enlarged pixels as sharp squares; smoothing
                    // would hide the hard edges the sheet is there to show.
                    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                    cairo_paint(cr);
                    cairo_restore(cr);
                }
            }
        }
    }
    const fs::path file = dir / "contact-items.png";
    if (!sheet.writePng(file.string())) throw std::runtime_error("cannot write " + file.string());
    return file.string();
}

}  // namespace art

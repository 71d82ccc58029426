/*
 * Checks the tools that pack a folder of PNG files and its manifests into texture.png and
 * texture.xml. makeArt writes generated pictures and a manifest to a temporary folder, packAtlas
 * turns the folder into a region list, and writeAtlas saves it. TextureRegionList then loads the
 * saved pair through the data folder, so writer and loader are tested against each other. Packing
 * order and manifest parsing are tested on literals, and the last test spoils fresh art in one way
 * at a time and expects packAtlas to throw.
 */
#include "AtlasMaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/Paths.h"
#include "platform/system/TempDir.h"
#include "platform/core/Image.h"

namespace fs = std::filesystem;
using tambrisk::game::TextureRegionList;

namespace {

// Binary mode keeps line ends as they are, which the byte for byte comparisons need.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A picture whose pixels tell the picture (seed) and the position apart.
platform::core::Image testPicture(int w, int h, std::uint32_t seed) {
    platform::core::Image img(w, h);
    // Alpha is full, the seed sits in bits 16 to 23, y in bits 8 to 15 and x in the low byte: seed
    // 3 at x 5, y 2 gives 0xFF030205. Up to 256 by 256 no two positions share a value.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = 0xFF000000u | (seed << 16) | (static_cast<std::uint32_t>(y) << 8) | x;
    return img;
}

// One generated picture and its manifest line. An enlarged one is stored in the atlas with a
// border of one pixel on each side.
struct Art {
    const char* name;
    int w, h;
    bool enlarged;
};

// The position in this list decides the seed: Panel0 gets 1, Back gets 3. The two panels have the
// same size, so only their pixels show whether they were swapped.
const std::vector<Art> kArt = {
    {"Panel0", 20, 20, false},  {"Panel1", 20, 20, false},  {"Back", 30, 12, true},
    {"Meter0_0", 8, 11, false}, {"Great_0", 60, 25, false}, {"__TambriskButton1", 80, 20, false},
};

// An art folder of small generated pictures with its manifest.
void makeArt(const fs::path& dir) {
    fs::create_directories(dir);
    // The comment and the empty line are there for the parser to skip.
    std::string manifest = "# name width height enlarged\n\n";
    std::uint32_t seed = 1;
    for (const Art& a : kArt) {
        // ASSERT works only in a function returning void, and it leaves makeArt alone, not the
        // test that called it.
        ASSERT_TRUE(
            platform::core::writePng((dir / (std::string(a.name) + ".png")).string(), testPicture(a.w, a.h, seed++)));
        // The line for Back reads "Back 30 12 1".
        manifest += std::string(a.name) + " " + std::to_string(a.w) + " " + std::to_string(a.h) + " " +
                    (a.enlarged ? "1" : "0") + "\n";
    }
    writeFile(dir / "manifest.txt", manifest);
}

}  // namespace

TEST(AtlasMaker, WritesWhatTheListLoadsAndTheSameBytesTwice) {
    TempDir dir;
    makeArt(dir / "art");
    // The same folder is packed twice from scratch, so a result that depended on the order of the
    // directory listing or on leftover state could show as differing bytes.
    tools::writeAtlas(*tools::packAtlas(dir / "art"), dir / "one");
    tools::writeAtlas(*tools::packAtlas(dir / "art"), dir / "two");
    EXPECT_EQ(readAll(dir / "one/texture.png"), readAll(dir / "two/texture.png"));
    EXPECT_EQ(readAll(dir / "one/texture.xml"), readAll(dir / "two/texture.xml"));
    // No temporary file may stay beside the finished picture.
    EXPECT_FALSE(fs::exists(dir / "one/texture.png.tmp"));

    const std::string xml = readAll(dir / "one/texture.xml");
    // rfind from position 0 can match only at the very start of the text.
    EXPECT_EQ(xml.rfind("<?xml version='1.0' encoding='utf-8'?>", 0), 0u);
    // The count is the number of entries in kArt and has to change with it.
    EXPECT_NE(xml.find("<count>6</count>"), std::string::npos);
    EXPECT_NE(xml.find("<region name='Back' x='"), std::string::npos);

    platform::system::Paths::setDataDir(dir / "one");
    TextureRegionList list;
    const bool loaded = list.loadFromCache();
    // Reset before the ASSERT, so that a failed load does not leave later tests pointed at the
    // temporary folder.
    platform::system::Paths::setDataDir({});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(list.curSize(), 512);
    // Counts again from 1 in the order of kArt, so each expected picture is the one makeArt wrote.
    std::uint32_t seed = 1;
    for (const Art& a : kArt) {
        const auto picture = testPicture(a.w, a.h, seed++);
        auto region = list.findRegion(a.name);
        ASSERT_NE(region, nullptr) << a.name;
        EXPECT_EQ(region->enlarged, a.enlarged) << a.name;
        EXPECT_EQ(static_cast<int>(region->rect.y) % 8, 0) << a.name;
        auto tex = list.textureAtlas->getTexture(a.name);
        ASSERT_NE(tex, nullptr) << a.name;
        // Back is 30 by 12 but comes back as 32 by 14, with its own pixels starting at (1, 1).
        const int border = a.enlarged ? 1 : 0;
        ASSERT_EQ(tex->width(), a.w + 2 * border) << a.name;
        ASSERT_EQ(tex->height(), a.h + 2 * border) << a.name;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                ASSERT_EQ(tex->pixelAt(x + border, y + border), picture.at(x, y)) << a.name << " " << x << "," << y;
        if (a.enlarged) {
            // The border wraps round: the top left corner of Back repeats its pixel (29, 11), the
            // one that would lie there if the picture were tiled.
            EXPECT_EQ(tex->pixelAt(0, 0), picture.at(a.w - 1, a.h - 1));
        }
    }
}

TEST(AtlasMaker, PackingOrderIsTallerThenWiderThenByName) {
    // d is 30 high and comes first; the others are all 5 high, so c leads with its width of 9. a
    // and b tie on size and are given in the wrong order, so only the name rule can sort them.
    auto order = tools::packingOrder({{"b", 5, 5, false}, {"a", 5, 5, false}, {"c", 9, 5, false}, {"d", 1, 30, true}});
    std::vector<std::string> names;
    for (const auto& p : order) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"d", "c", "a", "b"}));
}

TEST(AtlasMaker, ManifestLines) {
    // Covers a comment, an empty line, leading spaces and a Windows line end; none of them may
    // reach the fields.
    auto pictures = tools::parseAtlasManifest("# comment\n\n  Tile 4 5 1\r\nItem1_0_0_0 3 2 0\n");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].name, "Tile");
    EXPECT_EQ(pictures[0].width, 4);
    EXPECT_EQ(pictures[0].height, 5);
    EXPECT_TRUE(pictures[0].enlarged);
    EXPECT_FALSE(pictures[1].enlarged);
    // Each text breaks one rule: a field missing, a flag other than 0 or 1, a width that is no
    // number, a width of zero, a field too many, and a name listed twice.
    for (const char* bad : {"A 4 5", "A 4 5 2", "A x 5 0", "A 0 5 0", "A 4 5 0 extra", "A 1 1 0\nA 2 2 0"})
        EXPECT_THROW(tools::parseAtlasManifest(bad), std::runtime_error) << bad;
}

// A second tool lists its own pictures in manifest_<name>.txt beside the art tool's manifest.
TEST(AtlasMaker, PacksThePicturesOfEveryManifest) {
    TempDir dir;
    makeArt(dir / "art");
    ASSERT_TRUE(platform::core::writePng((dir / "art/Item1_0_0_0.png").string(), testPicture(7, 9, 40)));
    writeFile(dir / "art/manifest_items.txt", "# poses\nItem1_0_0_0 7 9 0\n");
    // Its name does not mark it as a manifest, so it has to be ignored; read as one, its text
    // would not parse.
    writeFile(dir / "art/notes.txt", "not a manifest\n");
    const auto names = tools::readAtlasManifests(dir / "art");
    ASSERT_EQ(names.size(), kArt.size() + 1);
    // The pictures of manifest.txt come first, those of the second manifest after them.
    EXPECT_EQ(names.back().name, "Item1_0_0_0");
    const auto list = tools::packAtlas(dir / "art");
    ASSERT_NE(list->findRegion("Item1_0_0_0"), nullptr);
    EXPECT_EQ(list->regions().size(), kArt.size() + 1);
}

TEST(AtlasMaker, RefusesArtThatDisagreesWithTheManifest) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(const fs::path&);
    };
    // Each entry makes one change to art that would otherwise pack. The repeated Panel0 line, for
    // example, has the right size, so only the repetition can be refused.
    const Case cases[] = {
        {"unlisted picture",
         [](const fs::path& d) {
             ASSERT_TRUE(platform::core::writePng((d / "Extra.png").string(), testPicture(2, 2, 9)));
         }},
        {"missing picture", [](const fs::path& d) { fs::remove(d / "Panel1.png"); }},
        {"wrong size",
         [](const fs::path& d) {
             ASSERT_TRUE(platform::core::writePng((d / "Panel0.png").string(), testPicture(21, 20, 9)));
         }},
        {"corrupt picture", [](const fs::path& d) { writeFile(d / "Back.png", "not a png"); }},
        {"no manifest", [](const fs::path& d) { fs::remove(d / "manifest.txt"); }},
        {"name in two manifests", [](const fs::path& d) { writeFile(d / "manifest_more.txt", "Panel0 20 20 0\n"); }},
        {"bad second manifest", [](const fs::path& d) { writeFile(d / "manifest_more.txt", "Panel9 20\n"); }},
        {"too large",
         [](const fs::path& d) {
             // The manifest is replaced and the old pictures are removed; otherwise they would be
             // unlisted and the throw would not show that the width of 2100 was refused.
             writeFile(d / "manifest.txt", "Huge 2100 2 0\n");
             for (const Art& a : kArt) fs::remove(d / (std::string(a.name) + ".png"));
             ASSERT_TRUE(platform::core::writePng((d / "Huge.png").string(), testPicture(2100, 2, 9)));
         }},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the damage of one cannot cause the throw of the next.
        TempDir dir;
        makeArt(dir / "art");
        c.spoil(dir / "art");
        EXPECT_THROW(tools::packAtlas(dir / "art"), std::runtime_error) << c.what;
    }
}

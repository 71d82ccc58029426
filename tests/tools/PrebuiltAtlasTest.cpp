// The committed prebuilt atlas holds every picture of the art manifest, laid out by the packer's rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "AtlasMaker.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/core/Image.h"

namespace fs = std::filesystem;
using tambrisk::game::TextureRegionList;

// Checks the committed texture atlas against the art folder it is built from, each test by a
// different route: the region list against the manifest, the list text and sheet pixels against a
// fresh packing, and the pixels of each region against its own source picture. Each test skips
// itself when the art manifest or the atlas list is absent. The two tests that load a
// TextureRegionList do so through the data directory setting, which is shared state and has to
// point at assets for the duration of the load.
TEST(PrebuiltAtlas, HoldsEveryManifestName) {
    const fs::path assets = fs::path(DOLVEK_SOURCE_DIR) / "assets";
    if (!fs::exists(assets / "art/manifest.txt") || !fs::exists(assets / TextureRegionList::TEXTURE_XML))
        GTEST_SKIP() << "no art manifest or prebuilt atlas committed yet";
    const auto manifest = tools::readAtlasManifests(assets / "art");

    platform::system::Paths::setDataDir(assets);
    TextureRegionList list;
    const bool loaded = list.loadFromCache();
    // Reset before the assertion: a failing ASSERT returns from the test at once and would leave
    // the directory set for later tests.
    platform::system::Paths::setDataDir({});
    ASSERT_TRUE(loaded);
    EXPECT_LE(list.curSize(), TextureRegionList::MAX_SIZE);
    // Together with the lookup of each name below, equal counts rule out leftover regions, as long
    // as the manifest names are distinct.
    EXPECT_EQ(list.regions().size(), manifest.size());
    for (const auto& p : manifest) {
        auto region = list.findRegion(p.name);
        ASSERT_NE(region, nullptr) << p.name;
        EXPECT_EQ(region->enlarged, p.enlarged) << p.name;
        auto tex = list.textureAtlas->getTexture(p.name);
        ASSERT_NE(tex, nullptr) << p.name;
        // An enlarged picture carries one wrapped pixel on each side, so a 30 wide picture gives a
        // 32 wide texture.
        const int border = p.enlarged ? 2 : 0;
        EXPECT_EQ(tex->width(), p.width + border) << p.name;
        EXPECT_EQ(tex->height(), p.height + border) << p.name;
        // Only the top edge is held to the grid: y 16 passes, y 20 fails.
        EXPECT_EQ(static_cast<int>(region->rect.y) % 8, 0) << p.name;
        // The query also finds the region itself, so a count of one means no neighbour shares its
        // area.
        EXPECT_EQ(list.getIntersectRegions(region->rect).size(), 1u) << p.name << " overlaps another region";
    }
}

// A picture changed without `make atlas` leaves a stale atlas behind.
TEST(PrebuiltAtlas, IsWhatTheToolMakesOfTheCommittedArt) {
    const fs::path assets = fs::path(DOLVEK_SOURCE_DIR) / "assets";
    if (!fs::exists(assets / "art/manifest.txt") || !fs::exists(assets / TextureRegionList::TEXTURE_XML))
        GTEST_SKIP() << "no art manifest or prebuilt atlas committed yet";
    const auto packed = tools::packAtlas(assets / "art");
    const auto committed = platform::system::Files::readText(assets / TextureRegionList::TEXTURE_XML);
    ASSERT_TRUE(committed.has_value());
    EXPECT_EQ(tools::atlasListText(*packed), *committed) << "run `make atlas`";
    platform::core::Image sheet;
    ASSERT_TRUE(platform::core::readPng((assets / TextureRegionList::TEXTURE_PNG).string(), sheet));
    // Decoded pixels are compared, not file bytes, so a PNG that is merely compressed differently
    // still passes.
    EXPECT_TRUE(sheet.pixels == packed->composeSheet().pixels) << "run `make atlas`";
}

// Each region, gutters included, lies on the sheet and shows its source picture whole (with the
// wrap border for an enlarged one) inside transparent gutters.
TEST(PrebuiltAtlas, EveryRegionShowsItsSourcePictureWhole) {
    const fs::path assets = fs::path(DOLVEK_SOURCE_DIR) / "assets";
    if (!fs::exists(assets / "art/manifest.txt") || !fs::exists(assets / TextureRegionList::TEXTURE_XML))
        GTEST_SKIP() << "no art manifest or prebuilt atlas committed yet";
    platform::system::Paths::setDataDir(assets);
    TextureRegionList list;
    const bool loaded = list.loadFromCache();
    platform::system::Paths::setDataDir({});
    ASSERT_TRUE(loaded);
    platform::core::Image sheet;
    ASSERT_TRUE(platform::core::readPng((assets / TextureRegionList::TEXTURE_PNG).string(), sheet));
    ASSERT_EQ(sheet.width, list.curSize());
    ASSERT_EQ(sheet.height, list.curSize());
    for (const auto& p : tools::readAtlasManifests(assets / "art")) {
        SCOPED_TRACE(p.name);
        const auto region = list.findRegion(p.name);
        ASSERT_NE(region, nullptr);
        const int x0 = static_cast<int>(region->rect.x), y0 = static_cast<int>(region->rect.y);
        const int w = static_cast<int>(region->rect.width), h = static_cast<int>(region->rect.height);
        EXPECT_GE(x0, 0);
        EXPECT_GE(y0, 0);
        EXPECT_LE(x0 + w, sheet.width) << "past the right edge";
        EXPECT_LE(y0 + h, sheet.height) << "past the bottom edge";
        // The checks above only record a failure; without this the loop below would read outside
        // the sheet.
        if (x0 < 0 || y0 < 0 || x0 + w > sheet.width || y0 + h > sheet.height) continue;
        platform::core::Image source;
        ASSERT_TRUE(platform::core::readPng((assets / "art" / (p.name + ".png")).string(), source));
        const int border = p.enlarged ? 1 : 0;
        // The region rectangle counts the wrap border and a one-pixel gutter on both sides: a 30
        // wide source needs 34 when enlarged, 32 when not.
        ASSERT_EQ(w, source.width + 2 * border + 2);
        ASSERT_EQ(h, source.height + 2 * border + 2);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool gutter = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                // A border pixel repeats the opposite edge: source column (x - 2) wrapped, likewise rows.
                const int sx = (x - 1 - border + source.width) % source.width;
                // Adding the height keeps the left side of the remainder from going negative. For
                // an enlarged picture 10 high, y 1 gives 9, the last row, y 2 gives 0, and y 12
                // gives 0 again.
                const int sy = (y - 1 - border + source.height) % source.height;
                const std::uint32_t want = gutter ? 0u : source.at(sx, sy);
                // Only the first three bad pixels are printed, but wrong goes on counting them all
                // for the final check.
                if (sheet.at(x0 + x, y0 + y) != want && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " of the region: " << std::hex
                                  << sheet.at(x0 + x, y0 + y) << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

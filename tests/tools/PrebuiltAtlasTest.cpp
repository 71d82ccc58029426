// The committed prebuilt atlas holds every picture of the art manifest, laid out by the packer's rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "AtlasMaker.h"
#include "platform/app/Files.h"
#include "platform/app/Paths.h"
#include "platform/core/Image.h"

namespace fs = std::filesystem;
using tambrisk::game::TextureRegionList;

TEST(PrebuiltAtlas, HoldsEveryManifestName) {
    const fs::path assets = fs::path(DOLVEK_SOURCE_DIR) / "assets";
    if (!fs::exists(assets / "art/manifest.txt") || !fs::exists(assets / TextureRegionList::TEXTURE_XML))
        GTEST_SKIP() << "no art manifest or prebuilt atlas committed yet";
    const auto manifest = tools::readAtlasManifests(assets / "art");

    platform::app::Paths::setDataDir(assets);
    TextureRegionList list;
    const bool loaded = list.loadFromCache();
    platform::app::Paths::setDataDir({});
    ASSERT_TRUE(loaded);
    EXPECT_LE(list.curSize(), TextureRegionList::MAX_SIZE);
    EXPECT_EQ(list.regions().size(), manifest.size());
    for (const auto& p : manifest) {
        auto region = list.findRegion(p.name);
        ASSERT_NE(region, nullptr) << p.name;
        EXPECT_EQ(region->enlarged, p.enlarged) << p.name;
        auto tex = list.textureAtlas->getTexture(p.name);
        ASSERT_NE(tex, nullptr) << p.name;
        const int border = p.enlarged ? 2 : 0;
        EXPECT_EQ(tex->width(), p.width + border) << p.name;
        EXPECT_EQ(tex->height(), p.height + border) << p.name;
        EXPECT_EQ(static_cast<int>(region->rect.y) % 8, 0) << p.name;
        EXPECT_EQ(list.getIntersectRegions(region->rect).size(), 1u) << p.name << " overlaps another region";
    }
}

// A picture changed without `make atlas` leaves a stale atlas behind.
TEST(PrebuiltAtlas, IsWhatTheToolMakesOfTheCommittedArt) {
    const fs::path assets = fs::path(DOLVEK_SOURCE_DIR) / "assets";
    if (!fs::exists(assets / "art/manifest.txt") || !fs::exists(assets / TextureRegionList::TEXTURE_XML))
        GTEST_SKIP() << "no art manifest or prebuilt atlas committed yet";
    const auto packed = tools::packAtlas(assets / "art");
    const auto committed = platform::app::Files::readText(assets / TextureRegionList::TEXTURE_XML);
    ASSERT_TRUE(committed.has_value());
    EXPECT_EQ(tools::atlasListText(*packed), *committed) << "run `make atlas`";
    platform::core::Image sheet;
    ASSERT_TRUE(platform::core::readPng((assets / TextureRegionList::TEXTURE_PNG).string(), sheet));
    EXPECT_TRUE(sheet.pixels == packed->composeSheet().pixels) << "run `make atlas`";
}

// Item textures in the atlas list, and the player drawing from the atlas.

#include <gtest/gtest.h>

#include "tambrisk/anime/AnimeBitmap.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/frame/ItemFrameImage.h"

namespace {

using tambrisk::game::TextureRegionList;
using tambrisk::general::Rect;
using tambrisk::item::iconMaterial;
using tambrisk::item::iconMaterialLayer;
using tambrisk::item::ItemBitmap;
using tambrisk::item::frame::ItemFrameImage;
using tambrisk::item::frame::ItemFrames;

// Builds a small palette picture in code and checks how its materials become named regions of a
// shared TextureRegionList, then textures of one atlas. Control runs from prepareTextures, which
// registers regions, through createTextureAtlas, which makes the textures available, to getTexture
// or an AnimeBitmap player that looks them up. The order matters, because a lookup made before the
// atlas is built gives null.
std::shared_ptr<ItemBitmap> picture(int materials, int palettes) {
    auto b = std::make_shared<ItemBitmap>();
    b->width = 4;
    b->height = 3;
    b->colors.resize(static_cast<std::size_t>(palettes));
    for (int p = 0; p < palettes; ++p) {
        // Entry 1 is opaque in each palette and differs only in green, so with three palettes
        // colour 2 has green 20.
        b->colors[static_cast<std::size_t>(p)].data[1].rgbReserved = 255;
        b->colors[static_cast<std::size_t>(p)].data[1].rgbGreen = static_cast<std::uint8_t>(10 * p);
    }
    for (int m = 0; m < materials; ++m) {
        iconMaterial mat;
        iconMaterialLayer l;
        l.setSize(4, 3);
        std::fill(l.dib.pixels.begin(), l.dib.pixels.end(), std::uint8_t{255});
        // Each material has its one visible pixel at its own column, material 1 at x 1, so a
        // mixed-up material shows in the pixel checks.
        l.dib.setPixel(m, 0, 1);
        mat.items.push_back(l);
        b->dibMaterials.push_back(mat);
    }
    b->indexOnLayout = {-1, -1};
    b->retouch([](iconMaterial&) {});
    return b;
}

std::vector<std::string> names(const TextureRegionList& list) {
    std::vector<std::string> out;
    for (const auto& r : list.regions()) out.push_back(r->name);
    return out;
}

TEST(ItemTextures, RegistrationByName) {
    auto item = picture(2, 3);
    auto regions = std::make_shared<TextureRegionList>();
    item->prepareTextures(regions, "Item20287", 2, false);
    // The name is built from the prefix, the colour, the material and the mirror flag; repeating
    // the call below must add no duplicates.
    EXPECT_EQ(names(*regions), (std::vector<std::string>{"Item20287_2_0_0", "Item20287_2_1_0"}));
    item->prepareTextures(regions, "Item20287", 2, false);
    EXPECT_EQ(regions->regions().size(), 2u);
    // Asking for mirrored regions adds them after the two plain ones and leaves those in place.
    item->prepareTextures(regions, "Item20287", 2, true);
    EXPECT_EQ(names(*regions),
              (std::vector<std::string>{"Item20287_2_0_0", "Item20287_2_1_0", "Item20287_2_0_1", "Item20287_2_1_1"}));
    // The mirrored copy: material 0's one pixel at x 0 lies at x 3.
    const auto mirrored = item->getTextureBitmapData(2, 0, true);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(mirrored->getPixel32(3, 0) >> 24, 255u);
    EXPECT_EQ(mirrored->getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(item->getTexture(2, 0, false), nullptr);  // no atlas built yet
    regions->createTextureAtlas();
    const auto texture = item->getTexture(2, 1, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(item->getBitmapDataFromTexture(texture), item->getTextureBitmapData(2, 1, false));
    // Colour 1 was never registered and the picture has no material 4, so the lookup gives null
    // instead of failing.
    EXPECT_EQ(item->getTexture(1, 4, false), nullptr);

    ItemBitmap skipped;  // read with pixels skipped: nothing to register, the names are remembered
    skipped.colors.resize(1);
    skipped.prepareTextures(regions, "Item16716", 0, false);
    EXPECT_EQ(regions->regions().size(), 4u);
    EXPECT_EQ(skipped.textureName, "Item16716");
    EXPECT_EQ(skipped.textureRegions, regions);
}

TEST(ItemTextures, PlayerDrawsFromTheAtlas) {
    auto item = picture(2, 3);
    auto* img = static_cast<ItemFrameImage*>(item->frames[0]->add(ItemFrames::FRAMETYPE_IMAGE).get());
    img->enabled = true;
    img->fMaterialIndex = 1;
    img->fDelay = 100;
    auto regions = std::make_shared<TextureRegionList>();
    item->prepareTextures(regions, "Item20287", 2, false);
    regions->createTextureAtlas();
    auto player = std::make_shared<tambrisk::anime::AnimeBitmap>();
    // The player's colour and the frame's material choose the region: colour 2 with material 1
    // leads to "Item20287_2_1_0".
    player->setColor(2);
    player->loadFrom(item);
    ASSERT_NE(player->curBitmap(), nullptr);
    EXPECT_EQ(player->curBitmap()->texture(), regions->textureAtlas->getTexture("Item20287_2_1_0"));
    EXPECT_EQ(player->curBitmapData(), nullptr);  // atlas pictures hold no bitmap of their own
    // The second argument is the alpha a pixel must reach. Material 1 is opaque at x 1 and clear
    // at x 0, so even a threshold of 1 misses there.
    EXPECT_TRUE(player->hitPixel({1, 0}, 255));
    EXPECT_FALSE(player->hitPixel({0, 0}, 1));
    player->setHFlip(true);  // no mirrored region: no picture
    EXPECT_EQ(player->curBitmap(), nullptr);
    player->finalize();
}

}  // namespace

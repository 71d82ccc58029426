// Item pictures and players made from picture files.

#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "tambrisk/anime/AnimeBitmap.h"
#include "tambrisk/general/SimpleStream.h"

namespace {

using tambrisk::general::SimpleStream;

// Writes a small PNG to disk and serves its bytes through the default loader under the name
// pic.png. For other names the loader returns nullopt, which is how a failed load is produced.
class PictureFile : public ::testing::Test {
protected:
    void SetUp() override {
        platform::core::Image img(3, 2, 0xFF00FF00);
        // The single pixel with zero alpha. The item's mask must read 255 there, while its
        // neighbour keeps the opaque colour.
        img.at(0, 0) = 0;
        const std::string path = std::string(DOLVEK_BINARY_DIR) + "/picture_file_test.png";
        ASSERT_TRUE(platform::core::writePng(path, img));
        SimpleStream::setDefaultLoader([path](const std::string& url) -> std::optional<std::vector<std::uint8_t>> {
            if (url != "pic.png") return std::nullopt;
            FILE* f = std::fopen(path.c_str(), "rb");
            if (!f) return std::nullopt;
            std::vector<std::uint8_t> bytes;
            int c;
            while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
            std::fclose(f);
            return bytes;
        });
    }
    // The loader is static and would otherwise go on serving this fixture's file to later tests.
    void TearDown() override { SimpleStream::setDefaultLoader(nullptr); }
    // Loads are finished by a timer: the clock has to move before the timers are pumped. Until
    // then loading() stays true and a player has no bitmap.
    void pump() {
        _clock->advance(10);
        platform::core::TimerService::main().pump();
    }
    platform::core::ScopedManualClock _clock;
};

TEST_F(PictureFile, ItemFromAPictureFile) {
    tambrisk::item::ItemBitmap item;
    int loaded = 0;
    item.onLoaded = [&](tambrisk::item::ItemBitmap&) { ++loaded; };
    item.loadFromFile("pic.png");
    EXPECT_TRUE(item.loading());
    pump();
    EXPECT_FALSE(item.loading());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(item.width, 3);
    ASSERT_EQ(item.length(), 1);
    EXPECT_EQ(item.getMaterial(0, 0)->at(1, 0), 0xFF00FF00u);
    EXPECT_EQ(item.dibMaterials[0].items[0].dib.getPixel(0, 0), 255);

    // A failed load ends loading() and sets the error text, but does not call onLoaded, so the
    // count stays at 1.
    tambrisk::item::ItemBitmap missing;
    missing.onLoaded = [&](tambrisk::item::ItemBitmap&) { ++loaded; };
    missing.loadFromFile("nothing.png");
    pump();
    EXPECT_FALSE(missing.loading());
    EXPECT_EQ(missing.loadError(), "can not load a picture");
    EXPECT_EQ(loaded, 1);
}

// Material 0 appears once the load is done, without play() being called and without the player
// adding a listener.
TEST_F(PictureFile, PlayerShowsMaterialZeroWithoutSubscribing) {
    auto player = std::make_shared<tambrisk::anime::AnimeBitmap>();
    player->loadFromFile("pic.png");
    EXPECT_EQ(player->curBitmap(), nullptr);
    pump();
    ASSERT_NE(player->curBitmap(), nullptr);
    EXPECT_EQ(player->curBitmap()->width(), 3);
    EXPECT_FALSE(player->hasEventListener());
    player->finalize();
}

}  // namespace

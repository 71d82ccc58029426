// The digging game's display over the prebuilt atlas: the sparkles' atlas and the effect of a
// bomb button that arrives.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "tambrisk/game/particle/ParticleBoxImage.h"
#include "tambrisk/game/particle/ParticleLightImage.h"
#include "tambrisk/game/puzzle/DolvekPzlDisplay.h"

namespace tambrisk::game::puzzle::test {
namespace {

using particle::ParticleBoxImage;
using particle::ParticleLightImage;

class DisplayTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(DOLVEK_SOURCE_DIR "/assets/pictures"))
            if (entry.path().filename().string().rfind("sparkle_", 0) == 0)
                std::filesystem::copy_file(entry.path(), data / "pictures" / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        game->finalize();
        game = ComDolvekPuzzle::create(list);  // with its display
        list->commandInTitle = list->commandInShop = list->commandInHelp = game;
    }
    DolvekPzlDisplay& display() { return *game->display(); }
    template <class T>
    static int countOf(const platform::scene::DisplayObjectContainer& room) {
        int n = 0;
        for (const auto& child : room.children())
            if (dynamic_cast<T*>(child.get())) ++n;
        return n;
    }
};

TEST_F(DisplayTest, PreparedTexturesAreGivenToTheSparkles) {
    const auto regions = GameScreen::textureRegions;
    ParticleLightImage::setTextureRegion(nullptr);
    display().prepareTextures();
    EXPECT_EQ(ParticleLightImage::textureRegions(), regions);
    ParticleLightImage::setTextureRegion(nullptr);
}

TEST_F(DisplayTest, ABombButtonArrivesWithBoxesAndSparkles) {
    display().prepareTextures();
    const auto room = GameScreen::roomViewer;
    ASSERT_TRUE(game->addBombButton(false));  // no effect asked for
    EXPECT_EQ(countOf<ParticleBoxImage>(*room), 0);
    EXPECT_EQ(countOf<ParticleLightImage>(*room), 0);
    EXPECT_FALSE(display().particlesAlive());

    ASSERT_TRUE(game->addBombButton(true));
    // Every box emitter shows its first box at once, centred on the button in slot 1.
    EXPECT_EQ(countOf<ParticleBoxImage>(*room), 4);
    for (const auto& child : room->children()) {
        if (!dynamic_cast<ParticleBoxImage*>(child.get())) continue;
        EXPECT_EQ(child->x(), 244 + 16);
        EXPECT_EQ(child->y(), 4 + 16);
    }
    // Half a second of sparkles at 100 a second per 100 x 100 over 48 x 48: eleven of them.
    EXPECT_EQ(countOf<ParticleLightImage>(*room), 11);
    EXPECT_TRUE(display().particlesAlive());

    // The boxes make no more after their window; the sparkles go on for their second.
    display().updateParticles(300);
    EXPECT_LE(countOf<ParticleBoxImage>(*room), 4);
    EXPECT_GT(countOf<ParticleLightImage>(*room), 11);

    display().finalize();
    EXPECT_EQ(countOf<ParticleBoxImage>(*room), 0);
    EXPECT_EQ(countOf<ParticleLightImage>(*room), 0);
}

}  // namespace
}  // namespace tambrisk::game::puzzle::test

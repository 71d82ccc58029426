// The digging game's display over the prebuilt atlas: the sparkles' atlas and the effect of a
// bomb button that arrives.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "platform/system/Files.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/SceneEvent.h"
#include "tambrisk/anime/AnimeBitmap.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/item/ItemBitmapList.h"
#include "tambrisk/room/RoomViewer.h"
#include "tambrisk/game/particle/ParticleBoxImage.h"
#include "tambrisk/game/particle/ParticleLightImage.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "tambrisk/game/puzzle/DolvekPzlChara.h"
#include "tambrisk/game/puzzle/DolvekPzlDisplay.h"
#include "tambrisk/game/puzzle/DolvekPzlPanel.h"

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

// Captions one after another and at once, more than the pool holds: the emitters and their
// copies' tweens serve again, and each caption gives its own reward once, at the end of its rise.
TEST_F(DisplayTest, EveryGreatCaptionGivesItsOwnRewardOnce) {
    display().prepareTextures();
    ASSERT_TRUE(GameScreen::roomViewer);
    std::vector<int> given(9, 0);
    auto reward = [&](int i) {
        return std::make_shared<const std::function<void()>>([&given, i] { ++given[static_cast<std::size_t>(i)]; });
    };
    auto run = [&](int steps) {
        for (int s = 0; s < steps; ++s) {
            display().updateParticles(16);
            tweens.advance(1.0 / 60);
        }
    };
    for (int i = 0; i < 5; ++i) {  // one at a time
        display().greatCaption(100, 200, reward(i));
        run(30);
        EXPECT_EQ(given[static_cast<std::size_t>(i)], 0) << i;  // still rising
        run(60);
        EXPECT_EQ(given[static_cast<std::size_t>(i)], 1) << i;
    }
    for (int i = 5; i < 9; ++i) display().greatCaption(50.0 * i, 200, reward(i));  // four at once
    run(90);
    EXPECT_EQ(given, std::vector<int>(9, 1));
    EXPECT_FALSE(display().particlesAlive());
    run(90);
    EXPECT_EQ(given, std::vector<int>(9, 1));
}

TEST_F(DisplayTest, AUsedBombButtonFlashesWhiteThenFadesAway) {
    display().prepareTextures();
    game->setStep(ComDolvekPuzzle::STEP_MAIN);
    ASSERT_TRUE(game->addBombButton());
    const auto room = GameScreen::roomViewer;
    std::shared_ptr<platform::scene::Sprite> button;
    for (const auto& child : room->children())
        if (auto s = std::dynamic_pointer_cast<platform::scene::Sprite>(child); s && s->x() == 278) button = s;
    ASSERT_NE(button, nullptr);
    const auto picture = std::dynamic_pointer_cast<platform::scene::Image>(button->children().at(0));
    ASSERT_NE(picture, nullptr);

    game->onBombTouch(0, true);
    game->onBombTouch(0, false);
    EXPECT_EQ(game->step(), ComDolvekPuzzle::STEP_BOMB);
    tweens.advance(0.15);
    // At full brightness a white copy of the picture covers it; the button is still opaque.
    ASSERT_EQ(button->children().size(), 2u);
    const auto flash = std::dynamic_pointer_cast<platform::scene::Image>(button->children().at(1));
    ASSERT_NE(flash, nullptr);
    EXPECT_DOUBLE_EQ(flash->alpha(), 1);
    EXPECT_DOUBLE_EQ(button->alpha(), 1);
    EXPECT_FALSE(flash->touchable());
    bool sawOpaque = false;
    for (double y = 0; y < picture->height(); ++y) {
        for (double x = 0; x < picture->width(); ++x) {
            const auto p = picture->texture()->pixelAt(x, y), w = flash->texture()->pixelAt(x, y);
            EXPECT_EQ(w >> 24, p >> 24);
            if (w >> 24) {
                EXPECT_EQ(w & 0xFFFFFFu, 0xFFFFFFu);
                sawOpaque = true;
            }
        }
    }
    EXPECT_TRUE(sawOpaque);

    tweens.advance(0.075);  // brightness and alpha go down together
    EXPECT_NEAR(flash->alpha(), 0.5, 0.01);
    EXPECT_NEAR(button->alpha(), 0.5, 0.01);
    tweens.advance(0.1);
    EXPECT_FALSE(game->hasBombButton(0));
    EXPECT_EQ(button->parent(), nullptr);
    EXPECT_TRUE(flash->texture()->disposed());
}

TEST_F(DisplayTest, TheBombsTargetIsFramedInYellow) {
    display().prepare();
    for (int i = 0; i < 10 && display().loading(); ++i) {  // the pictures' deferred loads
        clock->advance(20);
        platform::core::TimerService::main().pump();
    }
    display().prepareTextures();
    display().prepareControls(false);
    const auto base = display().base();
    ASSERT_NE(base, nullptr);
    auto panel = std::make_shared<DolvekPzlPanel>();
    panel->x = 64;
    panel->y = 96;
    display().panelShown(panel);
    auto frames = [&] {
        std::vector<std::shared_ptr<platform::scene::Sprite>> out;
        for (const auto& child : base->children())
            if (auto s = std::dynamic_pointer_cast<platform::scene::Sprite>(child)) out.push_back(s);
        return out;
    };
    ASSERT_TRUE(frames().empty());

    panel->setSelected(true);
    display().panelChanged(panel);
    auto shown = frames();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->x(), 64);
    EXPECT_EQ(shown[0]->y(), 96);
    EXPECT_FALSE(shown[0]->touchable());
    ASSERT_EQ(shown[0]->children().size(), 4u);  // four quads 2 units thick inside the edges
    for (const auto& q : shown[0]->children()) {
        const auto quad = std::dynamic_pointer_cast<platform::scene::Quad>(q);
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(quad->color(), 0xFFFF00u);
    }
    // The picture itself keeps its colours.
    for (const auto& child : base->children()) {
        if (auto img = std::dynamic_pointer_cast<platform::scene::Image>(child)) {
            EXPECT_EQ(img->color(), 0xFFFFFFu);
        }
    }

    panel->y = 128;  // a drop moves the frame with the panel
    display().panelChanged(panel);
    EXPECT_EQ(frames().at(0)->y(), 128);
    display().panelHidden(panel);
    EXPECT_TRUE(frames().empty());
    display().panelShown(panel);
    EXPECT_EQ(frames().size(), 1u);

    panel->setSelected(false);
    display().panelChanged(panel);
    EXPECT_TRUE(frames().empty());
}

// Every character stands with its feet on the mole's y and its anchor on its x, when shown and on
// every frame after: the character table's vertical offset is the shop tiles' alone.
TEST_F(DisplayTest, APooledPanelShowsItsTitlePictureAgainInTheGame) {
    auto pictureOn = [](const std::shared_ptr<platform::scene::Sprite>& base) {
        std::shared_ptr<platform::scene::Image> out;
        for (const auto& child : base->children())
            if (auto img = std::dynamic_pointer_cast<platform::scene::Image>(child)) out = img;
        return out;
    };
    auto panel = std::make_shared<DolvekPzlPanel>();
    panel->setPanelColor(2);
    display().prepare();
    for (int i = 0; i < 10 && display().loading(); ++i) {
        clock->advance(20);
        platform::core::TimerService::main().pump();
    }
    display().prepareTextures();
    display().prepareControls(true);
    display().panelShown(panel);
    const auto picture = pictureOn(display().base());
    ASSERT_NE(picture, nullptr);
    display().panelHidden(panel);
    display().endTitle();
    EXPECT_EQ(picture->parent(), nullptr);

    // The game's field shows it where the panel now is.
    display().prepareControls(false);
    panel->x = 160;
    panel->y = 320;
    panel->alpha = 0.8;
    display().panelShown(panel);
    EXPECT_EQ(pictureOn(display().base()), picture);
    EXPECT_EQ(picture->x(), 160);
    EXPECT_EQ(picture->y(), 320);
    EXPECT_DOUBLE_EQ(picture->alpha(), 0.8);
    EXPECT_EQ(picture->width(), 32);

    // Taken from the pool for another colour, it shows that colour's picture.
    auto other = std::make_shared<DolvekPzlPanel>();
    other->setPanelColor(0);
    display().panelShown(other);
    const auto colourZero = pictureOn(display().base())->texture();
    ASSERT_NE(colourZero, picture->texture());
    display().panelHidden(panel);
    panel->setPanelColor(0);
    display().panelShown(panel);
    EXPECT_EQ(pictureOn(display().base()), picture);
    EXPECT_EQ(picture->texture(), colourZero);
    EXPECT_EQ(picture->width(), 32);
}

TEST_F(DisplayTest, EveryCharacterStandsWithItsFeetOnTheMolesLine) {
    const auto room = GameScreen::roomViewer;
    for (const auto& row : ComDolvekPuzzle::UsableCharacters) {
        const std::string id = platform::codec::numberToString(row.id);
        if (room->itemBmps->findItem(id)) continue;
        const auto text = platform::system::Files::readText(std::filesystem::path(DOLVEK_SOURCE_DIR "/assets/items") /
                                                            (id + ".txt"));
        ASSERT_TRUE(text.has_value()) << id;
        general::IniArray ini;
        ini.loadFrom(*text);
        const auto* section = ini.findSection("item");
        ASSERT_NE(section, nullptr) << id;
        ASSERT_TRUE(room->itemBmps->addItem(id)->loadFrom(section->keys, true)) << id;  // as the room view reads it
    }
    display().prepare();
    for (int i = 0; i < 10 && display().loading(); ++i) {
        clock->advance(20);
        platform::core::TimerService::main().pump();
    }
    display().prepareTextures();
    display().prepareControls(false);
    for (std::size_t r = 0; r < ComDolvekPuzzle::UsableCharacters.size(); ++r) {
        const auto& row = ComDolvekPuzzle::UsableCharacters[r];
        SCOPED_TRACE("row " + std::to_string(r));
        auto chara = std::make_shared<DolvekPzlChara>(game);
        chara->color = row.color;
        chara->setItemId(row.id);
        chara->enabled = false;  // stands still on its frames
        chara->x = 144.75;
        chara->y = 34 * 32;
        display().charaShown(chara);
        const auto sprite = display().charaSprite();
        ASSERT_NE(sprite, nullptr);
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(sprite->x(), 144);
            EXPECT_EQ(sprite->y(), 34 * 32);
            const auto& picture = sprite->curBitmap();
            ASSERT_NE(picture, nullptr);
            // The lowest row with an opaque pixel lies just above the feet line.
            const auto& tex = picture->texture();
            int lowest = -1;
            for (int y = 0; y < static_cast<int>(tex->height()); ++y)
                for (int x = 0; x < static_cast<int>(tex->width()); ++x)
                    if ((tex->pixelAt(x, y) >> 24) > 128) lowest = y;
            EXPECT_EQ(sprite->y() + picture->y() + lowest + 1, chara->y);
            platform::scene::EnterFrameEvent e(16);
            sprite->dispatchEvent(e);
        }
        display().charaHidden(chara);
    }
}

}  // namespace
}  // namespace tambrisk::game::puzzle::test

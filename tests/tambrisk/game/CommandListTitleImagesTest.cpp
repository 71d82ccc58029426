// The list's title images (a background of item pictures), asked for by a title command, and the
// title elements that the re-layout places and finalTitle releases.

#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "platform/canvas/NativeStage.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "tambrisk/FlipAnime.h"
#include "tambrisk/anime/AnimeBitmap.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/ItemBitmapList.h"
#include "tambrisk/item/frame/ItemFrameImage.h"

using tambrisk::game::GameScreen;
using tambrisk::item::ItemBitmap;

namespace {

// A title command that asks the list for its title images when its title begins.
class TitleImagesGame : public TestGame {
public:
    using TestGame::TestGame;
    // The images are asked for before the base class begins the title, on the path a real title
    // command would take.
    bool beginTitle() override {
        owner()->createTitleImages();
        return TestGame::beginTitle();
    }
};

class CommandListTitleImagesTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // Replaces the maker for this type, so it must run before addGame for the title to be
        // begun by a TitleImagesGame.
        CommandList::registerCommandType(CommandList::COMMANDTYPE_DOLVEKPZL, [this](const auto& owner) {
            auto game = std::make_shared<TitleImagesGame>(owner);
            game->name = "game";
            // Name and log are set before init, so that anything init reports already has
            // somewhere to go.
            game->log = &log;
            game->init();
            return game;
        });
        // Twice the basic title area across, three times down: the fit scale is 2.
        GameScreen::_nativeStage = platform::canvas::NativeStage::create(1244, 1434);
        list->gameSetting.titleBGImage = 777;
        list->gameSetting.titleBGColor = 0x204060;
    }
    // An item w x h, opaque all over, with one picture in state 0, stored as "777".
    std::shared_ptr<ItemBitmap> storeItem(int w, int h, bool empty = false) {
        auto item = GameScreen::roomViewer->itemBmps->addItem("777");
        item->width = w;
        item->height = h;
        item->colors.resize(1);
        // Gives palette entry 1 full alpha; the pixels of a normal item are all filled with 1
        // below, which makes it opaque.
        item->colors[0].data[1].rgbReserved = 255;
        tambrisk::item::iconMaterial m;
        tambrisk::item::iconMaterialLayer l;
        l.setSize(w, h);
        // The value 255 marks a pixel as empty, so this fill yields a picture that has an area but
        // no visible size.
        std::fill(l.dib.pixels.begin(), l.dib.pixels.end(), static_cast<std::uint8_t>(empty ? 255 : 1));
        m.items.push_back(l);
        item->dibMaterials.push_back(m);
        // Kept in step with dibMaterials: one flag for each material, at the same index.
        item->pixelEmpty.push_back(m.isPixelEmpty());
        item->indexOnLayout = {-1, -1};
        item->retouch([](tambrisk::item::iconMaterial&) {});
        using tambrisk::item::frame::ItemFrames;
        // The raw pointer stays valid because the frame list keeps the added frame.
        auto* img = static_cast<tambrisk::item::frame::ItemFrameImage*>(
            item->frames[0]->add(ItemFrames::FRAMETYPE_IMAGE).get());
        img->enabled = true;
        img->fDelay = 100;
        return item;
    }
    void toTitle() {
        addGame();
        start();
        until(CommandList::STEP_SHOWSTARTBTN);
        frame();
    }
    void startGame() {
        tap(list->btnStart);
        until(CommandList::STEP_MAIN);
    }
    // The base stands directly above the background colour.
    void expectBaseAboveBackground() {
        // A failed ASSERT leaves only this helper; it guards the dereferences below, while the
        // calling test goes on.
        ASSERT_TRUE(list->bgBase);
        ASSERT_TRUE(layer().bgColorShape);
        EXPECT_EQ(list->bgBase->parent(), GameScreen::scrBase);
        EXPECT_EQ(layer().getChildIndex(list->bgBase.get()), layer().getChildIndex(layer().bgColorShape.get()) + 1);
        EXPECT_FALSE(list->bgBase->touchable());
    }
};

}  // namespace

TEST_F(CommandListTitleImagesTest, TilesCoverTheViewAndGoWhenTheGameStarts) {
    storeItem(40, 30);
    toTitle();
    expectBaseAboveBackground();
    EXPECT_DOUBLE_EQ(list->getFitTitleScale(), 2);
    EXPECT_DOUBLE_EQ(list->bgBase->scaleX(), 2);
    // The 622 x 478 title area at scale 2 is 1244 x 956 and is centred on the 320 x 430 view, so
    // the base starts at -462, -263.
    EXPECT_DOUBLE_EQ(list->bgBase->x(), (320 - 622 * 2) / 2.0);
    EXPECT_DOUBLE_EQ(list->bgBase->y(), (430 - 478 * 2) / 2.0);
    // Rows from (430 mod 30) / 2 - 30 = -25 while below 430, columns from (320 mod 40) / 2 - 40.
    ASSERT_EQ(list->bgImages.size(), 16u * 9u);
    EXPECT_DOUBLE_EQ(list->bgImages.front()->x(), -40);
    EXPECT_DOUBLE_EQ(list->bgImages.front()->y(), -25);
    EXPECT_DOUBLE_EQ(list->bgImages[1]->x(), 0);
    EXPECT_DOUBLE_EQ(list->bgImages[9]->y(), 5);
    EXPECT_DOUBLE_EQ(list->bgImages.back()->x(), 280);
    EXPECT_DOUBLE_EQ(list->bgImages.back()->y(), 425);
    for (const auto& image : list->bgImages) {
        EXPECT_EQ(image->parent(), list->bgBase);
        EXPECT_TRUE(image->hasEventListener());  // playing
    }

    // A new size lays the base out again.
    GameScreen::_nativeStage->setSize(622, 478 * 4);
    list->scrSizeChanged();
    EXPECT_DOUBLE_EQ(list->bgBase->scaleX(), 1);
    EXPECT_DOUBLE_EQ(list->bgBase->x(), (320 - 622) / 2.0);

    // These copies keep the objects alive after the list lets go of them, so their parents can
    // still be checked.
    const auto images = list->bgImages;
    const auto base = list->bgBase;
    startGame();
    EXPECT_TRUE(list->bgImages.empty());
    EXPECT_FALSE(list->bgBase);
    EXPECT_EQ(base->parent(), nullptr);
    for (const auto& image : images) EXPECT_EQ(image->parent(), nullptr);
}

TEST_F(CommandListTitleImagesTest, OneImageStandsInTheBasicTitleArea) {
    struct Case {
        const char* name;
        int type;
        double zoom;
        // Pictures are centred across 622 and within the 278 units below 100: a 40 x 30 picture
        // lands at 291, 224, and at zoom 2 it counts as 80 x 60 and lands at 271, 209. A character
        // is instead placed by its anchor at 311, 348, whatever its size.
        double x, y;
    } cases[] = {
        {"a picture, centred", 0, 1, (622 - 40) / 2.0, 100 + (278 - 30) / 2.0},
        {"a picture, zoomed", 0, 2, (622 - 80) / 2.0, 100 + (278 - 60) / 2.0},
        {"a character, on its anchor", ItemBitmap::ICON_TYPE_CHARA, 1, 311, 348},
    };
    // No title is started here, so the background colour that the base must stand on is set by
    // hand.
    layer().setBgColor(0x204060);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = storeItem(40, 30);
        item->iconType = c.type;
        item->charaBasePos.setXY(20, 25);
        list->gameSetting.titleBGTiled = false;
        list->gameSetting.titleBGZoom = c.zoom;
        list->createTitleImages();
        expectBaseAboveBackground();
        ASSERT_EQ(list->bgImages.size(), 1u);
        const auto& image = list->bgImages[0];
        EXPECT_DOUBLE_EQ(image->x(), c.x);
        EXPECT_DOUBLE_EQ(image->y(), c.y);
        EXPECT_DOUBLE_EQ(image->scaleX(), c.zoom);
        if (c.type == ItemBitmap::ICON_TYPE_CHARA) {
            ASSERT_TRUE(image->curBitmap());
            EXPECT_DOUBLE_EQ(image->curBitmap()->x(), -20);  // the anchor on the image's origin
            EXPECT_DOUBLE_EQ(image->curBitmap()->y(), -25);
        }
        // Asking again replaces them.
        const auto first = image;
        list->createTitleImages();
        ASSERT_EQ(list->bgImages.size(), 1u);
        EXPECT_NE(list->bgImages[0], first);
        EXPECT_EQ(first->parent(), nullptr);
        // Empties the store so that the next round's "777" is the only item of that name.
        GameScreen::roomViewer->itemBmps->clear();
    }
}

TEST_F(CommandListTitleImagesTest, NoTitleItemNoSizeOrTinyPicturesAreBounded) {
    // No title item in the settings: nothing at all.
    list->gameSetting.titleBGImage = 0;
    // The item is stored although the setting is 0, which shows that the setting alone decides
    // whether a base is made.
    storeItem(40, 30);
    list->createTitleImages();
    EXPECT_FALSE(list->bgBase);
    // An item that is not loaded: an empty base.
    list->gameSetting.titleBGImage = 778;
    list->createTitleImages();
    ASSERT_TRUE(list->bgBase);
    EXPECT_TRUE(list->bgImages.empty());
    GameScreen::roomViewer->itemBmps->clear();

    // A picture without pixels has no size: no tile, and no endless row.
    list->gameSetting.titleBGImage = 777;
    storeItem(40, 30, true);
    list->createTitleImages();
    EXPECT_TRUE(list->bgImages.empty());
    GameScreen::roomViewer->itemBmps->clear();

    // A one-pixel picture would need 137,600 tiles: the count is bounded.
    storeItem(1, 1);
    list->createTitleImages();
    // The cap cuts the tiling short rather than refusing it, so a tiny picture still gives the
    // full permitted number of tiles.
    EXPECT_EQ(list->bgImages.size(), static_cast<std::size_t>(CommandList::MAX_TITLE_TILES));
    list->clearTitleImages();
    EXPECT_FALSE(list->bgBase);
    EXPECT_TRUE(list->bgImages.empty());
}

TEST_F(CommandListTitleImagesTest, TitleElementsFitTheStageAndGoWithTheTitle) {
    addGame();
    auto& base = layer();
    // The elements are set by hand, with known sizes, so that the layout can be checked before any
    // title runs.
    list->textTitle = std::make_shared<platform::scene::Image>(
        platform::scene::Texture::fromImage(platform::core::Image(100, 20, 0xFFFFFFFF)));
    auto titleAnime = std::make_shared<tambrisk::FlipAnime>();
    titleAnime->add()->texture = platform::scene::Texture::fromImage(platform::core::Image(60, 40, 0xFFFFFFFF));
    // Puts the added picture on display, which gives the animation the 60 x 40 size expected
    // below.
    titleAnime->updateImage();
    list->titleAnime = titleAnime;
    list->titleBase = std::make_shared<platform::scene::Sprite>();
    list->titleBase->addChild(std::make_shared<platform::scene::Quad>(50, 30));
    for (const auto& element : std::vector<std::shared_ptr<platform::scene::DisplayObject>>{
             list->textTitle, list->titleAnime, list->titleBase})
        base.addChild(element);
    // Held separately because the text image is released with the title, and its texture is
    // checked for disposal afterwards.
    const auto textTexture = list->textTitle->texture();

    // The ratios are 0.5 across and 1 down, so 0.5 wins. Each element is centred by its scaled
    // size: the 60 x 40 animation counts as 30 x 20 and lands at 145, 205.
    GameScreen::_nativeStage->setSize(311, 478);  // fit scale 0.5
    list->scrSizeChanged();
    EXPECT_DOUBLE_EQ(list->textTitle->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(list->textTitle->x(), (320 - 50) / 2.0);
    EXPECT_DOUBLE_EQ(list->titleAnime->scaleY(), 0.5);
    EXPECT_DOUBLE_EQ(list->titleAnime->x(), (320 - 30) / 2.0);
    EXPECT_DOUBLE_EQ(list->titleAnime->y(), (430 - 20) / 2.0);
    EXPECT_DOUBLE_EQ(list->titleBase->x(), (320 - 25) / 2.0);
    EXPECT_DOUBLE_EQ(list->titleBase->y(), (430 - 15) / 2.0);

    // Starting the game clears the list's members, so the parents are checked through these
    // copies.
    const auto text = list->textTitle;
    const auto titleBase = list->titleBase;
    start();
    until(CommandList::STEP_SHOWSTARTBTN);
    frame();
    startGame();
    EXPECT_FALSE(list->textTitle);
    EXPECT_FALSE(list->titleAnime);
    EXPECT_FALSE(list->titleBase);
    EXPECT_EQ(text->parent(), nullptr);
    EXPECT_EQ(titleAnime->parent(), nullptr);
    EXPECT_EQ(titleBase->parent(), nullptr);
    EXPECT_TRUE(textTexture->disposed());
}

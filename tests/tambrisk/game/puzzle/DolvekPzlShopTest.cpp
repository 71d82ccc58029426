/*
 * Runs the character shop from the outside: a test sets coins, owned rows and the chosen character
 * on the game, opens the shop, touches tiles and answers the purchase dialog. The results are read
 * in three places that must agree: the tiles on screen, the fields of the game and the stored
 * score, which a second game object reads back in some tests. Values that the opening shop shows
 * are set before `beginShop`. Leaving the shop has to remove its sprites and give the title back,
 * even when opening fails.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "tambrisk/game/MapStringSprite.h"
#include "tambrisk/game/MessageDlg.h"
#include "tambrisk/game/puzzle/DolvekPzlShop.h"
#include "tambrisk/game/puzzle/DolvekPzlShopChara.h"

namespace tambrisk::game::puzzle::test {
namespace {

using P = ComDolvekPuzzle;

// Helpers that address tiles by row number. `tile`, `tapTile` and `answer` go through
// `game->shop()`, so they follow a shop that is opened again, but they need it to be open.
class ShopTest : public ScreensTest {
protected:
    // Opens the shop on every call, so a test calls it once and keeps the reference.
    DolvekPzlShop& shop() {
        game->beginShop();
        return *game->shop();
    }
    // Closing empties the tile list, and `at` then throws instead of reading past its end.
    std::shared_ptr<DolvekPzlShopChara> tile(int i) const {
        return game->shop()->shopCharas().at(static_cast<std::size_t>(i));
    }
    void tapTile(int i) const { touch(tile(i)->frame()); }
    // A failed `ASSERT_TRUE` leaves only this helper, not the calling test; it does prevent the
    // null dialog from being used.
    void answer(int button) const {
        const auto dlg = game->shop()->messageDlg();
        ASSERT_TRUE(dlg);
        tap(dlg->button(button));
    }
    // Gives every checked row in tile order. Comparing the whole vector proves that the expected
    // row is checked and that no other one is.
    static std::vector<int> checkedRows(const DolvekPzlShop& s) {
        std::vector<int> rows;
        for (std::size_t i = 0; i < s.shopCharas().size(); ++i)
            if (s.shopCharas()[i]->checked()) rows.push_back(static_cast<int>(i));
        return rows;
    }
};

// With nothing stored, row 0 is owned and chosen and the other eleven are locked with a price.
TEST_F(ShopTest, FreshInstallationShowsTheGridHeaderAndStates) {
    auto& s = shop();
    ASSERT_TRUE(onLayer(s.shopBase()));
    EXPECT_TRUE(stayTop(s.shopBase()));
    ASSERT_EQ(s.shopCharas().size(), 12u);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const auto t = tile(i);
        const auto& row = P::UsableCharacters[static_cast<std::size_t>(i)];
        EXPECT_EQ(t->x(), 32 + (i % 3) * 96);
        EXPECT_EQ(t->y(), 50 + (i / 3) * 96);
        EXPECT_EQ(t->parent(), s.shopBase());
        EXPECT_EQ(t->charaId(), row.id);
        EXPECT_EQ(t->color(), row.color);
        // The picture is centred in the frame whatever the row's offset.
        EXPECT_EQ(t->charaImage()->texture(), GameScreen::textureRegions->textureAtlas->getTexture(
                                                  DolvekPzlShopChara::charaTextureName(row.id, row.color)));
        EXPECT_EQ(t->charaImage()->x(), 3);
        EXPECT_EQ(t->charaImage()->y(), 3);
        EXPECT_EQ(t->locked(), i != 0);
        EXPECT_EQ(t->checked(), i == 0);
        EXPECT_EQ(t->price(), row.price);
        if (i == 0) {
            EXPECT_FALSE(t->priceDigits());
            // Dividing by 2.0 keeps the half unit: (64 - 25) / 2.0 is 19.5, where integer division
            // would give 19.
            EXPECT_EQ(t->checkImage()->x(), (64 - 25) / 2.0);
            EXPECT_EQ(t->checkImage()->y(), 54);
        } else {
            ASSERT_TRUE(t->priceDigits());
            // The cast matters, since `std::to_string` on a double would write six decimals after
            // the price.
            EXPECT_EQ(t->priceDigits()->text(), std::to_string(static_cast<int>(row.price)));
            EXPECT_EQ(t->priceDigits()->x(), (64 - t->priceDigits()->width()) / 2);
            EXPECT_EQ(t->priceDigits()->y(), 68);
            EXPECT_EQ(t->lockImage()->x(), 64 - 4 - 21);
            EXPECT_EQ(t->lockImage()->y(), -6);
        }
    }
    // Row 1 costs 5000, four digits of 10 units each, so its price starts at (64 - 40) / 2 = 12
    // within the tile.
    EXPECT_EQ(tile(1)->priceDigits()->width(), 40);
    EXPECT_EQ(s.shopMoney()->text(), "0");
    // The count is right-aligned to 310: the single digit "0" is 10 wide and starts at 300.
    EXPECT_EQ(s.shopMoney()->x(), 300);
    EXPECT_EQ(s.shopMoney()->y(), 12);
    EXPECT_EQ(s.shopPic()->x(), 278);
    EXPECT_EQ(s.shopPic()->y(), 10);
    EXPECT_EQ(s.shopBack()->x(), 6);
    EXPECT_EQ(s.shopBack()->y(), 10);
    EXPECT_EQ(s.shopBack()->width(), 71);
    EXPECT_TRUE(s.soundThanks());
}

TEST_F(ShopTest, BoughtAndChosenRowsFromTheRecordShowAsOwned) {
    // Row numbers, in no particular order. Row 0 is missing here and still has to show as owned
    // below.
    game->unlockCharacters = {4, 1};
    // Item id and colour together pick the chosen row; this pair is row 4.
    game->charaItemId = 16737;
    game->charaItemColor = 0;
    auto& s = shop();
    EXPECT_EQ(checkedRows(s), std::vector<int>{4});
    for (int i : {0, 1, 4}) {
        EXPECT_FALSE(tile(i)->locked()) << i;
        EXPECT_FALSE(tile(i)->priceDigits()) << i;
    }
    EXPECT_TRUE(tile(2)->locked());
}

// One purchase attempt. `name` becomes part of the test's name, so it must be unique and free of
// spaces; `button` is not read when `opens` is false.
struct BuyCase {
    const char* name;
    double balance;
    bool opens;  // the confirmation comes up
    int button;  // the answer, when it opens
    bool bought;
};

class ShopBuyTest : public ShopTest, public ::testing::WithParamInterface<BuyCase> {};

// A single path serves all cases: the balance decides whether the dialog opens, the answer decides
// whether coins are taken. What follows the dialog is checked for refused purchases as well.
TEST_P(ShopBuyTest, BuysOnlyWithEnoughCoinsAndYes) {
    const auto& c = GetParam();
    game->setCoins(c.balance);
    auto& s = shop();
    // Taken after the opening and before the tap, so a refused purchase can be shown to have
    // written nothing.
    const std::string before = storedScore();
    clicked();
    tapTile(1);
    // Fatal on a mismatch, because the branch below uses the dialog's pointer.
    ASSERT_EQ(static_cast<bool>(s.messageDlg()), c.opens);
    if (c.opens) {
        // Kept, since the shop drops its own pointer once the dialog is answered.
        const auto dlg = s.messageDlg();
        EXPECT_EQ(dlg->parent(), s.shopBase());
        ASSERT_TRUE(s.shopBlock());
        EXPECT_EQ(s.shopBlock()->parent(), s.shopBase());
        EXPECT_EQ(s.shopBlock()->width(), 320);
        EXPECT_EQ(s.shopBlock()->height(), 430);
        EXPECT_EQ(s.shopBlock()->alpha(), 0.5);
        EXPECT_TRUE(s.shopBlock()->touchable());
        // The cover lies over the tiles and the header, the dialog over the cover.
        EXPECT_GT(s.shopBase()->getChildIndex(s.shopBlock().get()), s.shopBase()->getChildIndex(s.shopBack().get()));
        EXPECT_GT(s.shopBase()->getChildIndex(dlg.get()), s.shopBase()->getChildIndex(s.shopBlock().get()));
        EXPECT_EQ(dlg->fontSize(), 12);
        ASSERT_TRUE(dlg->icon);
        EXPECT_EQ(dlg->icon->numChildren(), 5);
        EXPECT_EQ(dlg->caption(), "確認");
        answer(c.button);
        EXPECT_FALSE(s.messageDlg());
        EXPECT_FALSE(s.shopBlock());
        EXPECT_FALSE(dlg->parent());
    }
    // Neither the tap on a locked tile nor the answer makes the click sound; a purchase is heard
    // through `soundThanks` instead.
    EXPECT_FALSE(clicked());
    EXPECT_EQ(tile(1)->locked(), !c.bought);
    EXPECT_EQ(static_cast<bool>(tile(1)->priceDigits()), !c.bought);
    EXPECT_EQ(checkedRows(s), std::vector<int>{0});  // buying does not choose
    EXPECT_EQ(played(s.soundThanks()), c.bought);
    // The price of row 1 is 5000: 5200 leaves 200, the exact price leaves 0, and a refusal leaves
    // the balance as it was.
    const double left = c.bought ? c.balance - 5000 : c.balance;
    EXPECT_EQ(game->coins(), left);
    EXPECT_EQ(s.shopMoney()->text(), std::to_string(static_cast<int>(left)));
    EXPECT_EQ(game->unlockCharacters, c.bought ? std::vector<std::int32_t>{1} : std::vector<std::int32_t>{});
    if (c.bought) {
        // The record holds the new balance and the bought row; read back, it gives the same.
        auto again = std::make_shared<ComDolvekPuzzle>(list);
        again->loadScoreFile();
        EXPECT_EQ(again->coins(), left);
        EXPECT_EQ(again->unlockCharacters, std::vector<std::int32_t>{1});
    } else {
        EXPECT_EQ(storedScore(), before);
    }
}

// 5000 and 4999 lie on either side of the price and pin the comparison: having exactly the price
// is enough.
INSTANTIATE_TEST_SUITE_P(Cases, ShopBuyTest,
                         ::testing::Values(BuyCase{"Yes", 5200, true, MessageDlg::BTN_YES, true},
                                           BuyCase{"No", 5200, true, MessageDlg::BTN_NO, false},
                                           BuyCase{"ExactPrice", 5000, true, MessageDlg::BTN_YES, true},
                                           BuyCase{"OneShort", 4999, false, 0, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ShopTest, ACharacterIsPaidForOnce) {
    game->setCoins(10000);
    auto& s = shop();
    // 10000 has five digits, so the count starts at 310 - 50 = 260. After the purchase "5000"
    // still starts there and ends at 300; reopening moves it to 270.
    const double left0 = s.shopMoney()->x();
    tapTile(1);
    answer(MessageDlg::BTN_YES);
    EXPECT_EQ(game->coins(), 5000);
    // The count keeps its left edge; it no longer ends at 310.
    EXPECT_EQ(s.shopMoney()->text(), "5000");
    EXPECT_EQ(s.shopMoney()->x(), left0);
    // The bought tile now is an owned one: a tap chooses it and costs nothing.
    tapTile(1);
    EXPECT_FALSE(s.messageDlg());
    EXPECT_EQ(checkedRows(s), std::vector<int>{1});
    EXPECT_EQ(game->coins(), 5000);
    s.close();
    game->beginShop();
    EXPECT_EQ(game->shop()->shopMoney()->x(), 310 - 40);  // right-aligned again
    EXPECT_FALSE(tile(1)->locked());
    auto again = std::make_shared<ComDolvekPuzzle>(list);
    again->loadScoreFile();
    EXPECT_EQ(again->coins(), 5000);
    EXPECT_EQ(again->unlockCharacters, std::vector<std::int32_t>{1});
    // Turns the stored id and colour back into a row number, which shows that the choice was saved
    // as well as the purchase.
    EXPECT_EQ(P::indexOfChara(again->charaItemId, again->charaItemColor), 1);
}

// Also shows that opening the shop and tapping the character already chosen write no record: the
// stored score is still empty at that point.
TEST_F(ShopTest, ChoosingAnOwnedCharacterMovesTheCheckAndSaves) {
    game->unlockCharacters = {3};
    auto& s = shop();
    clicked();
    tapTile(0);  // the chosen one: nothing
    EXPECT_FALSE(clicked());
    EXPECT_EQ(storedScore(), "");
    tapTile(3);
    EXPECT_TRUE(clicked());
    EXPECT_EQ(checkedRows(s), std::vector<int>{3});
    EXPECT_EQ(game->charaItemId, 20287);
    EXPECT_EQ(game->charaItemColor, 3);
    EXPECT_NE(storedScore().find(">3</character>"), std::string::npos) << storedScore();
    s.shopBack()->dispatchEventWith(platform::scene::SceneEvent::TRIGGERED, true);
    EXPECT_FALSE(game->shop()->isOpen());
    EXPECT_TRUE(list->titleBegan);
    EXPECT_EQ(game->charaItemId, 20287);
    EXPECT_EQ(game->charaItemColor, 3);
}

// `titleBegan` is cleared first, so finding it true afterwards proves that the close set it. The
// copied pointers allow the removed base to be examined.
TEST_F(ShopTest, BackButtonClosesAndReturnsToTheTitle) {
    auto& s = shop();
    const auto base = s.shopBase();
    const auto back = s.shopBack();
    clicked();
    list->titleBegan = false;
    back->dispatchEventWith(platform::scene::SceneEvent::TRIGGERED, true);
    EXPECT_TRUE(clicked());
    EXPECT_FALSE(s.isOpen());
    EXPECT_TRUE(s.shopCharas().empty());
    EXPECT_FALSE(base->parent());
    EXPECT_FALSE(stayTop(base));
    EXPECT_EQ(base->numChildren(), 0);
    EXPECT_TRUE(list->titleBegan);
    // No longer listening for keys.
    EXPECT_FALSE(press(platform::system::KEY_BACK).prevented);
}

// In the confirmation the Back key is No, as in every dialog; a second one leaves the shop.
TEST_F(ShopTest, BackKeyAnswersNoToTheConfirmationThenLeaves) {
    // Enough for row 2; with too few coins the tap would open no dialog for the first Back to
    // answer.
    game->setCoins(9000);
    auto& s = shop();
    const auto other = press('A');
    EXPECT_FALSE(other.prevented);
    EXPECT_TRUE(other.reachedLater);
    EXPECT_TRUE(s.isOpen());
    tapTile(2);
    const auto dlg = s.messageDlg();
    ASSERT_TRUE(dlg);
    GameScreen::SE_ON = false;
    // Cleared before the first Back, so the checks can tell the two presses apart: it must stay
    // false when only the dialog closes and turn true when the shop does.
    list->titleBegan = false;
    const auto no = press(platform::system::KEY_BACK);
    EXPECT_TRUE(no.prevented);
    EXPECT_FALSE(no.reachedLater);
    EXPECT_TRUE(s.isOpen()) << "the first Back closes only the dialog";
    EXPECT_FALSE(s.messageDlg());
    EXPECT_FALSE(s.shopBlock());
    EXPECT_FALSE(dlg->parent());
    EXPECT_EQ(game->coins(), 9000);
    EXPECT_TRUE(game->unlockCharacters.empty());
    EXPECT_TRUE(tile(2)->locked());
    EXPECT_FALSE(list->titleBegan);

    const auto back = press(platform::system::KEY_BACK);
    EXPECT_TRUE(back.prevented);
    EXPECT_FALSE(back.reachedLater);
    EXPECT_FALSE(clicked());  // effects off
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(game->coins(), 9000);
    EXPECT_TRUE(list->titleBegan);
}

TEST_F(ShopTest, EnglishConfirmationText) {
    GameScreen::lang = "en";
    game->setCoins(5000);
    auto& s = shop();
    tapTile(3);
    ASSERT_TRUE(s.messageDlg());
    EXPECT_EQ(s.messageDlg()->caption(), "Confirmation");
    EXPECT_EQ(s.messageDlg()->button(MessageDlg::BTN_YES)->text(), "Yes");
}

// Taking one region out of the atlas makes the opening fail. The exception still reaches the
// caller, but by then the half-built shop must be gone from the stay-top list and the title
// running again.
TEST_F(ShopTest, AShopWithoutItsPicturesGivesTheTitleBack) {
    GameScreen::textureRegions->textureAtlas->removeRegion("ShopBack");
    list->titleBegan = false;
    EXPECT_THROW(game->beginShop(), std::runtime_error);
    EXPECT_FALSE(game->shop()->isOpen());
    EXPECT_TRUE(GameScreen::scrBase->stayTopControls().empty());
    EXPECT_TRUE(list->titleBegan);
}

}  // namespace
}  // namespace tambrisk::game::puzzle::test

/*
 * Drives the help picture and the more-games page through the game object: a test opens one with
 * `beginHelp` or `onMoreClick`, reads its parts through `game->help()` or `game->more()`, and
 * closes it by its back button or the Back key. Closing must undo the opening: sprites leave their
 * parent, the stay-top list empties and the Back key is no longer taken. The tests steer the code
 * through shared `GameScreen` statics such as `lang`, `SE_ON` and `textureRegions`, so these are
 * set before the step that depends on them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScreensFixture.h"
#include "platform/web/WebView.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/puzzle/DolvekPzlHelp.h"
#include "tambrisk/game/puzzle/DolvekPzlMore.h"
#include "tambrisk/general/AppPictures.h"

namespace tambrisk::game::puzzle::test {
namespace {

using Kind = platform::web::RecordingWebBackend::Kind;

class HelpTest : public ScreensTest {};

// Each round opens and closes the help once, so a later language starts from a closed help. An
// empty language shares the picture of "ja"; only "en" has its own.
TEST_F(HelpTest, ShowsThePictureOfTheLanguageOverTheTitle) {
    for (const char* lang : {"", "ja", "en"}) {
        SCOPED_TRACE(lang);
        GameScreen::lang = lang;
        // Set before opening, so the check that ends the round can tell whether the help changed
        // it.
        list->titleBegan = true;
        game->beginHelp();
        const auto& help = *game->help();
        ASSERT_TRUE(help.isOpen());
        const char* region = std::string(lang) == "en" ? "TexHelpEn" : "TexHelp";
        EXPECT_EQ(help.helpBoard()->texture(), GameScreen::textureRegions->textureAtlas->getTexture(region));
        EXPECT_EQ(help.helpBoard()->x(), 0);
        EXPECT_EQ(help.helpSprite()->x(), (320 - 300) / 2);
        EXPECT_EQ(help.helpSprite()->y(), 0);
        EXPECT_TRUE(onLayer(help.helpSprite()));
        EXPECT_TRUE(stayTop(help.helpSprite()));
        ASSERT_TRUE(help.btnBack());
        EXPECT_EQ(help.btnBack()->parent(), help.helpSprite());
        EXPECT_EQ(help.btnBack()->style(), TambriskButtonDisplayState::TAMBTN_STYLE_BACK);
        EXPECT_EQ(help.btnBack()->x(), (300 - help.btnBack()->width()) / 2);
        EXPECT_EQ(help.btnBack()->y(), 368);
        game->beginHelp();  // open already: one help only
        EXPECT_EQ(GameScreen::scrBase->stayTopControls().size(), 1u);
        // The bare call drops clicks counted so far; the check after the tap then sees the back
        // button's alone.
        clicked();
        // A copy of the pointer outlives the close, which is what allows asking the removed sprite
        // about its parent and its place in the stay-top list.
        const auto sprite = help.helpSprite();
        tap(help.btnBack());
        EXPECT_TRUE(clicked());
        EXPECT_FALSE(help.isOpen());
        EXPECT_FALSE(sprite->parent());
        EXPECT_FALSE(stayTop(sprite));
        EXPECT_TRUE(list->titleBegan);  // the title was never left
    }
}

// With the shared atlas gone the help has to make a texture from the embedded picture. There is no
// atlas region to compare with, so the width and one pixel stand for the whole picture.
TEST_F(HelpTest, WithoutAnAtlasListTheEmbeddedPictureIsShown) {
    GameScreen::textureRegions.reset();
    game->beginHelp();
    const auto& help = *game->help();
    ASSERT_TRUE(help.isOpen());
    const auto picture = general::AppPictures::get(DolvekPzlHelp::help_png);
    EXPECT_EQ(help.helpBoard()->width(), picture->width());
    EXPECT_EQ(help.helpBoard()->texture()->pixelAt(150, 200), picture->image().at(150, 200));
    // Held over the tap, since the help gives up its board when it closes. A texture of the shared
    // atlas would have to outlive the help; this one must not.
    const auto texture = help.helpBoard()->texture();
    tap(help.btnBack());
    EXPECT_TRUE(texture->disposed());  // the help's own texture goes with it
}

// The Back key is both prevented and stopped before later listeners, while 'X' passes through
// untouched. The last press finds the help closed and is not prevented, which shows that its key
// handling ended too.
TEST_F(HelpTest, BackKeyClosesTheHelpOnlyAndOtherKeysPass) {
    game->beginHelp();
    const auto& help = *game->help();
    const auto other = press('X');
    EXPECT_FALSE(other.prevented);
    EXPECT_TRUE(other.reachedLater);
    EXPECT_TRUE(help.isOpen());
    GameScreen::SE_ON = false;
    clicked();
    const auto back = press(platform::system::KEY_BACK);
    EXPECT_TRUE(back.prevented);
    EXPECT_FALSE(back.reachedLater);
    EXPECT_FALSE(help.isOpen());
    EXPECT_FALSE(clicked());  // effects off: no click
    EXPECT_FALSE(press(platform::system::KEY_BACK).prevented);
}

// ------------------------------------------------------------------ more-games page

class MoreTest : public ScreensTest {};

// An empty language asks for the page with lang=ja. The address is checked twice, as the page
// reports it and as the web backend recorded it.
TEST_F(MoreTest, RequestsThePageOfTheLanguage) {
    struct Case {
        const char* lang;
        const char* url;
    };
    for (const Case& c :
         {Case{"", "https://games.example.org/smartphone/more.php?from=quorrimax&os=android&lang=ja"},
          Case{"en", "https://games.example.org/smartphone/more.php?from=quorrimax&os=android&lang=en"}}) {
        SCOPED_TRACE(c.lang);
        GameScreen::lang = c.lang;
        // Forgets the loads of the previous round; otherwise the second language would find two
        // records where one is expected.
        web->clear();
        clicked();
        game->onMoreClick();
        const auto& more = *game->more();
        ASSERT_TRUE(more.isOpen());
        EXPECT_TRUE(clicked());
        EXPECT_EQ(more.webUrl(), c.url);
        const auto loads = web->records(Kind::Load);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].url, c.url);
        EXPECT_TRUE(more.webView()->onStage());
        ASSERT_TRUE(more.webBG());
        // The band reaches from 388 to 388 + 42 = 430, and the back button starts 2 units below
        // its top edge.
        EXPECT_EQ(more.webBG()->y(), 388);
        EXPECT_EQ(more.webBG()->width(), 320);
        EXPECT_EQ(more.webBG()->height(), 42);
        EXPECT_TRUE(onLayer(more.webBG()));
        EXPECT_TRUE(stayTop(more.webBG()));
        ASSERT_TRUE(more.webBack());
        EXPECT_EQ(more.webBack()->style(), TambriskButtonDisplayState::TAMBTN_STYLE_BACK);
        EXPECT_EQ(more.webBack()->x(), (320 - more.webBack()->width()) / 2);
        EXPECT_EQ(more.webBack()->y(), 390);
        EXPECT_TRUE(stayTop(more.webBack()));
        // A higher child index is drawn later, so the button must come after the band or it would
        // be hidden under it.
        EXPECT_GT(GameScreen::scrBase->getChildIndex(more.webBack().get()),
                  GameScreen::scrBase->getChildIndex(more.webBG().get()));
        // These copies keep the three parts reachable after the page has let go of them.
        const auto view = more.webView();
        const auto band = more.webBG();
        const auto back = more.webBack();
        tap(back);
        EXPECT_TRUE(clicked());
        EXPECT_FALSE(more.isOpen());
        EXPECT_TRUE(view->disposed());
        EXPECT_FALSE(band->parent());
        EXPECT_FALSE(back->parent());
        EXPECT_TRUE(GameScreen::scrBase->stayTopControls().empty());
    }
}

// The comparison takes in the whole address: the page's own address with "&page=2" added already
// leaves for the browser. Local file and about: locations stay in the view.
TEST_F(MoreTest, OnlyThePageItselfLoadsInTheView) {
    game->onMoreClick();
    const auto& more = *game->more();
    auto& view = *more.webView();
    struct Case {
        std::string location;
        bool stays;  // loads in the view
    };
    for (const Case& c : {Case{"https://elsewhere.example.com/game/1", false}, Case{more.webUrl() + "&page=2", false},
                          Case{"http://games.example.org/", false}, Case{more.webUrl(), true},
                          Case{"file:///android_asset/local.html", true}, Case{"about:blank", true}}) {
        SCOPED_TRACE(c.location);
        // The count grows from case to case, so each one is measured against its own starting
        // value.
        const auto browsed = web->browserUrls().size();
        EXPECT_EQ(web->navigate(view, c.location), c.stays);
        if (c.stays) {
            EXPECT_EQ(web->browserUrls().size(), browsed);
        } else {
            ASSERT_EQ(web->browserUrls().size(), browsed + 1);
            EXPECT_EQ(web->browserUrls().back(), c.location);
        }
    }
}

TEST_F(MoreTest, BackKeyClosesThePageOnly) {
    game->onMoreClick();
    const auto& more = *game->more();
    EXPECT_FALSE(press('Q').prevented);
    EXPECT_TRUE(more.isOpen());
    GameScreen::SE_ON = false;
    clicked();
    const auto view = more.webView();
    const auto back = press(platform::system::KEY_BACK);
    EXPECT_TRUE(back.prevented);
    EXPECT_FALSE(back.reachedLater);
    EXPECT_FALSE(clicked());
    EXPECT_TRUE(view->disposed());
    EXPECT_FALSE(more.isOpen());
    EXPECT_FALSE(press(platform::system::KEY_BACK).prevented);
}

// The object behind `more()` exists even when no page was opened, so it can be asked whether it is
// open.
TEST_F(MoreTest, WithoutASiteTheButtonOnlyClicks) {
    platform::system::Settings::current().set("site_url", "");
    clicked();
    game->onMoreClick();
    EXPECT_TRUE(clicked());
    EXPECT_FALSE(game->more()->isOpen());
    EXPECT_TRUE(web->records(Kind::Load).empty());
}

}  // namespace
}  // namespace tambrisk::game::puzzle::test

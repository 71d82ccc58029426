/*
 * Checks the web view band that the list lays over the screen, from its rectangle and generated
 * page to its removal. GameScreen::screenRect has to be set before createIconBanner, because
 * position, size and page density all follow from it. One test steps the whole game flow, where a
 * failed game brings the band up and Replay takes it away.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FlowFixture.h"
#include "platform/system/Device.h"
#include "platform/system/Files.h"
#include "platform/web/WebView.h"
#include "tambrisk/general/Rect.h"

using tambrisk::game::GameScreen;
using tambrisk::general::Rect;

namespace {

class CommandListIconBannerTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        platform::system::Device::setScreenDPIForTests(160);
    }
    void TearDown() override {
        // The DPI is set through a static call and would outlive the test, so it goes back to 0
        // before the base fixture is torn down.
        platform::system::Device::setScreenDPIForTests(0);
        FlowFixture::TearDown();
    }
};

TEST_F(CommandListIconBannerTest, BandRectangleAcrossTheScreenEndingAtY) {
    struct Case {
        double w, h, top, height;
        std::string density;
    };
    // With s = min(short side / 320, long side / 480), the band is 90 * s high, ends at 380 * s,
    // and the density is 160 / s. At 768 x 1024, s is 2.1333, giving a height of 192 and a density
    // of 75; turning the screen changes only the width.
    const std::vector<Case> cases = {
        {320, 480, 290, 90, "target-densitydpi=160"},
        {768, 1024, 380 * 2.4 * 8 / 9 - 192, 192, "target-densitydpi=75"},  // s = min(2.4, 2.1333...)
        {1024, 768, 380 * 2.4 * 8 / 9 - 192, 192, "target-densitydpi=75"},
    };
    for (const auto& c : cases) {
        GameScreen::screenRect = Rect::Bounds(0, 0, c.w, c.h);
        list->createIconBanner();
        ASSERT_TRUE(list->webViewRect());
        const auto r = *list->webViewRect();
        EXPECT_EQ(r.x, 0);
        EXPECT_NEAR(r.y, c.top, 1e-6) << c.w;
        EXPECT_EQ(r.width, c.w);
        EXPECT_NEAR(r.height, c.height, 1e-6);
        // A page that was not written reads as empty text, so the checks below fail instead of
        // throwing.
        const auto page = platform::system::Files::readText(platform::system::Paths::tmpDir() /
                                                            platform::system::Device::applicationId() / "gmcm.html")
                              .value_or("");
        EXPECT_NE(page.find(c.density), std::string::npos) << page;
        EXPECT_NE(page.find("mab.js?size=73x75&amp;acCount=4"), std::string::npos);
        EXPECT_NE(page.find("Astrskfncstx_targetName = \"_self\""), std::string::npos);
        list->deleteIconBanner();
        EXPECT_FALSE(list->webView());
    }
    list->deleteIconBanner();  // none shown: nothing
}

TEST_F(CommandListIconBannerTest, PageWidthOfAWideBand) {
    EXPECT_NE(
        CommandList::iconBannerHtml(false, 160, 360).find("<div style=\"text-align: center; padding-top: 10px;\">"),
        std::string::npos);
    EXPECT_NE(CommandList::iconBannerHtml(true, 160, 360).find("mbget-sb.css"), std::string::npos);
}

TEST_F(CommandListIconBannerTest, LinksOpenInTheBrowserAndThePageStays) {
    GameScreen::screenRect = Rect::Bounds(0, 0, 320, 480);
    list->createIconBanner();
    auto view = list->webView();
    const std::string page = view->location();
    // A false result means the view refused the address and it went to the browser instead.
    EXPECT_FALSE(web->navigate(*view, "https://ads.example.net/app"));
    EXPECT_EQ(view->location(), page);
    EXPECT_EQ(web->browserUrls(), (std::vector<std::string>{"https://ads.example.net/app"}));
    EXPECT_TRUE(web->navigate(*view, "about:blank"));
}

TEST_F(CommandListIconBannerTest, GameOverShowsTheBandAndReplayRemovesIt) {
    GameScreen::screenRect = Rect::Bounds(0, 0, 320, 480);
    auto g = addGame();
    list->gameSetting.title.clear();
    start();
    frame(4);
    // The result is set on the running command and needs frames to reach the list.
    g->pendingResult = CommandList::GAMERESULT_FAIL;
    frame(2);
    ASSERT_TRUE(list->webView());
    until(CommandList::STEP_GAMEOVER2);
    tap(list->btnReplay());
    EXPECT_FALSE(list->webView());
}

}  // namespace

/*
 * Checks how AdManager sizes, places, reloads and ends the advertising band. start() sets the
 * language, stage and screen size and then has the current manager compute its sizes and build the
 * band, which is either the native banner or a web view on a written page. A recording web backend
 * is installed for each test, so loads, reloads and disposals can be counted, and a manual clock
 * drives the tests that depend on time. AdManager and GameScreen keep static state, so the fixture
 * resets it before and after each test.
 */
#include "tambrisk/general/AdManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/Device.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/system/Settings.h"
#include "platform/canvas/NativeStage.h"
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/web/AdBanner.h"
#include "platform/web/RecordingWebBackend.h"
#include "platform/web/SystemBrowser.h"
#include "platform/web/WebView.h"
#include "tambrisk/game/GameScreen.h"

using tambrisk::game::GameScreen;
using tambrisk::general::AdManager;
namespace fs = std::filesystem;
using Kind = platform::web::RecordingWebBackend::Kind;

namespace {

class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process number and test name together keep tests that run side by side out of each
        // other's directory.
        dir = fs::temp_directory_path() / ("dolvek-ad-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a broken-off run with the same process number may have left; a directory
        // that doesn't exist is no error.
        fs::remove_all(dir);
        platform::system::Paths::setUserDir(dir);
        platform::system::Settings::current().set("application_id", "net.example.game");
        // The former backend is kept for TearDown. The recording one goes in before a test can
        // create a web view.
        previous = platform::web::WebBackend::current();
        platform::web::WebBackend::install(web);
        GameScreen::resetForTests();
        // The banner is one shared instance, so it is hidden here in case an earlier test left it
        // showing.
        platform::web::AdBanner::instance()->hideAd();
    }
    void TearDown() override {
        GameScreen::resetForTests();
        // Keeps a reload timer started in this test from firing in a later one.
        platform::core::TimerService::main().clear();
        platform::web::WebBackend::install(previous);
        platform::system::Device::setScreenDPIForTests(0);
        platform::system::Paths::setUserDir({});
        fs::remove_all(dir);
    }
    // The shell's order: screen size, sizes, then the banner.
    std::shared_ptr<AdManager> start(const std::string& lang, double width, double height) {
        // Language and screen size have to be in place before the manager builds, since they
        // decide between native banner and web view and settle the width.
        GameScreen::lang = lang;
        GameScreen::_nativeStage = platform::canvas::NativeStage::create(static_cast<int>(width),
                                                                         static_cast<int>(height));
        AdManager::screenSize = {width, height};
        auto m = AdManager::curManager();
        // The sizes come first because rebuildAd() lays the band out from them.
        m->resetAdSize();
        m->rebuildAd();
        return m;
    }

    fs::path dir;
    // Created with the fixture object, so it already exists when SetUp installs it.
    std::shared_ptr<platform::web::RecordingWebBackend> web = std::make_shared<platform::web::RecordingWebBackend>();
    std::shared_ptr<platform::web::WebBackend> previous;
};

// The portrait sizes agree with whole multiples of 320 x 50: 720 / 320 = 2.25 gives 2 and so 640 x
// 100, 480 / 320 = 1.5 gives 1, 960 gives 3, and 319 gives no band at all.
TEST_F(AdManagerTest, SizesFollowTheScreenWidth) {
    struct Case {
        double width;
        AdManager::Point portrait;
    };
    const Case cases[] = {{720, {640, 100}}, {960, {960, 150}}, {319, {0, 0}}, {320, {320, 50}}, {480, {320, 50}}};
    for (const auto& c : cases) {
        AdManager::screenSize = {c.width, 800};
        AdManager::curManager()->resetAdSize();
        // Dereferenced only after resetAdSize(), because portraitSize holds no value after a
        // shutdown.
        EXPECT_EQ(*AdManager::portraitSize, c.portrait) << c.width;
        EXPECT_EQ(*AdManager::landscapeSize, (AdManager::Point{0, 0}));
        EXPECT_EQ(*AdManager::bottomSize, (AdManager::Point{320, 88}));
    }
}

TEST_F(AdManagerTest, EnglishShowsTheNativeBanner) {
    struct Case {
        double width;
        platform::web::AdBanner::Size size;
        bool centred;
        double x;
    };
    using S = platform::web::AdBanner::Size;
    // At 720 the banner of 640 leaves (720 - 640) / 2 = 40 on the left and is placed by its
    // rectangle. At 640 and 320 it fills the width and is centred instead, and the x of those rows
    // is not compared.
    const Case cases[] = {{720, S::IabBanner, false, 40}, {640, S::IabBanner, true, 0}, {320, S::Banner, true, 0}};
    for (const auto& c : cases) {
        // Each width starts from a manager that has been shut down, not from the band of the case
        // before.
        AdManager::shutdown();
        auto m = start("en", c.width, 1280);
        auto banner = platform::web::AdBanner::instance();
        ASSERT_TRUE(m->nativeBanner());
        EXPECT_TRUE(banner->visible());
        EXPECT_EQ(banner->size(), c.size) << c.width;
        EXPECT_EQ(banner->centredAtTop(), c.centred) << c.width;
        if (!c.centred) {
            EXPECT_EQ(banner->rect().x, c.x);
        }
        EXPECT_EQ(banner->unitKey(), platform::system::Settings::current().get("ad_unit_android"));
        EXPECT_FALSE(m->webView());
    }
}

TEST_F(AdManagerTest, JapaneseWritesThePageAndReloadsIt) {
    // In place before the reload timer starts, so that the interval is measured on the manual
    // clock.
    platform::core::ScopedManualClock clock;
    // Set before start(), which writes the page. The density in it is 320 / 2 = 160, the 2 being
    // the banner's 640 over 320.
    platform::system::Device::setScreenDPIForTests(320);
    auto m = start("", 720, 1280);
    m->setAutoReloading(true);
    ASSERT_TRUE(m->webView());
    EXPECT_FALSE(m->nativeBanner());
    EXPECT_EQ(m->webView()->viewPort(), (platform::web::ViewRect{40, 0, 640, 100}));
    const fs::path file = dir / "tmp" / "net.example.game" / "fluct_android.html";
    ASSERT_EQ(m->adFile(), file);
    const auto html = platform::system::Files::readText(file);
    ASSERT_TRUE(html);
    EXPECT_EQ(html->rfind("<!doctype html>", 0), 0u);
    EXPECT_NE(html->find("target-densitydpi=160"), std::string::npos) << "320 dpi over a 2x banner";
    EXPECT_EQ(web->records(Kind::Load).size(), 1u);
    EXPECT_EQ(web->records(Kind::Load)[0].url, platform::web::fileUrl(file));

    // Moving the clock runs nothing by itself; pump() fires what has fallen due. One millisecond
    // short of 60000 there must be no reload, and at 60000 exactly one.
    clock->advance(59999);
    platform::core::TimerService::main().pump();
    EXPECT_TRUE(web->records(Kind::Reload).empty());
    clock->advance(1);
    platform::core::TimerService::main().pump();
    EXPECT_EQ(web->records(Kind::Reload).size(), 1u);
    m->reload();  // on activation: the page file again
    // The timer's refresh is recorded as a Reload, while reload() adds a second Load.
    EXPECT_EQ(web->records(Kind::Load).size(), 2u);
}

// The program's one teardown call ends the band with the screen's state: no page, no reload.
TEST_F(AdManagerTest, TheScreensShutdownEndsTheBandToo) {
    platform::core::ScopedManualClock clock;
    auto m = start("", 720, 1280);
    m->setAutoReloading(true);
    // Held past the shutdown so that the disposal can still be observed on the object.
    const auto view = m->webView();
    ASSERT_TRUE(view);
    // Moved off its starting value, so the check below shows that the shutdown restores it.
    GameScreen::isPortrait = false;
    GameScreen::shutdown();
    EXPECT_TRUE(view->disposed());
    EXPECT_FALSE(m->autoReloading());
    EXPECT_FALSE(AdManager::portraitSize);
    EXPECT_EQ(AdManager::screenSize, (AdManager::Point{320, 480}));
    EXPECT_TRUE(GameScreen::isPortrait);
    EXPECT_FALSE(GameScreen::nativeStage());
    // A full reload interval passes, which would produce a reload if the timer had survived.
    clock->advance(60000);
    platform::core::TimerService::main().pump();
    EXPECT_TRUE(web->records(Kind::Reload).empty());
    // m still owns the old manager, so a new one can't sit at the same address and compare equal
    // by chance.
    EXPECT_NE(AdManager::curManager(), m);
}

TEST_F(AdManagerTest, LinksGoToTheBrowserAndThePageStays) {
    auto m = start("", 320, 480);
    auto view = m->webView();
    ASSERT_TRUE(view);
    const std::string own = view->location();
    // A false result means the view refused to follow the address itself; the address turns up in
    // the browser's list and the view's own location is unchanged.
    EXPECT_FALSE(web->navigate(*view, "https://ads.example.net/click?id=1"));
    EXPECT_EQ(view->location(), own);
    EXPECT_EQ(web->browserUrls(), (std::vector<std::string>{"https://ads.example.net/click?id=1"}));
    EXPECT_TRUE(web->navigate(*view, "about:blank")) << "addresses not beginning with http stay inside";
}

TEST_F(AdManagerTest, PositionsTable) {
    auto m = start("", 720, 1280);
    m->adPosPortrait = "bottom";
    m->rebuildAd();
    // x is (720 - 640) / 2 = 40 and y is 1280 - 100 = 1180, which puts the band on the bottom
    // edge.
    EXPECT_EQ(m->adRect(), (AdManager::Rect{40, 1180, 640, 100}));
    m->adPosPortrait = "float";
    m->rebuildAd();  // no float point: unchanged
    EXPECT_EQ(m->adRect(), (AdManager::Rect{40, 1180, 640, 100}));
    // An x of -1 asks for centring, giving 40 again, while the y of 300 is taken as it stands.
    m->adFloatPosPortrait = AdManager::Point{-1, 300};
    m->rebuildAd();
    EXPECT_EQ(m->adRect(), (AdManager::Rect{40, 300, 640, 100}));
    m->adPosPortrait = "";
    m->rebuildAd();
    EXPECT_FALSE(m->webView());
    // One disposal in the whole test: the earlier moves kept their view, and only the last rebuild
    // gave it up.
    EXPECT_EQ(web->records(Kind::Dispose).size(), 1u);
}

TEST_F(AdManagerTest, InvisibleManagerShowsNothing) {
    GameScreen::lang = "";
    auto m = AdManager::curManager();
    // start() is not used here because it builds the band at once, and the flag has to be off
    // before rebuildAd() runs.
    m->adVisible = false;
    AdManager::screenSize = {720, 1280};
    m->resetAdSize();
    m->rebuildAd();
    EXPECT_FALSE(m->webView());
}

TEST_F(AdManagerTest, PagesByName) {
    auto m = start("", 320, 480);
    for (const char* name : {"fluct_android", "fluct_ios", "fluct_ios_tablet", "appbank_ios", "asta"}) {
        const std::string html = m->getAdHtml(name, {320, 50});
        // rfind with position 0 tests only whether the text begins with the string.
        EXPECT_EQ(html.rfind("<!doctype html>", 0), 0u) << name;
        EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos) << name;
        EXPECT_NE(html.find("background-color: #000;"), std::string::npos) << name;
    }
    EXPECT_NE(m->getAdHtml("appbank_ios", {}).find("\"type\":1,\"oriented\":2"), std::string::npos);
    EXPECT_NE(m->getAdHtml("asta", {}).find("size=73x75&amp;acCount=10"), std::string::npos);
    // An unknown name gives an empty page and no exception.
    EXPECT_EQ(m->getAdHtml("other", {}), "");
}

TEST_F(AdManagerTest, SettingsCannotBreakOutOfThePage) {
    // The value holds a quote and a closing script tag, which must not reach the page as raw
    // markup.
    platform::system::Settings::current().set("nend_media_id", "1\"};alert(1);</script><script>");
    auto m = start("", 320, 480);
    const std::string html = m->getAdHtml("appbank_ios", {});
    EXPECT_EQ(html.find("</script><script>"), std::string::npos);
    // Settings are shared by the process, so the value is replaced for later tests. EXPECT doesn't
    // leave the test, so this runs even when the check above fails.
    platform::system::Settings::current().set("nend_media_id", "10000");
}

}  // namespace

/*
 * Tests web views, the system browser helpers and the ad banner without opening a real browser.
 * Most tests put a RecordingWebBackend in place through ScopedRecorder, act on views or on
 * openInBrowser(), and then read back what was recorded. The DesktopWebBackend tests instead pass
 * the backend to WebView::create() or call it directly, with a launcher that only notes its
 * arguments or a small script as the opener. The installed backend and the list of shown views are
 * shared by the whole program, so tests must put back or release what they change.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/system/TempDir.h"
#include "platform/web/AdBanner.h"
#include "platform/web/DesktopWebBackend.h"
#include "platform/web/RecordingWebBackend.h"
#include "platform/web/SystemBrowser.h"
#include "platform/web/WebView.h"

using namespace platform::web;
using Kind = RecordingWebBackend::Kind;
namespace fs = std::filesystem;

namespace {

// Installs a fresh recording backend for one test and puts the previous one back.
class ScopedRecorder {
public:
    // The old backend is read in the initialiser, before the body installs the new one; the other
    // way round the recorder would save itself.
    ScopedRecorder() : _previous(WebBackend::current()) { WebBackend::install(backend); }
    // Restoring in the destructor also covers a test that leaves early on a failed ASSERT. Tests
    // declare the recorder before their views, so the views are destroyed while it is still
    // installed.
    ~ScopedRecorder() { WebBackend::install(_previous); }
    std::shared_ptr<RecordingWebBackend> backend = std::make_shared<RecordingWebBackend>();

private:
    std::shared_ptr<WebBackend> _previous;
};

}  // namespace

TEST(WebView, RecordsLoadsReloadsPlacementAndDisposal) {
    ScopedRecorder rec;
    auto view = WebView::create();
    EXPECT_EQ(rec.backend->liveViews().size(), 1u);
    view->setOnStage(true);
    view->setViewPort({0, 50, 640, 776});
    view->reload();  // nothing loaded yet: nothing to reload
    view->loadURL("https://rank.example/gamerank.php?game=7&mobile&mobileid=");
    view->reload();
    EXPECT_EQ(view->location(), "https://rank.example/gamerank.php?game=7&mobile&mobileid=");

    const auto& r = rec.backend->records();
    // Creating the view and the reload before the first load leave no record, so four entries
    // remain: two placements, the load and the reload.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, Kind::Place);
    EXPECT_TRUE(r[0].onStage);
    EXPECT_EQ(r[1].kind, Kind::Place);
    EXPECT_EQ(r[1].viewPort, (ViewRect{0, 50, 640, 776}));
    EXPECT_EQ(r[2].kind, Kind::Load);
    EXPECT_EQ(r[2].url, view->location());
    EXPECT_EQ(r[3].kind, Kind::Reload);
    EXPECT_EQ(r[3].url, view->location());

    view->addEventListener(LocationChangeEvent::LOCATION_CHANGING, [](platform::core::Event&) {});
    // Disposal also takes the view off the stage and drops its listeners. It adds the fifth and
    // last record; the calls after it, a second dispose included, add none.
    view->dispose();
    EXPECT_TRUE(view->disposed());
    EXPECT_FALSE(view->onStage());
    EXPECT_FALSE(view->hasEventListener(LocationChangeEvent::LOCATION_CHANGING));
    EXPECT_TRUE(rec.backend->liveViews().empty());
    // A disposed view does nothing more.
    view->loadURL("https://other.example/");
    view->reload();
    view->setViewPort({1, 2, 3, 4});
    view->dispose();
    EXPECT_EQ(rec.backend->records(Kind::Dispose).size(), 1u);
    EXPECT_EQ(rec.backend->records().size(), 5u);
}

// The guard the game puts on its pages: its own address and non-web addresses load in the view,
// every other link is cancelled and goes to the browser; "?closewin" closes the page.
TEST(WebView, NavigationsCanBeCancelledByListeners) {
    ScopedRecorder rec;
    auto view = WebView::create();
    const std::string page = "https://rank.example/smartphone/more.php?from=q&os=android&lang=ja";
    view->loadURL(page);
    bool closed = false;
    view->on<LocationChangeEvent>(LocationChangeEvent::LOCATION_CHANGING, [&](LocationChangeEvent& e) {
        // Tested first because this address also starts with "http" and would otherwise be sent to
        // the browser, as the shop link is.
        if (e.location.find("?closewin") != std::string::npos) {
            closed = true;
            e.preventDefault();
            return;
        }
        if (!e.location.starts_with("http") || e.location == page) return;
        e.preventDefault();
        openInBrowser(e.location);
    });

    // navigate() plays the part of a link followed inside the page and returns whether it went
    // ahead. A cancelled one leaves location() as it was.
    EXPECT_FALSE(rec.backend->navigate(*view, "https://shop.example/app"));
    EXPECT_EQ(view->location(), page);
    EXPECT_TRUE(rec.backend->navigate(*view, page));
    EXPECT_TRUE(rec.backend->navigate(*view, "about:blank"));
    EXPECT_EQ(view->location(), "about:blank");
    EXPECT_FALSE(rec.backend->navigate(*view, "https://rank.example/x?closewin"));
    EXPECT_TRUE(closed);

    EXPECT_EQ(rec.backend->browserUrls(), std::vector<std::string>{"https://shop.example/app"});
    EXPECT_EQ(rec.backend->records(Kind::NavigateCancelled).size(), 2u);
    EXPECT_EQ(rec.backend->records(Kind::Navigate).size(), 2u);
}

// No preventDefault() is called here: disposing of the view is enough to make navigate() return
// false. The shared pointer is kept until navigate() has returned, as the view is still in use
// during the call.
TEST(WebView, ListenerThatDisposesTheViewStopsTheNavigation) {
    ScopedRecorder rec;
    auto view = WebView::create();
    view->loadURL("file:///tmp/gmcm.html");
    view->addEventListener(LocationChangeEvent::LOCATION_CHANGING, [&](platform::core::Event&) { view->dispose(); });
    EXPECT_FALSE(rec.backend->navigate(*view, "file:///tmp/next.html"));
    EXPECT_TRUE(view->disposed());
    view.reset();  // the last reference goes after a dispose inside its own listener
}

TEST(SystemBrowser, OnlyWebAndFileAddressesAreBrowsable) {
    struct Case {
        const char* url;
        bool browsable;
    };
    const Case cases[] = {
        {"http://example.com/", true},
        {"HTTPS://example.com/a?b=c&d", true},
        {"file:///home/u/.local/share/dolvek/tmp/fluct.html", true},
        {"http://", false},
        {"https:/example.com", false},
        {"javascript:alert(1)", false},
        {"mailto:a@example.com", false},
        {"data:text/html,x", false},
        {"ftp://example.com/", false},
        {"--help", false},
        {"", false},
        {"http://example.com/\nfile:///etc/passwd", false},
        {"http://example.com/a b", false},
    };
    ScopedRecorder rec;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isBrowsableUrl(c.url), c.browsable);
        EXPECT_EQ(openInBrowser(c.url), c.browsable);
        if (c.browsable) expected.emplace_back(c.url);
    }
    EXPECT_EQ(rec.backend->browserUrls(), expected);
}

TEST(SystemBrowser, FileUrlEncodesThePath) {
    // A raw # or ? would start a fragment or a query and cut the path short, so both are
    // percent-encoded, as is the space. Dot segments are resolved and a relative path is made
    // absolute.
    EXPECT_EQ(fileUrl("/home/u/my data/tmp/ad#1?.html"), "file:///home/u/my%20data/tmp/ad%231%3F.html");
    EXPECT_EQ(fileUrl("/a/./b/../c.html"), "file:///a/c.html");
    EXPECT_TRUE(fileUrl("relative.html").starts_with("file:///"));
    EXPECT_TRUE(isBrowsableUrl(fileUrl("/tmp/x y.html")));

    ScopedRecorder rec;
    auto view = WebView::create();
    // loadFile() goes through the same encoding, so a folder name with a space arrives as %20 in
    // both location() and the record.
    view->loadFile("/home/u/.local/share/dolvek/tmp/app id/gmcm.html");
    EXPECT_EQ(view->location(), "file:///home/u/.local/share/dolvek/tmp/app%20id/gmcm.html");
    EXPECT_EQ(rec.backend->records(Kind::Load).at(0).url, view->location());
}

TEST(DesktopWebBackend, OpensEachAddressOncePerViewWithAnArgumentList) {
    std::vector<std::vector<std::string>> launched;
    DesktopWebBackend::Options options;
    // Stands in for starting a program: it keeps the argument list and reports success.
    options.launcher = [&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    };
    options.openLocalFiles = false;
    auto backend = std::make_shared<DesktopWebBackend>(options);

    auto view = WebView::create(backend);
    view->loadURL("https://rank.example/gamerank.php?game=7");
    view->reload();
    // A view remembers the address it has opened, so neither this nor the reload launches again.
    // The memory belongs to the view: the second one opens the same address once more.
    view->loadURL("https://rank.example/gamerank.php?game=7");  // a re-layout loads it again
    view->loadURL("file:///tmp/fluct_android.html");            // local pages are off here
    view->loadURL("javascript:void(0)");
    auto second = WebView::create(backend);
    second->loadURL("https://rank.example/gamerank.php?game=7");
    // The address travels as one element of the argument list, so the characters ; and $( ) are
    // plain text in it.
    EXPECT_TRUE(backend->openInBrowser("http://shop.example/?a=1;b=$(x)"));
    EXPECT_FALSE(backend->openInBrowser("mailto:x@example.com"));

    const std::vector<std::vector<std::string>> expected = {
        {"xdg-open", "https://rank.example/gamerank.php?game=7"},
        {"xdg-open", "https://rank.example/gamerank.php?game=7"},
        {"xdg-open", "http://shop.example/?a=1;b=$(x)"},
    };
    EXPECT_EQ(launched, expected);
    EXPECT_EQ(view->standIn(), WebView::StandIn::None) << "its last page was not a web address";
    EXPECT_EQ(second->standIn(), WebView::StandIn::OpenedInBrowser);
    EXPECT_EQ(second->standInUrl(), "https://rank.example/gamerank.php?game=7");
}

// What a view shows in place of its page follows what became of it: a browser that cannot be
// started is told as such (and tried again by the next load), a local page shows nothing.
TEST(DesktopWebBackend, StandInSaysWhetherTheBrowserStarted) {
    // Captured by reference, so the test can make the launcher start working between two loads.
    bool starts = false;
    int launches = 0;
    DesktopWebBackend::Options options;
    options.launcher = [&](const std::vector<std::string>&) {
        ++launches;
        return starts;
    };
    auto backend = std::make_shared<DesktopWebBackend>(options);
    auto view = WebView::create(backend);
    view->loadURL("https://site.example/smartphone/more.php?from=quorrimax");
    EXPECT_EQ(view->standIn(), WebView::StandIn::BrowserFailed);
    starts = true;
    // A failed launch does not count as opened. If it did, the once-per-view rule would swallow
    // this load and launches would stay at 1.
    view->loadURL("https://site.example/smartphone/more.php?from=quorrimax");
    EXPECT_EQ(view->standIn(), WebView::StandIn::OpenedInBrowser);
    EXPECT_EQ(launches, 2);
    view->loadFile("/tmp/asta.html");
    EXPECT_EQ(view->standIn(), WebView::StandIn::None);
    EXPECT_EQ(view->standInUrl(), "");

    // The real spawn of a program that does not exist fails instead of reporting success.
    EXPECT_FALSE(DesktopWebBackend::spawn({"/nonexistent/dolvek-no-such-opener", "https://x.example/"}));
}

// The real spawn: the address reaches the opener as one argument, untouched by any shell.
TEST(DesktopWebBackend, SpawnPassesTheAddressVerbatim) {
    TempDir temp;
    const fs::path& dir = temp.path();
    const fs::path script = dir / "opener";
    const fs::path out = dir / "argv.txt";
    {
        std::ofstream s(script);
        // The script writes to a ".part" file and then renames it, so the waiting loop below
        // cannot find argv.txt half written.
        s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << out.string() << ".part\" && mv \"" << out.string()
          << ".part\" \"" << out.string() << "\"\n";
    }
    ::chmod(script.c_str(), 0700);

    DesktopWebBackend::Options options;
    options.opener = script.string();
    DesktopWebBackend backend(options);
    // Full of characters a shell would act on: a separator, expansions, backticks and both kinds
    // of quote. If a shell did read it, the touch would create the file that is checked for at the
    // end.
    const std::string url = "https://example.com/?q=a;touch${IFS}" + (dir / "pwned").string() + "&r=$(id)`id`'\"";
    ASSERT_TRUE(backend.openInBrowser(url));
    // The script runs as a separate process and may finish after openInBrowser() returns, so its
    // output is polled for, with about two seconds of sleep at most.
    for (int i = 0; i < 400 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(out);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "1|" + url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // An empty argument list names no program, so it is a failure.
    EXPECT_FALSE(DesktopWebBackend::spawn({}));
}

TEST(AdBanner, KeepsTheRectangleAndPlaceAskedFor) {
    AdBanner banner;
    banner.setUnitKey("pub-0000/0000");
    EXPECT_FALSE(banner.visible());
    banner.showAdTopCenter(AdBanner::Size::IabBanner, 640);
    EXPECT_TRUE(banner.visible());
    EXPECT_TRUE(banner.centredAtTop());
    // Centred in the width given: (640 - 468) / 2 = 86.
    EXPECT_EQ(banner.rect(), (ViewRect{86, 0, 468, 60}));
    banner.showAdAt(AdBanner::Size::Banner, 40, 0);
    EXPECT_FALSE(banner.centredAtTop());
    EXPECT_EQ(banner.rect(), (ViewRect{40, 0, 320, 50}));
    banner.hideAd();
    EXPECT_FALSE(banner.visible());
    // Hiding keeps the last rectangle and does not add to showCount(), which stands at the two
    // show calls.
    EXPECT_EQ(banner.rect(), (ViewRect{40, 0, 320, 50}));
    EXPECT_EQ(banner.showCount(), 2);
    EXPECT_EQ(banner.unitKey(), "pub-0000/0000");
    EXPECT_EQ(AdBanner::instance(), AdBanner::instance());
}

// A shown view whose page went to the browser has a notice and takes the touches inside its
// rectangle; one whose page cannot be shown here (a local ad page, nothing loaded) takes none.
TEST(WebView, OnlyAViewWithANoticeCoversItsRectangle) {
    ScopedRecorder rec;
    auto view = WebView::create();
    view->setViewPort({0, 50, 480, 600});
    view->loadURL("https://rank.example/gamerank.php");
    // anyCovers() is static and asks about the live views together, so a view left over from
    // elsewhere could change these answers.
    EXPECT_FALSE(WebView::anyCovers(240, 300)) << "not on the stage yet";
    view->setOnStage(true);
    EXPECT_TRUE(WebView::anyCovers(240, 300));
    // The rectangle starts at y = 50 and is 600 high, so 649 is its last row and 650 is already
    // outside; 49 lies just above it.
    EXPECT_FALSE(WebView::anyCovers(240, 650)) << "right and bottom edges are outside";
    EXPECT_FALSE(WebView::anyCovers(240, 49));
    ASSERT_EQ(WebView::shownNotices().size(), 1u);
    EXPECT_EQ(WebView::shownNotices()[0].url, "https://rank.example/gamerank.php");
    EXPECT_TRUE(WebView::shownNotices()[0].opened);
    view->loadFile("/tmp/gmcm.html");
    EXPECT_FALSE(WebView::anyCovers(240, 300)) << "a local page shows nothing and takes no touch";
    EXPECT_TRUE(WebView::shownNotices().empty());
    view->dispose();
    EXPECT_FALSE(WebView::anyCovers(240, 300));

    // This view stays on the stage to the end. The single notice counted below therefore also
    // shows that a view with nothing loaded adds none.
    auto blank = WebView::create();
    blank->setViewPort({0, 0, 10, 10});
    blank->setOnStage(true);
    EXPECT_FALSE(WebView::anyCovers(5, 5)) << "nothing loaded";
    // A browser that does not start still leaves a notice, but with opened false.
    rec.backend->setBrowserStarts(false);
    auto failed = WebView::create();
    failed->setViewPort({0, 0, 10, 10});
    failed->setOnStage(true);
    failed->loadURL("http://more.example/");
    ASSERT_EQ(WebView::shownNotices().size(), 1u);
    EXPECT_FALSE(WebView::shownNotices()[0].opened);
    // Released without dispose(): destroying the view must be enough to take it out of the shared
    // list.
    failed.reset();
    EXPECT_FALSE(WebView::anyCovers(5, 5)) << "a dropped view is gone";
}

// However a test program is started, the backend it gets by default records instead of starting the
// system browser.
TEST(WebBackend, ATestProgramNeverStartsTheBrowser) {
    const auto previous = WebBackend::current();
    // Installing null drops the present backend, so the next current() has to supply the default
    // one.
    WebBackend::install(nullptr);
    // EXPECT rather than ASSERT, so that a failure still reaches the line that restores the
    // previous backend.
    EXPECT_NE(dynamic_cast<RecordingWebBackend*>(WebBackend::current().get()), nullptr);
    WebBackend::install(previous);
}

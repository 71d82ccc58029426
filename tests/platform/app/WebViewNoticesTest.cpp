#include "platform/app/WebViewNotices.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/HeadlessBackend.h"
#include "platform/app/NativeStageBinding.h"
#include "platform/app/Runtime.h"
#include "platform/canvas/HtmlText.h"
#include "platform/canvas/TextFormat.h"
#include "platform/canvas/TextLayout.h"
#include "platform/scene/Quad.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/TextField.h"
#include "platform/web/RecordingWebBackend.h"
#include "platform/web/WebView.h"

using namespace platform;
using namespace platform::app;

namespace {

// A blue GPU stage under the native stage, with a recording web backend.
struct NoticeScreen {
    NoticeScreen() {
        auto b = std::make_unique<HeadlessBackend>(480, 720);
        backend = b.get();
        runtime = std::make_unique<Runtime>(std::move(b), 20);
        runtime->stage().setViewPortAndSize({0, 0, 480, 720}, 480, 720);
        runtime->stage().addChild(gpu);
        gpu->addEventListener(scene::SceneEvent::TOUCH, [this](core::Event&) { ++gpuTouches; });
        previous = web::WebBackend::current();
        web::WebBackend::install(web);
        native = std::make_unique<NativeStageBinding>(*runtime);
    }
    ~NoticeScreen() {
        native.reset();
        web::WebBackend::install(previous);
        scene::TextField::setRasterizer(nullptr);
        gpu->dispose();
    }
    void tap(double x, double y) {
        runtime->setInputSource([x, y](long, std::vector<platform::system::InputEvent>& out) {
            out.insert(out.end(), {platform::system::PointerDown{x, y}, platform::system::PointerUp{x, y}});
        });
        runtime->runFrame();
        runtime->setInputSource(nullptr);
    }
    std::shared_ptr<web::WebView> view(const std::string& url) {
        auto v = web::WebView::create();
        v->setViewPort({0, 75, 480, 582});
        v->setOnStage(true);
        if (url.rfind("file:", 0) == 0)
            v->loadFile(url.substr(7));
        else
            v->loadURL(url);
        return v;
    }

    HeadlessBackend* backend = nullptr;
    std::unique_ptr<Runtime> runtime;
    std::shared_ptr<scene::Quad> gpu = std::make_shared<scene::Quad>(480, 720, 0x0000FF);
    std::shared_ptr<web::RecordingWebBackend> web = std::make_shared<web::RecordingWebBackend>();
    std::shared_ptr<web::WebBackend> previous;
    std::unique_ptr<NativeStageBinding> native;
    int gpuTouches = 0;
};

bool blue(std::uint32_t p) { return (p & 0xFFFFFF) == 0x0000FF; }
// The blue under a view with a notice: still blue, but darker.
bool dimmedBlue(std::uint32_t p) { return (p & 0xFFFF00) == 0 && (p & 0xFF) > 40 && (p & 0xFF) < 160; }

}  // namespace

// A page that went to the browser: a notice box centred on the view, the game under the rest of
// the view dimmed, and the touches on the view kept from the game, as the phone's view would
// keep them; the game outside the view stays as it is and hears its touches.
TEST(WebViewNotices, NoticeCoversTheViewAndDimsWhatLiesUnderIt) {
    NoticeScreen s;
    auto v = s.view("https://rank.example/gamerank.php?game=7&mobileid=");
    s.tap(240, 360);
    s.tap(5, 80);
    EXPECT_EQ(s.gpuTouches, 0);
    const core::Image shot = s.backend->screenshot();
    const std::pair<int, int> under[] = {{0, 75}, {5, 80}, {470, 650}, {479, 656}, {240, 100}, {240, 640}};
    for (const auto& [x, y] : under)
        EXPECT_TRUE(dimmedBlue(shot.at(x, y))) << x << "," << y << ": " << std::hex << shot.at(x, y);
    EXPECT_TRUE(blue(shot.at(240, 74))) << "above the view";
    EXPECT_TRUE(blue(shot.at(240, 657))) << "below the view";
    EXPECT_FALSE(blue(shot.at(240, 366)) || dimmedBlue(shot.at(240, 366))) << "the notice box in the middle";
    int light = 0;  // the notice's text
    for (int y = 250; y < 480; ++y)
        for (int x = 0; x < 480; ++x) light += (shot.at(x, y) & 0xFF00) > 0xA000;
    EXPECT_GT(light, 100);
    s.tap(240, 700);
    EXPECT_EQ(s.gpuTouches, 2) << "below the view the game hears the touch";

    v->dispose();
    s.runtime->runFrame();
    EXPECT_TRUE(blue(s.backend->screenshot().at(240, 366))) << "the notice goes with its view";
}

// A page that cannot be shown here (a local ad page, the icon-ad band): nothing drawn, no touch taken.
TEST(WebViewNotices, LocalPageDrawsNothingAndTakesNoTouch) {
    NoticeScreen s;
    auto v = s.view("file:///tmp/gmcm.html");
    s.tap(240, 360);
    EXPECT_EQ(s.gpuTouches, 2);
    const core::Image shot = s.backend->screenshot();
    for (int y = 0; y < 720; y += 7)
        for (int x = 0; x < 480; x += 7) ASSERT_TRUE(blue(shot.at(x, y))) << x << "," << y;
}

TEST(WebViewNotices, MessagesInBothLanguages) {
    EXPECT_EQ(WebViewNotices::message(false, true), "This page opened in your web browser.");
    EXPECT_NE(WebViewNotices::message(false, false).find("no web browser could be started"), std::string::npos);
    EXPECT_NE(WebViewNotices::message(true, true).find("ウェブブラウザで開きました"), std::string::npos);
    EXPECT_NE(WebViewNotices::message(true, false).find("起動できなかった"), std::string::npos);

    NoticeScreen s;
    s.web->setBrowserStarts(false);
    auto v = s.view("https://site.example/smartphone/more.php");
    v->setNoticeInJapanese(true);
    ASSERT_EQ(web::WebView::shownNotices().size(), 1u);
    EXPECT_FALSE(web::WebView::shownNotices()[0].opened);
    EXPECT_TRUE(web::WebView::shownNotices()[0].japanese);
    s.runtime->runFrame();
    EXPECT_FALSE(blue(s.backend->screenshot().at(240, 366)));
}

// The notices' sentences, as wide as a notice at each scale, break where their language allows
// into lines of even length: no line begins with "。" or "、", and none holds "た。" alone.
TEST(WebViewNotices, WrappedSentencesGetEvenLines) {
    const auto letters = [](const std::string& s) {
        return std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; });
    };
    for (const bool japanese : {true, false})
        for (const bool opened : {true, false})
            for (const double scale : {1.0, 1.125, 1.5, 1.6875, 2.0, 2.25}) {
                const std::string text = WebViewNotices::message(japanese, opened);
                SCOPED_TRACE(text + " at " + std::to_string(scale));
                const canvas::TextFormat f(japanese ? "_ゴシック" : "Verdana", 13 * scale, 0xFFFFFF, true);
                const double full = 260 * scale - 4;
                const double w = WebViewNotices::balancedWidth(text, f, full);
                EXPECT_LE(w, full);
                const auto runs = canvas::HtmlText::plain(text, f);
                const auto lines = canvas::TextLayout(runs, f, w).lineTexts();
                EXPECT_EQ(static_cast<int>(lines.size()), canvas::TextLayout(runs, f, full).numLines());
                std::size_t shortest = 1000, longest = 0;
                for (const auto& l : lines) {
                    EXPECT_NE(l.rfind("。", 0), 0u) << l;
                    EXPECT_NE(l.rfind("、", 0), 0u) << l;
                    shortest = std::min<std::size_t>(shortest, letters(l));
                    longest = std::max<std::size_t>(longest, letters(l));
                }
                if (lines.size() > 1) {
                    EXPECT_GE(2 * shortest, longest) << lines.back();
                }
            }
}

/*
 * Drives the recommended-games panel end to end against a loopback HTTP server: address building,
 * reply parsing, picture loading, layout, pointer handling, and the command list that starts it
 * all. The server answers on its own thread, but the client sees replies only when pumpUntil pumps
 * it, so network progress depends on that loop. Fades and zooms move separately, through the
 * fixture's step. Tests with pictures therefore follow one order: build a panel, pump until its
 * LOADED event is counted, then step through the tweens or feed pointer input.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "FlowFixture.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/NativeStage.h"
#include "platform/canvas/TextField.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LoopbackServer.h"
#include "tambrisk/game/GameSetting.h"
#include "tambrisk/game/RecommendLoader.h"
#include "tambrisk/game/RecommendView.h"
#include "tambrisk/game/RecommendViewList.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskEvent.h"

using namespace tambrisk::game;
namespace canvas = platform::canvas;
using platform::system::PointerDown;
using platform::system::PointerMove;
using platform::system::PointerUp;

namespace {

std::string pngBytes(const TempDir& dir, int w, int h) {
    const auto path = dir / "p.png";
    platform::core::writePng(path.string(), platform::core::Image(w, h, 0xFF3366CC));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ids and titles count from 1, so the entry at index 2 is id 3, "Game 3". The image address is
// pasted in unescaped and must hold no XML special characters.
std::string recommendXml(int n, const std::string& image) {
    std::string xml = "<recommends>";
    for (int i = 0; i < n; ++i)
        xml += "<recommend id=\"" + std::to_string(i + 1) + "\" title=\"Game " + std::to_string(i + 1) +
               "\" url=\"https://games.example/" + std::to_string(i + 1) + "\" image=\"" + image + "\"/>";
    return xml + "</recommends>";
}

// A loopback service: pictures (good, not a picture, claiming a huge size) and the list, whose
// reply a test chooses; the command list under the flow's fixture.
class RecommendTest : public FlowFixture {
protected:
    LoopbackServer server;
    std::string listReply;
    // The list handler reads status and reply when a request arrives, so a test sets both before
    // it calls showRecommend.
    int listStatus = 200;
    std::string listTarget;  // written by the server's thread before it answers

    void SetUp() override {
        FlowFixture::SetUp();
        const std::string png = pngBytes(data, 160, 160);
        // The picture bytes are captured by value, because the handler runs long after the local
        // string in SetUp is gone.
        server.route("/pic.png", [png](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200, png, "Content-Type: image/png\r\n"));
        });
        server.route("/bad.png", [](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200, "not a picture"));
        });
        // In a PNG, width and height are big-endian 32-bit numbers at bytes 16 to 23. Both become
        // 0x2710, that is 10000, while the pixel data stays that of a 160 x 160 picture. The
        // explicit length 8 is needed because the literal starts with a zero byte and would
        // otherwise give an empty string.
        std::string huge = png.substr(0, 16) + std::string("\x00\x00\x27\x10\x00\x00\x27\x10", 8) + png.substr(24);
        server.route("/huge.png", [huge](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200, huge));
        });
        server.route("/svc/game_recommend.php", [this](int fd, const std::string& request, LoopbackServer&) {
            listTarget = request;
            LoopbackServer::send(fd, LoopbackServer::reply(listStatus, listReply, "Content-Type: text/xml\r\n"));
        });
        // The trailing slash matters: the loader appends game_recommend.php directly to this
        // address.
        GameSetting::serverURL = server.url("/svc/");
    }
    void TearDown() override {
        // The address is a static setting and would outlive this test, pointing at a server that
        // is gone.
        GameSetting::serverURL.clear();
        FlowFixture::TearDown();
    }
    // Pumps the program's client like the main loop until done, bounded in time.
    static bool pumpUntil(const std::function<bool()>& done) {
        // 1500 rounds of at least 4 ms give about 6 s before giving up. The condition is tested
        // after each pump, so a reply already waiting costs no sleep.
        for (int i = 0; i < 1500; ++i) {
            platform::net::HttpClient::main().pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return done();
    }
    static canvas::NativeStage& stage() { return *GameScreen::nativeStage(); }
    // Tiles are numbered from 0 here, unlike in recommendXml: images[1] gets the title "Game 1"
    // and an address ending in /1. The listener goes on before the first item so that no LOADED
    // event is missed. It keeps the raw pointer, so the counter must outlive the panel's last
    // event.
    std::shared_ptr<RecommendViewList> panelWith(const std::vector<std::string>& images, int* loaded = nullptr) {
        auto panel = RecommendViewList::create();
        if (loaded) panel->addEventListener(TambriskEvent::LOADED, [loaded](platform::core::Event&) { ++*loaded; });
        stage().addChild(panel);
        for (std::size_t i = 0; i < images.size(); ++i)
            panel->addItem(static_cast<int>(i), "Game " + std::to_string(i),
                           "https://games.example/" + std::to_string(i), images[i]);
        return panel;
    }
};

TEST_F(RecommendTest, RequestAddressEncodesEachValue) {
    EXPECT_EQ(RecommendLoader::requestUrl("http://svc.example/", 12, "en"),
              "http://svc.example/game_recommend.php?game=12&lang=en&count=6");
    // The space in the path becomes %20, and an empty language falls back to jp.
    EXPECT_EQ(RecommendLoader::requestUrl("http://svc.example/a b/", 0, ""),
              "http://svc.example/a%20b/game_recommend.php?game=0&lang=jp&count=6");
}

TEST_F(RecommendTest, ReplyIsReadWithinBounds) {
    EXPECT_FALSE(RecommendLoader::parseReply("<<nope"));
    EXPECT_FALSE(RecommendLoader::parseReply(""));
    // The body alone fills the limit and the tags add 7 bytes, so this well-formed reply is
    // refused for its size only.
    EXPECT_FALSE(RecommendLoader::parseReply("<r>" + std::string(RecommendLoader::MAX_REPLY_BYTES, 'x') + "</r>"));
    // Well-formed XML without any recommend element is a valid, empty list. Callers can tell it
    // from a reply that could not be read, which gives no value at all.
    auto none = RecommendLoader::parseReply("<r><other id=\"1\"/></r>");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // 40 entries are offered and the list stops at MAX_GAMES; the surplus is dropped without
    // failing the reply.
    auto many = RecommendLoader::parseReply(recommendXml(40, "http://x/p.png"));
    ASSERT_TRUE(many);
    EXPECT_EQ(many->size(), RecommendLoader::MAX_GAMES);
    EXPECT_EQ((*many)[2].id, 3);
    EXPECT_EQ((*many)[2].title, "Game 3");
    EXPECT_EQ((*many)[2].url, "https://games.example/3");

    const std::string longTitle(2000, 'T');
    const std::string longUrl = "http://x/" + std::string(5000, 'u');
    // Field limits differ in effect. The 2000-byte title is cut to MAX_TITLE_BYTES, while the
    // 5009-byte address is dropped whole, since a shortened address would lead somewhere else. Ids
    // may be hexadecimal, 0x1F being 31, and text that is no number gives 0.
    auto odd = RecommendLoader::parseReply("<r><recommend id=\"0x1F\" title=\"" + longTitle + "\" url=\"" + longUrl +
                                           "\"/><recommend id=\"abc\"/></r>");
    ASSERT_TRUE(odd);
    ASSERT_EQ(odd->size(), 2U);
    EXPECT_EQ((*odd)[0].id, 31);
    EXPECT_EQ((*odd)[0].title.size(), RecommendLoader::MAX_TITLE_BYTES);
    EXPECT_EQ((*odd)[0].url, "");  // too long to be an address
    EXPECT_EQ((*odd)[1].id, 0);
    EXPECT_EQ((*odd)[1].image, "");
}

TEST_F(RecommendTest, SixTilesInEnglishFadeInAfterTheLastPicture) {
    GameScreen::lang = "en";
    int loaded = 0;
    auto panel = panelWith(std::vector<std::string>(6, server.url("/pic.png")), &loaded);
    EXPECT_EQ(panel->caption()->text(), "Play More Games!");
    EXPECT_EQ(panel->loadingCount(), 6);
    ASSERT_TRUE(pumpUntil([&] { return loaded > 0; }));
    // One event for the whole panel, not one for each of the six pictures.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(panel->loadingCount(), 0);
    const double captionH = panel->caption()->height();
    const double xs[] = {80, 288, 496};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& tile = panel->items()[i];
        // Three columns 208 apart and rows 200 apart. Tile 4, for example, is column 1 of row 1: x
        // is 288 and y is 1.5 caption heights + 80 + 200.
        EXPECT_DOUBLE_EQ(tile->x(), xs[i % 3]) << i;
        EXPECT_DOUBLE_EQ(tile->y(), 1.5 * captionH + 80 + 200.0 * static_cast<double>(i / 3)) << i;
        ASSERT_TRUE(tile->picture()) << i;
        // A tile's origin is its centre, so a picture 160 wide starts at -80.
        EXPECT_DOUBLE_EQ(tile->picture()->x(), -80);
        // The title stays on top of the picture.
        EXPECT_EQ(tile->getChildIndex(tile->titleField()), tile->numChildren() - 1);
    }
    // 576 is the width of the tile row: the first tile reaches from 0 and the last ends at 496 +
    // 80.
    EXPECT_NEAR(panel->caption()->x(), (576 - panel->caption()->width()) / 2, 1e-9);
    // Centred on the 320 x 430 stage, 16 x 430 / 478 (cut) below its top.
    EXPECT_DOUBLE_EQ(panel->x(), (320 - panel->width()) / 2);
    // 16 x 430 / 478 is 14.39, cut to 14.
    EXPECT_DOUBLE_EQ(panel->y(), 14);
    EXPECT_DOUBLE_EQ(panel->alpha(), 0);
    step(0.3);
    EXPECT_DOUBLE_EQ(panel->alpha(), 1);
    panel->dispose();
}

TEST_F(RecommendTest, PicturesThatCannotBeHadStillLetThePanelShow) {
    int loaded = 0;
    // Four ways to fail before one good picture: data that is no picture, a size too large, a
    // scheme other than HTTP, and a path the server has no route for. Each must still count as
    // finished, or LOADED would never come and the panel would stay hidden.
    auto panel = panelWith({server.url("/bad.png"), server.url("/huge.png"), "ftp://games.example/p.png",
                            server.url("/missing.png"), server.url("/pic.png")},
                           &loaded);
    EXPECT_EQ(panel->caption()->text(), "こちらのゲームもおすすめ！");
    ASSERT_TRUE(pumpUntil([&] { return loaded > 0; }));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(panel->items()[i]->picture()) << i;
        EXPECT_TRUE(panel->items()[i]->titleField()) << i;
    }
    EXPECT_TRUE(panel->items()[4]->picture());
    panel->dispose();
}

TEST_F(RecommendTest, LongTitlesAreCutToTheTile) {
    auto tile = std::make_shared<RecommendView>();
    tile->load(1, "Short", "https://games.example/1", "ftp://none");
    EXPECT_EQ(tile->titleField()->text(), "Short");
    const std::string longTitle = "とても長いゲームの名前が続いていきますよ本当にとても長いのです";
    // Loading the same tile a second time replaces the first title, so one tile serves for both
    // the short and the long case.
    tile->load(2, longTitle, "https://games.example/2", "ftp://none");
    const auto cut = tile->titleField()->text();
    EXPECT_LE(tile->titleField()->width(), 162);
    // Guards the next lines: with fewer than three bytes, size() - 3 would wrap round to a huge
    // unsigned number.
    ASSERT_GT(cut.size(), 3U);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(longTitle.rfind(cut.substr(0, cut.size() - 3), 0), 0U);  // a whole-character prefix
    EXPECT_NEAR(tile->titleField()->x(), -tile->titleField()->width() / 2, 1e-9);
    // The title's lower edge sits 2 above the line y = 81, whatever the height of the text.
    EXPECT_NEAR(tile->titleField()->y(), 81 - 2 - tile->titleField()->height(), 1e-9);
    tile->dispose();
    EXPECT_EQ(tile->numChildren(), 0);
}

TEST_F(RecommendTest, PointerZoomsATileWithAnOvershoot) {
    int loaded = 0;
    auto panel = panelWith({server.url("/pic.png")}, &loaded);
    ASSERT_TRUE(pumpUntil([&] { return loaded > 0; }));
    auto tile = panel->items()[0];
    // The zoom's 0.3 s, giving the scale's farthest reach in the zoom's direction.
    auto reach = [&](bool growing) {
        double far = tile->scaleX();
        // 18 frames of 1/60 s make up the 0.3 s. Every frame has to be sampled because the
        // overshoot lies in the middle: the scale passes 1.2 and then settles exactly on it, so
        // the end value alone would not show it.
        for (int i = 0; i < 18; ++i) {
            step(1.0 / 60);
            far = growing ? std::max(far, tile->scaleX()) : std::min(far, tile->scaleX());
        }
        return far;
    };
    // Pointer input is in stage coordinates, so the tile's origin, which is its centre, is
    // converted first.
    const auto centre = tile->localToGlobal({0, 0});
    stage().handleInput(PointerMove{centre.x, centre.y, false});
    EXPECT_TRUE(tile->zoomed());
    EXPECT_GT(reach(true), 1.2);
    EXPECT_NEAR(tile->scaleX(), 1.2, 1e-9);
    EXPECT_NEAR(tile->scaleY(), 1.2, 1e-9);
    stage().handleInput(PointerMove{1, 1, false});
    EXPECT_FALSE(tile->zoomed());
    // Shrinking overshoots too: the scale dips below 1 before it comes to rest there.
    EXPECT_LT(reach(false), 1);
    EXPECT_NEAR(tile->scaleX(), 1, 1e-9);
    panel->dispose();
}

TEST_F(RecommendTest, ClickOnATitleOpensItsTileAndLeavesFullScreen) {
    int loaded = 0;
    auto panel = panelWith({server.url("/pic.png"), server.url("/pic.png")}, &loaded);
    ASSERT_TRUE(pumpUntil([&] { return loaded > 0; }));
    // Scale 2, full screen and a checked button are set up so that the click has something to
    // undo. The system bar must be created first, because the full-screen button is looked up in
    // it.
    GameScreen::roomViewer->setScale(2);
    layer().createSystemBar();
    stage().setDisplayState(canvas::StageDisplayState::FULL_SCREEN);
    auto& fullScreen = *layer().systemButtons[ScrBase::SYSBTN_FULLSCR];
    fullScreen.setChecked(true);
    const auto& title = panel->items()[1]->titleField();
    // Aims at the middle of the title rather than at the picture, so the click has to be passed on
    // from the child to its tile.
    const auto p = title->localToGlobal({title->width() / 2, title->height() / 2});
    stage().handleInput(PointerDown{p.x, p.y});
    stage().handleInput(PointerUp{p.x, p.y});
    EXPECT_EQ(web->browserUrls(), std::vector<std::string>{"https://games.example/1"});
    EXPECT_EQ(stage().displayState(), canvas::StageDisplayState::NORMAL);
    EXPECT_DOUBLE_EQ(GameScreen::roomViewer->scaleX(), 1);
    EXPECT_DOUBLE_EQ(GameScreen::roomViewer->scaleY(), 1);
    EXPECT_FALSE(fullScreen.checked());
    panel->dispose();
}

TEST_F(RecommendTest, StageResizeRecentresAndTells) {
    int loaded = 0;
    auto panel = panelWith({server.url("/pic.png")}, &loaded);
    ASSERT_TRUE(pumpUntil([&] { return loaded > 0; }));
    int moved = 0;
    panel->addEventListener(TambriskEvent::SCRSIZE, [&](platform::core::Event&) { ++moved; });
    stage().setSize(800, 956);
    EXPECT_EQ(moved, 1);
    EXPECT_DOUBLE_EQ(panel->x(), (800 - panel->width()) / 2);
    // 16 x 956 / 478 is exactly 32.
    EXPECT_DOUBLE_EQ(panel->y(), 32);
    panel->dispose();
    stage().setSize(320, 430);
    EXPECT_EQ(moved, 1);  // no longer following
}

TEST_F(RecommendTest, CloseTellsAtOnceAndLeavesAfterTheFade) {
    int loaded = 0;
    auto panel = panelWith({server.url("/pic.png")}, &loaded);
    ASSERT_TRUE(pumpUntil([&] { return loaded > 0; }));
    step(0.3);
    panel->close();
    // close() sends LOADED a second time, straight away, so the count goes from 1 to 2 while the
    // panel is still on the stage and fading.
    EXPECT_EQ(loaded, 2);
    EXPECT_TRUE(panel->parent());
    step(0.3);
    EXPECT_FALSE(panel->parent());
    EXPECT_TRUE(panel->items().empty());
}

// ---- the command list's side

TEST_F(RecommendTest, CommandListShowsThePanelThenItsButtonsAndClosesItOnReplay) {
    listReply = recommendXml(2, server.url("/pic.png"));
    GameScreen::lang = "en";
    list->gameId = 7;
    list->showRecommend();
    // The replay button serves as the signal that the list and its pictures are done, since the
    // command list makes it only then.
    ASSERT_TRUE(pumpUntil([&] { return list->btnReplay() != nullptr; }));
    EXPECT_EQ(listTarget, "/svc/game_recommend.php?game=7&lang=en&count=6");
    auto panel = list->recommends()->panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parent().get(), &stage());
    EXPECT_EQ(panel->items().size(), 2U);
    stage().setSize(640, 860);
    // The button follows the panel after a resize and keeps 16 below its lower edge.
    EXPECT_DOUBLE_EQ(list->btnReplay()->y(), panel->y() + panel->height() + 16);

    tap(list->btnReplay());
    // The command list lets go at once. The local pointer keeps the panel alive here so that the
    // end of its fade can still be observed.
    EXPECT_FALSE(list->recommends());
    step(0.3);
    EXPECT_FALSE(panel->parent());
}

TEST_F(RecommendTest, CommandListShowsItsButtonsAtOnceWhenThereIsNothingToShow) {
    struct Case {
        const char* name;
        int status;
        std::string reply;
    };
    for (const Case& c : {Case{"fault", 500, "<r/>"}, Case{"not XML", 200, "<html><body>oops"},
                          Case{"no games", 200, "<recommends/>"}}) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, because the replay button of the previous one would satisfy
        // the wait immediately.
        list = std::make_shared<CommandList>();
        listStatus = c.status;
        listReply = c.reply;
        list->showRecommend();
        ASSERT_TRUE(pumpUntil([&] { return list->btnReplay() != nullptr; }));
        EXPECT_FALSE(list->recommends()->panel());
        EXPECT_EQ(stage().numChildren(), 0);
    }
    // No service address: no request at all.
    GameSetting::serverURL.clear();
    list = std::make_shared<CommandList>();
    list->showRecommend();
    // Checked without pumping: with no address the buttons appear within the call itself.
    EXPECT_TRUE(list->btnReplay());
    EXPECT_FALSE(list->recommends()->requesting());
}

}  // namespace

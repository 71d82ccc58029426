/*
 * Checks loading of pictures by address, from files below the data directory and over HTTP from a
 * local server. load() only starts the work; the outcome arrives on a later turn of the main loop
 * as one COMPLETE or one IO_ERROR event. The tests therefore add their listeners, call load() and
 * pump the timer service and the HTTP client until something is heard. The fixture writes good,
 * broken and oversized pictures, one of them outside the data directory. Replaced, closed and
 * destroyed loaders are checked to stay silent.
 */
#include "platform/net/ContentLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/system/Paths.h"
#include "platform/system/TempDir.h"
#include "platform/core/Clock.h"
#include "platform/core/JpegWriter.h"
#include "platform/core/Timer.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LoopbackServer.h"

using platform::core::Image;
using platform::core::TimerService;
using platform::net::ContentLoader;
using platform::net::HttpClient;

namespace {

// writePng needs a path, so the bytes take a detour through the scratch file, which stays on disk.
// The empty braces in the return are the end-of-stream iterator.
std::vector<std::uint8_t> pngBytes(const Image& image, const std::filesystem::path& scratch) {
    platform::core::writePng(scratch.string(), image);
    std::ifstream in(scratch, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every notice of a loader, by type.
struct Heard {
    int complete = 0, ioError = 0;
    // The listeners keep a pointer to this object, so it must not move or be destroyed while the
    // loader can still send.
    void listen(ContentLoader& loader) {
        loader.addEventListener(ContentLoader::COMPLETE, [this](platform::core::Event&) { ++complete; });
        loader.addEventListener(ContentLoader::IO_ERROR, [this](platform::core::Event&) { ++ioError; });
    }
    [[nodiscard]] int total() const { return complete + ioError; }
};

// Gives each test a fresh data directory, a local server with two pictures and a clock that stands
// still. The timer service and the data directory setting are global, so both setup and teardown
// act on them.
class ContentLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimerService::main().clear();
        // Relative addresses are resolved below this directory; outside.png is written beside it,
        // to be reachable only by leaving it.
        platform::system::Paths::setDataDir(dir / "data");
        png = pngBytes(Image(6, 4, 0xFF10C020), dir / "scratch.png");
        jpeg = encodeJpeg(Image(8, 8, 0xFF2040E0));
        writeFile(dir / "data/pictures/p.png", png);
        writeFile(dir / "data/pictures/j.jpg", jpeg);
        writeFile(dir / "data/pictures/text.png", {'n', 'o', 't'});
        writeFile(dir / "outside.png", png);
        // A PNG whose header claims more pixels than a load may decode.
        auto big = png;
        // In a PNG, width is at bytes 16 to 19 and height at 20 to 23, highest byte first: 0x1001
        // is 4097 and 0x1000 is 4096, together 16781312 pixels.
        big[16] = 0x00, big[17] = 0x00, big[18] = 0x10, big[19] = 0x01;  // width 4097
        big[20] = 0x00, big[21] = 0x00, big[22] = 0x10, big[23] = 0x00;  // height 4096
        writeFile(dir / "data/pictures/big.png", big);
        // The handlers read the fixture's own bytes when a request comes in, so file and web loads
        // can be compared with the same picture.
        server.route("/p.png", [this](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200, std::string(png.begin(), png.end())));
        });
        server.route("/j.jpg", [this](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200, std::string(jpeg.begin(), jpeg.end())));
        });
    }
    void TearDown() override {
        TimerService::main().clear();
        platform::system::Paths::setDataDir({});
    }
    // Turns of the main loop (timers and the HTTP client) until done, bounded.
    static bool pumpUntil(const std::function<bool()>& done) {
        // The manual clock does not move here, so the sleeps only give the network time. A
        // thousand turns of 3 ms bound the wait at about three seconds, after which the caller's
        // assertion fails instead of hanging.
        for (int i = 0; i < 1000 && !done(); ++i) {
            TimerService::main().pump();
            HttpClient::main().pump();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return done();
    }

    platform::core::ScopedManualClock clock;
    TempDir dir;
    LoopbackServer server;
    std::vector<std::uint8_t> png, jpeg;
};

}  // namespace

TEST_F(ContentLoaderTest, PicturesFromFilesAndTheWebCompleteOnALaterTurn) {
    struct Case {
        std::string url;
        int width, height;
        std::uint32_t pixel;
    };
    // The two formats have different sizes and colours, so a result from the wrong source would
    // show.
    const Case cases[] = {
        {"pictures/p.png", 6, 4, 0xFF10C020},
        {"pictures/j.jpg", 8, 8, 0xFF2040E0},
        {server.url("/p.png"), 6, 4, 0xFF10C020},
        {server.url("/j.jpg"), 8, 8, 0xFF2040E0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto loader = std::make_shared<ContentLoader>();
        Heard heard;
        // Listening starts before load(), so that an event sent too early, from inside the call,
        // would be counted too.
        heard.listen(*loader);
        loader->load(c.url);
        EXPECT_TRUE(loader->loading());
        EXPECT_EQ(heard.total(), 0);  // never inside load()
        ASSERT_TRUE(pumpUntil([&] { return heard.total() > 0; }));
        EXPECT_EQ(heard.complete, 1);
        EXPECT_FALSE(loader->loading());
        ASSERT_NE(loader->content(), nullptr);
        EXPECT_EQ(loader->content()->width, c.width);
        EXPECT_EQ(loader->content()->height, c.height);
        const std::uint32_t p = loader->content()->at(1, 1);
        // JPEG is lossy, so colours may differ by up to 6 per channel; the alpha must be exactly
        // FF.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFF), static_cast<int>((c.pixel >> shift) & 0xFF), 6);
        EXPECT_EQ(p >> 24, 0xFFu);
    }
}

TEST_F(ContentLoaderTest, PictureAsWideAsTheLimitDecodes) {
    // One row keeps the pixel count small, so this tests the side limit by itself and shows that
    // it is inclusive.
    const auto wide = pngBytes(Image(Image::kMaxSide, 1, 0xFF10C020), dir / "wide.png");
    Image out;
    ASSERT_TRUE(ContentLoader::decodePicture(wide, out));
    EXPECT_EQ(out.width, Image::kMaxSide);
}

TEST_F(ContentLoaderTest, WhatCannotLoadSendsOneIoError) {
    // In order: no such file, not a picture, too many pixels, a path that climbs out of the data
    // directory, an absolute path, an empty address, an address the server has no route for, and a
    // scheme other than HTTP.
    const std::string cases[] = {
        "pictures/missing.png",
        "pictures/text.png",
        "pictures/big.png",
        "../outside.png",
        (dir / "outside.png").string(),
        "",
        server.url("/nothing-here.png"),
        "ftp://127.0.0.1/p.png",
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        auto loader = std::make_shared<ContentLoader>();
        Heard heard;
        heard.listen(*loader);
        loader->load(url);
        ASSERT_TRUE(pumpUntil([&] { return heard.total() > 0; }));
        // Extra turns after the first event, so that a second one for the same failure would be
        // counted.
        for (int i = 0; i < 5; ++i) TimerService::main().pump(), HttpClient::main().pump();
        EXPECT_EQ(heard.ioError, 1);
        EXPECT_EQ(heard.complete, 0);
        EXPECT_EQ(loader->content(), nullptr);
        EXPECT_FALSE(loader->error().empty());
    }
    // The refusal comes before any read: only names inside the data directory are files.
    EXPECT_FALSE(ContentLoader::applicationFile("../outside.png"));
    EXPECT_FALSE(ContentLoader::applicationFile("/etc/passwd"));
    // Dots that stay inside the directory are allowed, and the path comes back with them resolved.
    EXPECT_EQ(ContentLoader::applicationFile("pictures/../pictures/p.png"), dir / "data/pictures/p.png");
}

TEST_F(ContentLoaderTest, ANewLoadOrCloseSilencesTheFormerAndADroppedLoaderSendsNothing) {
    auto loader = std::make_shared<ContentLoader>();
    Heard heard;
    heard.listen(*loader);
    loader->load(server.url("/p.png"));
    // The fetch begun on the line before is still open, since no turn of the loop has run in
    // between.
    loader->load("pictures/j.jpg");  // replaces the fetch
    ASSERT_TRUE(pumpUntil([&] { return heard.total() > 0; }));
    // Keeps the client turning for at least 100 ms, long enough for a reply to the replaced fetch
    // to arrive and wrongly send a second event.
    for (int i = 0; i < 50; ++i) {
        HttpClient::main().pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(heard.complete, 1);
    // Width 8 is the JPEG of the second load; the replaced PNG is 6 wide.
    EXPECT_EQ(loader->content()->width, 8);

    loader->load("pictures/p.png");
    // close() comes before any turn, while the outcome is still pending. The total stays at 1, so
    // closing sends no event of its own either.
    loader->close();
    EXPECT_FALSE(loader->loading());
    for (int i = 0; i < 5; ++i) TimerService::main().pump();
    EXPECT_EQ(heard.total(), 1);

    int late = 0;
    for (const std::string& url : {server.url("/p.png"), std::string("pictures/p.png")}) {
        // The loop variable is the only owner here, so the loader is destroyed at the end of each
        // pass with its load still pending. Work left in the timer service or the client must
        // neither keep it alive nor call into it. The counter is declared outside the loop because
        // the listener refers to it.
        auto dropped = std::make_shared<ContentLoader>();
        dropped->addEventListener(ContentLoader::COMPLETE, [&late](platform::core::Event&) { ++late; });
        dropped->load(url);
    }
    for (int i = 0; i < 50; ++i) {
        TimerService::main().pump();
        HttpClient::main().pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(late, 0);
}

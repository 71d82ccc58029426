/*
 * Follows a stream from loadFromFile to its outcome: bytes and a LOADED event, or a failure that
 * is either an ERROR event or an exception caught by the error barrier. File loads finish when the
 * timer service is pumped and web loads when the HTTP client is pumped, so a test must pump before
 * it looks at the result. The fixture replaces the file system with a table and records which
 * names were asked for. The timer queue, the error count and the data directory are shared by the
 * process and are reset around the tests that use them.
 */
#include "tambrisk/general/SimpleStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "ExpectedErrors.h"
#include "platform/system/Paths.h"
#include "platform/system/TempDir.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorBarrier.h"
#include "platform/core/Timer.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LoopbackServer.h"
#include "tambrisk/game/TambriskEvent.h"

using platform::core::ByteArray;
using platform::core::ErrorBarrier;
using platform::core::TimerService;
using tambrisk::game::TambriskEvent;
using tambrisk::general::SimpleStream;

namespace {
struct SimpleStreamTest : ::testing::Test {
    platform::core::ScopedManualClock clock;
    // The first four bytes read as 1 in little-endian order and as 16777216 in the other, so a
    // wrong byte order shows at once.
    std::map<std::string, std::vector<std::uint8_t>> files{{"data/a.bin", {1, 0, 0, 0, 2, 0}}};
    std::vector<std::string> asked;

    void SetUp() override {
        // A callback left over from another test would otherwise run at this test's first pump.
        TimerService::main().clear();
        ErrorBarrier::resetCount();
    }
    void TearDown() override { TimerService::main().clear(); }

    // Streams are made as shared pointers because loadFromFile refuses one without a shared owner.
    // The loader uses the fixture's table and list, so a stream must not load after the fixture is
    // gone.
    std::shared_ptr<SimpleStream> make() {
        return std::make_shared<SimpleStream>(
            [this](const std::string& url) -> std::optional<std::vector<std::uint8_t>> {
                // The name is recorded before the lookup, so a request that fails is counted as
                // well.
                asked.push_back(url);
                auto it = files.find(url);
                if (it == files.end()) return std::nullopt;
                return it->second;
            });
    }
};
}  // namespace

TEST_F(SimpleStreamTest, LoadsLaterAndReadsLittleEndian) {
    auto s = make();
    std::vector<std::string> seen;
    std::shared_ptr<SimpleStream> sender;
    s->addEventListener(TambriskEvent::LOADED, [&](platform::core::Event& e) {
        seen.push_back(e.type());
        sender = dynamic_cast<TambriskEvent&>(e).objectAs<std::shared_ptr<SimpleStream>>();
    });
    s->loadFromFile("data/a.bin");
    EXPECT_TRUE(s->loading);
    EXPECT_EQ(s->filename(), "data/a.bin");
    // Until the load completes there is no byte array at all, so a caller has to wait for the
    // event.
    EXPECT_EQ(s->bytes, nullptr);
    EXPECT_TRUE(seen.empty());  // never inside the caller's frame
    TimerService::main().pump();
    EXPECT_FALSE(s->loading);
    EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
    EXPECT_EQ(sender, s);
    ASSERT_NE(s->bytes, nullptr);
    EXPECT_EQ(s->bytes->endian(), ByteArray::Endian::LITTLE);
    EXPECT_EQ(s->bytes->readInt(), 1);
    EXPECT_EQ(asked, std::vector<std::string>{"data/a.bin"});
    sender.reset();
}

TEST_F(SimpleStreamTest, FailureSendsErrorWhenNotRaising) {
    auto s = make();
    // With this off, a failure goes to the ERROR listeners and nothing reaches the barrier.
    s->raiseException = false;
    int errors = 0, loaded = 0;
    s->addEventListener(TambriskEvent::ERROR, [&](platform::core::Event&) { ++errors; });
    s->addEventListener(TambriskEvent::LOADED, [&](platform::core::Event&) { ++loaded; });
    s->loadFromFile("missing.bin");
    TimerService::main().pump();
    EXPECT_FALSE(s->loading);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(s->bytes, nullptr);
    EXPECT_EQ(ErrorBarrier::caughtCount(), 0);

    // A later failure keeps the bytes of an earlier load.
    s->loadFromFile("data/a.bin");
    TimerService::main().pump();
    s->loadFromFile("missing.bin");
    TimerService::main().pump();
    EXPECT_EQ(errors, 2);
    ASSERT_NE(s->bytes, nullptr);
    EXPECT_EQ(s->bytes->length(), 6u);
}

TEST_F(SimpleStreamTest, FailureRaisesOutsideTheCaller) {
    auto s = make();
    int errors = 0;
    s->addEventListener(TambriskEvent::ERROR, [&](platform::core::Event&) { ++errors; });
    dolvek::test::expectCaughtErrors(1, "Can not load file: missing.bin");
    // By default a failure is thrown while the timers are pumped, where the barrier catches and
    // counts it. The caller sees no exception and the ERROR listeners are not told.
    EXPECT_NO_THROW(s->loadFromFile("missing.bin"));
    TimerService::main().pump();
    EXPECT_FALSE(s->loading);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(ErrorBarrier::caughtCount(), 1);
    EXPECT_EQ(ErrorBarrier::lastError(), "Can not load file: missing.bin");
}

TEST_F(SimpleStreamTest, StreamDroppedBeforeCompletion) {
    auto s = make();
    s->loadFromFile("data/a.bin");
    // The pending load does not own the stream: once its last owner lets go, the loader is never
    // asked.
    s.reset();
    TimerService::main().pump();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(ErrorBarrier::caughtCount(), 0);

    // Dropped by its own listener: the notice finishes safely.
    auto t = make();
    // The listener drops the only outside owner in the middle of the dispatch, so something must
    // hold the stream until the dispatch has returned.
    t->addEventListener(TambriskEvent::LOADED, [&](platform::core::Event&) { t.reset(); });
    t->loadFromFile("data/a.bin");
    TimerService::main().pump();
    EXPECT_EQ(t, nullptr);
}

TEST_F(SimpleStreamTest, EachLoadCompletesOnItsOwn) {
    files["b.bin"] = {7};
    auto s = make();
    int loaded = 0;
    s->addEventListener(TambriskEvent::LOADED, [&](platform::core::Event&) { ++loaded; });
    s->loadFromFile("data/a.bin");
    s->loadFromFile("b.bin");
    // The name is that of the latest request, but the first load is not cancelled: both complete
    // in order, and the single byte of b.bin is what remains.
    EXPECT_EQ(s->filename(), "b.bin");
    TimerService::main().pump();
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(s->bytes->length(), 1u);

    // This stream lives on the stack and has no shared owner. The call throws before it marks the
    // stream as loading, so the flag does not stick.
    SimpleStream unowned([](const std::string&) { return std::nullopt; });
    EXPECT_THROW(unowned.loadFromFile("x"), std::logic_error);
    EXPECT_FALSE(unowned.loading);
}

TEST_F(SimpleStreamTest, ListenersAreRemovedByToken) {
    auto s = make();
    int n = 0;
    // The token is what identifies a listener, since two closures cannot be compared.
    auto token = s->addEventListener(TambriskEvent::LOADED, [&](platform::core::Event&) { ++n; });
    EXPECT_TRUE(s->hasEventListener(TambriskEvent::LOADED));
    EXPECT_TRUE(s->removeEventListener(token));
    EXPECT_FALSE(s->hasEventListener(TambriskEvent::LOADED));
    s->loadFromFile("data/a.bin");
    TimerService::main().pump();
    EXPECT_EQ(n, 0);
}

TEST(SimpleStreamFiles, ApplicationFilesStayInsideTheDataDirectory) {
    TempDir dir;
    std::filesystem::create_directories(dir / "data/anime");
    std::ofstream(dir / "data/anime/a.bin", std::ios::binary) << "AB";
    platform::system::Paths::setDataDir(dir / "data");
    EXPECT_EQ(SimpleStream::loadApplicationFile("anime/a.bin"), (std::vector<std::uint8_t>{'A', 'B'}));
    // Dots are allowed as long as the path never leaves the data directory.
    EXPECT_EQ(SimpleStream::loadApplicationFile("anime/../anime/a.bin"), (std::vector<std::uint8_t>{'A', 'B'}));
    // These give no value instead of throwing. "../data/anime/a.bin" leads back to the file
    // written above and is still refused, because it steps outside on the way. The directory
    // itself and a folder inside it are no files either.
    for (const char* url : {"", "/etc/passwd", "../data/anime/a.bin", "anime/../../x", ".", "anime", "missing.bin"})
        EXPECT_FALSE(SimpleStream::loadApplicationFile(url).has_value()) << url;

    // The program's streams read there.
    platform::core::ScopedManualClock clock;
    // Built without a loader, the stream reads from the data directory set above.
    auto s = std::make_shared<SimpleStream>();
    s->loadFromFile("anime/a.bin");
    TimerService::main().pump();
    ASSERT_NE(s->bytes, nullptr);
    EXPECT_EQ(s->bytes->length(), 2u);
    platform::system::Paths::setDataDir({});
}

// Web addresses go through the program's HTTP client, bounded in size; the test loader (for files)
// is never asked for them.
TEST_F(SimpleStreamTest, WebAddressesLoadThroughTheHttpClient) {
    LoopbackServer server;
    server.route("/item.bin", [](int fd, const std::string&, LoopbackServer&) {
        // The length is passed because the body holds zero bytes; without it the string would end
        // after the first byte.
        LoopbackServer::send(fd, LoopbackServer::reply(200, std::string("\x05\x00\x00\x00\xFF", 5)));
    });
    server.route("/sized", [](int fd, const std::string& target, LoopbackServer&) {
        // The number after "=" in the address sets the size of the reply, which lets the cases
        // below hit the bound exactly.
        LoopbackServer::send(
            fd, LoopbackServer::reply(200, std::string(std::stoul(target.substr(target.find('=') + 1)), 'z')));
    });
    // Waits for real network work, so it sleeps between pumps instead of moving a clock. The 2000
    // rounds of 3 ms bound the wait at six seconds or a little more, and the returned value lets
    // the caller's assertion report a timeout.
    const auto pumpUntil = [](const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            platform::net::HttpClient::main().pump();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return done();
    };
    struct Case {
        std::string url;
        bool loads;
        std::size_t length;
    };
    const std::size_t bound = SimpleStream::MAX_HTTP_BYTES;
    // A body of exactly the bound loads and one byte more fails. The last address has its scheme
    // in capitals and must still be taken as a web address; with nothing expected to answer at
    // that port, the load fails.
    const Case cases[] = {
        {server.url("/item.bin"), true, 5},
        {server.url("/sized?n=") + std::to_string(bound), true, bound},
        {server.url("/sized?n=") + std::to_string(bound + 1), false, 0},
        {server.url("/missing"), false, 0},
        {"HTTP://127.0.0.1:1/closed", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        auto s = make();
        s->raiseException = false;
        int loaded = 0, errors = 0;
        s->addEventListener(TambriskEvent::LOADED, [&](platform::core::Event&) { ++loaded; });
        s->addEventListener(TambriskEvent::ERROR, [&](platform::core::Event&) { ++errors; });
        s->loadFromFile(c.url);
        EXPECT_TRUE(s->loading);
        // Either outcome ends the wait, so a stream that sends the wrong event fails the counts
        // below instead of running into the timeout.
        ASSERT_TRUE(pumpUntil([&] { return loaded + errors > 0; }));
        EXPECT_FALSE(s->loading);
        EXPECT_EQ(loaded, c.loads ? 1 : 0);
        EXPECT_EQ(errors, c.loads ? 0 : 1);
        if (c.loads) {
            ASSERT_NE(s->bytes, nullptr);
            EXPECT_EQ(s->bytes->length(), c.length);
        } else {
            EXPECT_EQ(s->bytes, nullptr);
        }
    }
    // This also shows that failed web loads do not fall back to the file loader.
    EXPECT_TRUE(asked.empty());
    auto first = make();
    first->loadFromFile(server.url("/item.bin"));
    // No listener is attached, so the loading flag is the only sign of completion.
    ASSERT_TRUE(pumpUntil([&] { return !first->loading; }));
    EXPECT_EQ(first->bytes->readInt(), 5);

    // Raising, the failure names the address; a stream dropped mid-fetch ends its request.
    ErrorBarrier::resetCount();
    dolvek::test::expectCaughtErrors(1, "Can not load file: " + server.url("/missing"));
    auto raising = make();
    raising->loadFromFile(server.url("/missing"));
    ASSERT_TRUE(pumpUntil([&] { return !raising->loading; }));
    EXPECT_EQ(ErrorBarrier::lastError(), "Can not load file: " + server.url("/missing"));
    auto dropped = make();
    dropped->loadFromFile(server.url("/item.bin"));
    EXPECT_GT(platform::net::HttpClient::main().pendingCount(), 0u);
    // Nothing is pumped between the two counts, so the request has to be ended by the stream's
    // destruction itself.
    dropped.reset();
    EXPECT_EQ(platform::net::HttpClient::main().pendingCount(), 0u);
}

#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ExpectedErrors.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorBarrier.h"
#include "platform/net/LoopbackServer.h"

using namespace std::chrono_literals;
using platform::net::HttpClient;
using platform::net::HttpEvent;
using platform::net::HttpRequest;

namespace {

// A name server that never answers, for the names under ".never-answers.test": their lookups
// wait in the resolver until the test lets them go (or, bounded, give up after 5 s).
struct HangingResolver {
    static constexpr const char* SUFFIX = ".never-answers.test";
    static inline std::mutex lock;
    static inline std::condition_variable wake;
    static inline bool released = false;
    static inline int waiting = 0;

    HangingResolver() {
        std::lock_guard<std::mutex> g(lock);
        released = false;
    }
    ~HangingResolver() {
        std::unique_lock<std::mutex> g(lock);
        released = true;
        wake.notify_all();
        wake.wait_for(g, 5s, [] { return waiting == 0; });
    }
    static int lookupsWaiting() {
        std::lock_guard<std::mutex> g(lock);
        return waiting;
    }
    static bool hangs(const char* node) {
        const std::size_t n = node ? std::strlen(node) : 0, d = std::strlen(SUFFIX);
        return n > d && std::strcmp(node + n - d, SUFFIX) == 0;
    }
    static int lookUp() {
        std::unique_lock<std::mutex> g(lock);
        ++waiting;
        wake.wait_for(g, 5s, [] { return released; });
        --waiting;
        wake.notify_all();
        return EAI_AGAIN;
    }
};

}  // namespace

// Takes the place of the C library's lookup for the whole test program (the linker exports it),
// so libcurl's resolver thread calls it.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
    if (HangingResolver::hangs(node)) return HangingResolver::lookUp();
    using Fn = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, res);
}

namespace {

struct Answer {
    int events = 0;
    std::string type;
    long status = -1;
    std::string text;
    std::string fault;
};

// Records every event of a request.
void listen(const std::shared_ptr<HttpRequest>& request, Answer& answer) {
    auto record = [&answer](HttpEvent& e) {
        ++answer.events;
        answer.type = e.type();
        answer.status = e.status;
        answer.text = e.text;
        answer.fault = e.faultString;
    };
    request->on<HttpEvent>(HttpEvent::RESULT, record);
    request->on<HttpEvent>(HttpEvent::FAULT, record);
}

// Pumps like the main loop, at most limitMs and a bounded number of frames.
bool pumpUntil(HttpClient& client, const std::function<bool()>& done, int limitMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (int frame = 0; frame < 2000 && std::chrono::steady_clock::now() < deadline; ++frame) {
        client.pump();
        if (done()) return true;
        std::this_thread::sleep_for(4ms);
    }
    return done();
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.route("/ok.xml", [](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200, "<r><rank>3</rank></r>", "Content-Type: text/xml\r\n"));
        });
        server.route("/hang", [](int, const std::string&, LoopbackServer& s) { s.pause(10000); });
        server.route("/late.xml", [](int fd, const std::string&, LoopbackServer& s) {
            s.pause(1500);
            LoopbackServer::send(fd, LoopbackServer::reply(200, "<r>late</r>", "Content-Type: text/xml\r\n"));
        });
        server.route("/slow", [](int fd, const std::string&, LoopbackServer& s) {
            const std::string body = "<r>" + std::string(500, 's') + "</r>";
            LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                         "\r\nConnection: close\r\n\r\n");
            for (std::size_t i = 0; i < body.size(); i += 101) {
                LoopbackServer::send(fd, body.substr(i, 101));
                s.pause(40);
            }
        });
        server.route("/stall", [](int fd, const std::string&, LoopbackServer& s) {
            LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<r>part");
            s.pause(10000);
        });
        server.route("/big", [](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200, std::string(5000, 'b')));
        });
        server.route("/chunked-big", [](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
            for (int i = 0; i < 20; ++i) LoopbackServer::send(fd, "100\r\n" + std::string(256, 'c') + "\r\n");
            LoopbackServer::send(fd, "0\r\n\r\n");
        });
        server.route("/bom", [](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200, "\xEF\xBB\xBF<r>\xC3\xA9\xFF</r>"));
        });
        server.route("/echo", [](int fd, const std::string& target, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(200, target));
        });
        server.route("/choices", [](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(300, "pick one"));
        });
        server.route("/to-file", [](int fd, const std::string&, LoopbackServer&) {
            LoopbackServer::send(fd, LoopbackServer::reply(302, "", "Location: file:///etc/passwd\r\n"));
        });
        server.route("/to-ok", [](int fd, const std::string&, LoopbackServer& s) {
            LoopbackServer::send(fd, LoopbackServer::reply(302, "", "Location: " + s.url("/ok.xml") + "\r\n"));
        });
    }

    LoopbackServer server;
    HttpClient client{HttpClient::Options{.maxReplyBytes = 4096, .connectTimeoutMs = 3000, .maxRedirects = 3}};
};

}  // namespace

TEST_F(HttpClientTest, ReplyWithXmlIsAResult) {
    Answer answer;
    auto request = client.request(server.url("/ok.xml"), 10000);
    listen(request, answer);
    EXPECT_TRUE(request->pending());
    EXPECT_EQ(client.pendingCount(), 1u);
    ASSERT_TRUE(pumpUntil(client, [&] { return answer.events > 0; }));
    EXPECT_EQ(answer.type, HttpEvent::RESULT);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.text, "<r><rank>3</rank></r>");
    EXPECT_EQ(request->state(), HttpRequest::State::Done);
    EXPECT_EQ(request->text(), answer.text);
    EXPECT_EQ(client.pendingCount(), 0u);
    // Exactly one answer, however long the loop goes on.
    for (int i = 0; i < 5; ++i) client.pump();
    EXPECT_EQ(answer.events, 1);
}

TEST_F(HttpClientTest, BinaryRepliesKeepTheirBytes) {
    const std::string bytes("\xEF\xBB\xBF\x89PNG\x00\xFF\xFE", 10);
    server.route("/raw", [bytes](int fd, const std::string&, LoopbackServer&) {
        LoopbackServer::send(fd, LoopbackServer::reply(200, bytes));
    });
    Answer raw, text;
    listen(client.request(server.url("/raw"), 10000, HttpClient::ReplyFormat::Binary), raw);
    listen(client.request(server.url("/raw"), 10000), text);
    ASSERT_TRUE(pumpUntil(client, [&] { return raw.events > 0 && text.events > 0; }));
    EXPECT_EQ(raw.text, bytes);
    EXPECT_NE(text.text, bytes);  // decoded: the mark dropped, bad bytes replaced
    EXPECT_EQ(text.text.rfind("\x89", 0), std::string::npos);
}

TEST_F(HttpClientTest, QueryParametersRedirectsAndTextArrive) {
    Answer echo;
    auto request = client.request(server.url("/echo?game=12&level=1&mobid=&tm=345"), 10000);
    listen(request, echo);
    Answer redirected;
    auto second = client.request(server.url("/to-ok"), 10000);
    listen(second, redirected);
    Answer text;
    auto third = client.request(server.url("/bom"), 10000);
    listen(third, text);
    ASSERT_TRUE(pumpUntil(client, [&] { return echo.events > 0 && redirected.events > 0 && text.events > 0; }));
    // The reply is UTF-8 text: no byte-order mark, a stray byte replaced.
    EXPECT_EQ(text.text, "<r>\xC3\xA9\xEF\xBF\xBD</r>");
    EXPECT_EQ(echo.text, "/echo?game=12&level=1&mobid=&tm=345");
    EXPECT_EQ(redirected.type, HttpEvent::RESULT);
    EXPECT_EQ(redirected.text, "<r><rank>3</rank></r>");
}

// Every way a request can fail ends in one fault event with a reason.
TEST_F(HttpClientTest, FailuresAreFaults) {
    // A port that is bound and never listened on refuses connections, and no other program can
    // take it while the test runs.
    const int bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int closedPort = 0;
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        ::getsockname(bound, reinterpret_cast<sockaddr*>(&addr), &len);
        closedPort = ntohs(addr.sin_port);
    }
    struct Case {
        std::string what;
        std::string url;
        int timeoutMs;
        long status;
        std::string faultHas;
    };
    const std::vector<Case> cases = {
        {"404", server.url("/missing"), 5000, 404, "404"},
        {"300 with nowhere to go", server.url("/choices"), 5000, 300, "300"},
        {"server never answers", server.url("/hang"), 300, 0, "Timeout"},
        {"body stalls", server.url("/stall"), 300, 200, "Timeout"},
        {"body over the cap", server.url("/big"), 5000, 200, "reply too large"},
        {"chunked body over the cap", server.url("/chunked-big"), 5000, 200, "reply too large"},
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/x", 5000, 0, ""},
        {"redirect to a file", server.url("/to-file"), 5000, 302, ""},
        {"file scheme", "file:///etc/passwd", 5000, 0, "unsupported URL scheme"},
        {"ftp scheme", "ftp://127.0.0.1/x", 5000, 0, "unsupported URL scheme"},
        {"no scheme", "127.0.0.1/x", 5000, 0, "unsupported URL scheme"},
    };
    std::vector<Answer> answers(cases.size());
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        requests.push_back(client.request(cases[i].url, cases[i].timeoutMs));
        listen(requests.back(), answers[i]);
    }
    pumpUntil(client, [&] { return client.pendingCount() == 0; });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(answers[i].events, 1);
        EXPECT_EQ(answers[i].type, HttpEvent::FAULT);
        EXPECT_EQ(answers[i].status, cases[i].status);
        EXPECT_FALSE(answers[i].fault.empty());
        EXPECT_NE(answers[i].fault.find(cases[i].faultHas), std::string::npos) << answers[i].fault;
    }
    EXPECT_EQ(answers[0].text, "no such page");
    ::close(bound);
}

// Before its first transfer a client has no HTTP library to drive: pumped with nothing asked it
// sends nothing, and what it refuses is still answered at the next pump.
TEST(HttpClientFresh, RefusedRequestsAreAnsweredBeforeAnyTransfer) {
    HttpClient fresh;
    fresh.pump();
    EXPECT_EQ(fresh.pendingCount(), 0u);
    Answer answer;
    auto request = fresh.request("file:///etc/passwd", 1000);
    listen(request, answer);
    EXPECT_EQ(answer.events, 0);
    EXPECT_EQ(fresh.pendingCount(), 1u);
    fresh.pump();
    EXPECT_EQ(answer.events, 1);
    EXPECT_EQ(answer.type, HttpEvent::FAULT);
    EXPECT_NE(answer.fault.find("unsupported URL scheme"), std::string::npos) << answer.fault;
    EXPECT_EQ(fresh.pendingCount(), 0u);
}

TEST_F(HttpClientTest, SlowBodyWithinTheTimeOutArrivesWhole) {
    Answer answer;
    auto request = client.request(server.url("/slow"), 5000);
    listen(request, answer);
    ASSERT_TRUE(pumpUntil(client, [&] { return answer.events > 0; }));
    EXPECT_EQ(answer.type, HttpEvent::RESULT);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.text, "<r>" + std::string(500, 's') + "</r>");
    EXPECT_EQ(request->state(), HttpRequest::State::Done);
    for (int i = 0; i < 5; ++i) client.pump();
    EXPECT_EQ(answer.events, 1);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, CancelledRequestSendsNothing) {
    Answer hang, early, refused;
    auto request = client.request(server.url("/hang"), 0);
    listen(request, hang);
    auto answered = client.request(server.url("/ok.xml"), 5000);
    listen(answered, early);
    auto bad = client.request("gopher://127.0.0.1/", 0);
    listen(bad, refused);
    bad->cancel();  // a refused address is answered at the next pump, unless cancelled before
    client.pump();
    request->cancel();
    // A request cancelled by another request's listener never reports, even if its reply is near.
    // (Its reply is held back so that the order of the two replies cannot vary under load.)
    Answer late;
    auto other = client.request(server.url("/late.xml"), 5000);
    listen(other, late);
    answered->on<HttpEvent>(HttpEvent::RESULT, [&](HttpEvent&) { other->cancel(); });
    pumpUntil(client, [&] { return early.events > 0; });
    for (int i = 0; i < 20; ++i) {
        client.pump();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(request->state(), HttpRequest::State::Cancelled);
    EXPECT_EQ(hang.events, 0);
    EXPECT_EQ(refused.events, 0);
    EXPECT_EQ(late.events, 0);
    EXPECT_EQ(client.pendingCount(), 0u);
    request->cancel();  // twice is harmless
}

TEST_F(HttpClientTest, DroppedRequestStillRunsAndAThrowingListenerIsContained) {
    dolvek::test::expectCaughtErrors(1, "boom");
    platform::core::ErrorBarrier::resetCount();
    Answer answer;
    {
        auto request = client.request(server.url("/ok.xml"), 5000);
        request->addEventListener(HttpEvent::RESULT, [](platform::core::Event&) { throw std::runtime_error("boom"); });
        listen(request, answer);
    }
    ASSERT_TRUE(pumpUntil(client, [&] { return answer.events > 0; }));
    EXPECT_EQ(answer.type, HttpEvent::RESULT);
    EXPECT_EQ(platform::core::ErrorBarrier::caughtCount(), 1);
    EXPECT_EQ(platform::core::ErrorBarrier::lastError(), "boom");
}

TEST_F(HttpClientTest, ClientGoneMeansNoAnswerAndNoCrash) {
    std::shared_ptr<HttpRequest> request;
    {
        HttpClient local;
        request = local.request(server.url("/hang"), 0);
        local.pump();
    }
    EXPECT_EQ(request->state(), HttpRequest::State::Cancelled);
    request->cancel();
}

TEST_F(HttpClientTest, TimeOutFollowsTheProgramClock) {
    platform::core::ScopedManualClock clock(1000);
    Answer answer;
    auto request = client.request(server.url("/hang"), 10000);
    listen(request, answer);
    for (int i = 0; i < 10; ++i) {
        client.pump();
        std::this_thread::sleep_for(2ms);
    }
    clock->advance(9999);
    client.pump();
    EXPECT_EQ(answer.events, 0);
    EXPECT_TRUE(request->pending());
    clock->advance(1);
    client.pump();
    EXPECT_EQ(answer.events, 1);
    EXPECT_EQ(answer.type, HttpEvent::FAULT);
    EXPECT_EQ(answer.fault, "Timeout was reached");
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, ARequestsOwnCapBoundsItsReply) {
    server.route("/sized", [](int fd, const std::string& target, LoopbackServer&) {
        const std::size_t n = std::stoul(target.substr(target.find('=') + 1));
        LoopbackServer::send(fd, LoopbackServer::reply(200, std::string(n, 'x')));
    });
    struct Case {
        std::size_t body, cap;
        const char* type;
    };
    // Just under, at and just over a cap of 1000; a cap of 0 keeps the client's 4096.
    const Case cases[] = {{999, 1000, HttpEvent::RESULT},
                          {1000, 1000, HttpEvent::RESULT},
                          {1001, 1000, HttpEvent::FAULT},
                          {4096, 0, HttpEvent::RESULT},
                          {4097, 0, HttpEvent::FAULT}};
    std::vector<Answer> answers(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        listen(client.request(server.url("/sized?n=" + std::to_string(cases[i].body)), 10000,
                              HttpClient::ReplyFormat::Text, cases[i].cap),
               answers[i]);
    ASSERT_TRUE(pumpUntil(client, [&] {
        for (const auto& a : answers)
            if (a.events == 0) return false;
        return true;
    }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].type, cases[i].type);
        EXPECT_EQ(answers[i].status, 200);
        if (answers[i].type == HttpEvent::FAULT)
            EXPECT_EQ(answers[i].fault, HttpEvent::REPLY_TOO_LARGE);
        else
            EXPECT_EQ(answers[i].text.size(), cases[i].body);
    }
}

// A name server that never answers holds no frame: a request that times out, one cancelled and
// one still running when its client ends are all let go while their lookups still wait.
TEST(HttpClientLookup, NoLookupThatNeverEndsIsWaitedFor) {
    HangingResolver dns;
    platform::core::ScopedManualClock clock(1000);
    std::shared_ptr<HttpRequest> timed, cancelled, left;
    Answer timedOut;
    {
        HttpClient client;
        timed = client.request("http://rank.never-answers.test/r", 3000);
        listen(timed, timedOut);
        cancelled = client.request("http://send.never-answers.test/s", 0);
        left = client.request("http://left.never-answers.test/l", 0);
        for (int i = 0; i < 1000 && HangingResolver::lookupsWaiting() < 3; ++i) {
            client.pump();
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_EQ(HangingResolver::lookupsWaiting(), 3);
        clock->advance(3000);
        client.pump();
        EXPECT_EQ(timedOut.type, HttpEvent::FAULT);
        EXPECT_EQ(HangingResolver::lookupsWaiting(), 3) << "the time-out waited for its lookup";
        cancelled->cancel();
        EXPECT_EQ(HangingResolver::lookupsWaiting(), 3) << "the cancel waited for its lookup";
    }
    EXPECT_EQ(left->state(), HttpRequest::State::Cancelled);
    EXPECT_EQ(HangingResolver::lookupsWaiting(), 3) << "the client's end waited for a lookup";
}

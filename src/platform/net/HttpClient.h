#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/net/HttpEvent.h"
#include "platform/net/HttpRequest.h"

namespace platform::net {

struct HttpClientCore;

// A URL loader: HTTP GET with text (or raw) replies over libcurl's multi interface. Nothing
// blocks; the main loop calls pump() once per frame, and answers are sent from there, on the main
// thread, each listener behind the error barrier. Only http and https addresses are fetched (also
// on redirects), certificates are checked, and a reply above the size cap is a fault.
class HttpClient {
public:
    struct Options {
        std::size_t maxReplyBytes = 4u << 20;
        int connectTimeoutMs = 30000;
        long maxRedirects = 5;
    };

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The program's client, pumped by the main loop.
    static HttpClient& main();

    // How a reply's body reaches the event's text: decoded as UTF-8 text, or as its raw bytes.
    enum class ReplyFormat { Text, Binary };

    // Starts a GET of url. timeoutMs bounds the whole request on the program's clock (0: no
    // time-out). A url that is not http or https gives a fault at the next pump. maxReplyBytes
    // (0: the client's cap) bounds this reply; a longer one is the fault HttpEvent::REPLY_TOO_LARGE.
    std::shared_ptr<HttpRequest> request(const std::string& url, int timeoutMs = 0,
                                         ReplyFormat format = ReplyFormat::Text, std::size_t maxReplyBytes = 0);

    // Moves every transfer on without waiting and sends the answers that are complete.
    void pump();

    // Requests started and not yet answered or cancelled.
    [[nodiscard]] std::size_t pendingCount() const;

    [[nodiscard]] const Options& options() const { return _options; }

    // Whether the address has a scheme this client fetches.
    static bool isFetchableUrl(const std::string& url);

private:
    Options _options;
    std::shared_ptr<HttpClientCore> _core;
};

}  // namespace platform::net

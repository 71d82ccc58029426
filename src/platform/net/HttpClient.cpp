#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/codec/Codec.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorBarrier.h"

#ifndef DOLVEK_VERSION
#define DOLVEK_VERSION "0"
#endif

namespace platform::net {

namespace {

// libcurl and the two dozen libraries it brings in are opened when HTTP is first needed, not
// with the process: nothing is fetched before the title.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

// The library opened and started, or null when it is missing or will not start. Never closed.
const Curl* openCurl() {
    void* lib = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return nullptr;
    static Curl api;
    bool found = true;
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        found = found && fn != nullptr;
    };
    bind(api.globalInit, "curl_global_init");
    bind(api.easyInit, "curl_easy_init");
    bind(api.easySetopt, "curl_easy_setopt");
    bind(api.easyGetinfo, "curl_easy_getinfo");
    bind(api.easyStrerror, "curl_easy_strerror");
    bind(api.easyCleanup, "curl_easy_cleanup");
    bind(api.multiInit, "curl_multi_init");
    bind(api.multiAddHandle, "curl_multi_add_handle");
    bind(api.multiRemoveHandle, "curl_multi_remove_handle");
    bind(api.multiPerform, "curl_multi_perform");
    bind(api.multiInfoRead, "curl_multi_info_read");
    bind(api.multiCleanup, "curl_multi_cleanup");
    if (!found || api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &api;
}

// Opened at the first request, on the main thread: started on a thread of its own it could still
// be setting up OpenSSL while a short run exits and OpenSSL's exit handler tears it down.
const Curl* curl() {
    static const Curl* api = openCurl();
    return api;
}

// The reply as UTF-8 text: a byte-order mark dropped, bad bytes replaced.
std::string replyText(std::string_view body) {
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    return codec::sanitizeUtf8(body);
}

}  // namespace

// The multi handle and the requests in flight, shared with the requests so that cancel() finds
// its transfer while the client lives and does nothing after.
struct HttpClientCore {
    const Curl* api = nullptr;  // with the first request
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<HttpRequest>> running;
    // Requests answered without a transfer (refused address); sent at the next pump.
    std::vector<std::shared_ptr<HttpRequest>> early;

    ~HttpClientCore() {
        for (auto& [easy, request] : running) {
            api->multiRemoveHandle(multi, easy);
            api->easyCleanup(easy);
            request->_easy = nullptr;
            request->_state = HttpRequest::State::Cancelled;
        }
        running.clear();
        for (auto& request : early) request->_state = HttpRequest::State::Cancelled;
        if (multi) api->multiCleanup(multi);
    }

    void detach(HttpRequest& request) {
        auto* easy = static_cast<CURL*>(request._easy);
        if (!easy) return;
        request._easy = nullptr;
        api->multiRemoveHandle(multi, easy);
        api->easyCleanup(easy);
        running.erase(easy);  // may drop the last reference: the caller holds its own
    }

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<HttpRequest*>(user);
        const size_t n = size * count;
        if (request->_body.size() + n > request->_cap) {
            request->_overflow = true;
            return 0;  // ends the transfer with a write error
        }
        request->_body.append(data, n);
        return n;
    }
};

HttpRequest::HttpRequest(Private, std::string url, int timeoutMs) : _url(std::move(url)), _timeoutMs(timeoutMs) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::cancel() {
    if (_state != State::Pending) return;
    _state = State::Cancelled;
    _body.clear();
    if (auto core = _owner.lock()) {
        auto self = std::static_pointer_cast<HttpRequest>(shared_from_this());
        core->detach(*this);
        std::erase(core->early, self);
    }
}

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : _options(options), _core(std::make_shared<HttpClientCore>()) {}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::main() {
    static HttpClient client;
    return client;
}

bool HttpClient::isFetchableUrl(const std::string& url) {
    const std::string lower = codec::asciiLower(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

std::shared_ptr<HttpRequest> HttpClient::request(const std::string& url, int timeoutMs, ReplyFormat format,
                                                 std::size_t maxReplyBytes) {
    auto request = std::make_shared<HttpRequest>(HttpRequest::Private{}, url, std::max(0, timeoutMs));
    request->_binary = format == ReplyFormat::Binary;
    request->_owner = _core;
    request->_cap = maxReplyBytes > 0 ? maxReplyBytes : _options.maxReplyBytes;

    auto refuse = [&](std::string why) {
        request->_faultString = std::move(why);
        _core->early.push_back(request);
        return request;
    };
    if (!isFetchableUrl(url)) return refuse("unsupported URL scheme: " + url);
    if (url.find('\0') != std::string::npos) return refuse("malformed URL");

    if (!_core->multi) {
        _core->api = curl();
        if (_core->api) _core->multi = _core->api->multiInit();
        if (!_core->multi) return refuse("cannot start HTTP");
    }
    const Curl& api = *_core->api;
    CURL* easy = api.easyInit();
    if (!easy) return refuse("cannot start HTTP");
    api.easySetopt(easy, CURLOPT_URL, url.c_str());
    api.easySetopt(easy, CURLOPT_HTTPGET, 1L);
    api.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A transfer removed while its name lookup still waits lets the lookup's thread go instead of
    // joining it: a name server that never answers must not hold the frame loop.
    api.easySetopt(easy, CURLOPT_QUICK_EXIT, 1L);
    api.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    api.easySetopt(easy, CURLOPT_MAXREDIRS, _options.maxRedirects);
    api.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    api.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_options.connectTimeoutMs));
    api.easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // the cap counts decoded bytes
    api.easySetopt(easy, CURLOPT_USERAGENT, "dolvek/" DOLVEK_VERSION);
    api.easySetopt(easy, CURLOPT_WRITEFUNCTION, &HttpClientCore::write);
    api.easySetopt(easy, CURLOPT_WRITEDATA, request.get());
    api.easySetopt(easy, CURLOPT_ERRORBUFFER, request->_error);
    api.easySetopt(easy, CURLOPT_PRIVATE, request.get());
    if (api.multiAddHandle(_core->multi, easy) != CURLM_OK) {
        api.easyCleanup(easy);
        return refuse("cannot start HTTP");
    }
    request->_easy = easy;
    request->_startMs = core::Clock::current().nowMs();
    _core->running.emplace(easy, request);
    return request;
}

std::size_t HttpClient::pendingCount() const { return _core->running.size() + _core->early.size(); }

void HttpClient::pump() {
    // Answers are gathered first and sent afterwards: a listener may start, cancel or drop
    // requests, or run pump() itself.
    std::vector<std::shared_ptr<HttpRequest>> answered;
    answered.swap(_core->early);

    // Nothing was ever requested: no transfers to move, nor the library to move them.
    const Curl* api = _core->api;
    int stillRunning = 0;
    if (api) api->multiPerform(_core->multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = api ? api->multiInfoRead(_core->multi, &queued) : nullptr) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        auto it = _core->running.find(easy);
        if (it == _core->running.end()) continue;
        auto request = it->second;
        const CURLcode code = msg->data.result;
        long status = 0;
        api->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        request->_status = status;
        if (code == CURLE_OK) {
            request->_text = request->_binary ? request->_body : replyText(request->_body);
            if (status < 200 || status >= 300) request->_faultString = "HTTP status " + std::to_string(status);
        } else if (request->_overflow) {
            request->_faultString = HttpEvent::REPLY_TOO_LARGE;
        } else {
            request->_faultString = request->_error[0] ? request->_error : api->easyStrerror(code);
        }
        request->_body.clear();
        request->_body.shrink_to_fit();
        _core->detach(*request);
        answered.push_back(std::move(request));
    }

    // The time-out runs on the program's clock, so a test with a manual clock sees it after
    // exactly the time it steps.
    const double now = core::Clock::current().nowMs();
    std::vector<std::shared_ptr<HttpRequest>> expired;
    for (auto& [easy, request] : _core->running) {
        if (request->_timeoutMs > 0 && now - request->_startMs >= request->_timeoutMs) expired.push_back(request);
    }
    for (auto& request : expired) {
        api->easyGetinfo(static_cast<CURL*>(request->_easy), CURLINFO_RESPONSE_CODE, &request->_status);
        request->_faultString = api->easyStrerror(CURLE_OPERATION_TIMEDOUT);
        request->_body.clear();
        _core->detach(*request);
        answered.push_back(std::move(request));
    }

    for (auto& request : answered) {
        // A listener of an earlier answer may have cancelled this one.
        if (request->_state != HttpRequest::State::Pending) continue;
        request->_state = HttpRequest::State::Done;
        const bool ok = request->_faultString.empty();
        HttpEvent event(ok ? HttpEvent::RESULT : HttpEvent::FAULT, request->_status, request->_text,
                        request->_faultString);
        core::ErrorBarrier::run("HTTP reply", [&] { request->dispatchEvent(event); });
    }
}

}  // namespace platform::net

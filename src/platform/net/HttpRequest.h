#pragma once

#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"

namespace platform::net {

class HttpClient;
struct HttpClientCore;  // the client's transfers, private to HttpClient.cpp

// One HTTP GET whose reply is taken as text (or as raw bytes). Made by HttpClient::request; sends exactly one
// HttpEvent ("result" or "fault") on the main thread from HttpClient::pump, unless cancelled
// first. The client keeps the request alive while it runs, so a caller may drop its reference
// when it does not want the answer.
class HttpRequest : public core::EventDispatcher {
public:
    enum class State { Pending, Done, Cancelled };

    ~HttpRequest() override;

    [[nodiscard]] const std::string& url() const { return _url; }
    [[nodiscard]] int timeoutMs() const { return _timeoutMs; }
    [[nodiscard]] State state() const { return _state; }
    [[nodiscard]] bool pending() const { return _state == State::Pending; }

    // What the answer carried, once done.
    [[nodiscard]] long status() const { return _status; }
    [[nodiscard]] const std::string& text() const { return _text; }
    [[nodiscard]] const std::string& faultString() const { return _faultString; }

    // Closes the connection; no event comes after this. Nothing happens once done.
    void cancel();

private:
    friend class HttpClient;
    friend struct HttpClientCore;
    struct Private {};

public:
    // Only the client makes requests.
    HttpRequest(Private, std::string url, int timeoutMs);

private:
    std::string _url;
    int _timeoutMs;
    bool _binary = false;
    State _state = State::Pending;
    long _status = 0;
    std::string _text;
    std::string _faultString;

    // Transfer state, owned by the client while the request runs.
    void* _easy = nullptr;
    double _startMs = 0;
    std::weak_ptr<HttpClientCore> _owner;
    std::string _body;
    std::size_t _cap = 0;
    bool _overflow = false;
    char _error[256] = {};
};

}  // namespace platform::net

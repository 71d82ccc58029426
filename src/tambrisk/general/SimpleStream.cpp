/*
 * Loads a URL by one of two routes, an HTTP request or the stream's own loader run from a timer,
 * and both end in complete, which stores the bytes and dispatches the outcome. The callbacks hold
 * the stream weakly and lock it when they run, which is why loadFromFile insists on shared_ptr
 * ownership. The loader is copied in at construction, so replacing the default later affects only
 * streams made afterwards.
 */
#include "tambrisk/general/SimpleStream.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/core/Timer.h"
#include "platform/net/ContentLoader.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpEvent.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::general {

using platform::core::ByteArray;
using tambrisk::game::TambriskEvent;

namespace {

SimpleStream::Loader& defaultLoader() {
    // Created on first use, so a stream built during static initialisation still finds a working
    // loader.
    static SimpleStream::Loader loader = &SimpleStream::loadApplicationFile;
    return loader;
}

}  // namespace

SimpleStream::SimpleStream() : SimpleStream(defaultLoader()) {}

SimpleStream::SimpleStream(Loader loader)
    : _eventDispatcher(std::make_shared<platform::core::EventDispatcher>()), _loader(std::move(loader)) {}

SimpleStream::~SimpleStream() {
    for (auto& request : _requests) {
        // Listeners go before the cancel, so nothing dispatched while cancelling can reach them.
        request->removeEventListeners();
        request->cancel();
    }
}

void SimpleStream::setDefaultLoader(Loader loader) {
    defaultLoader() = loader ? std::move(loader) : Loader(&SimpleStream::loadApplicationFile);
}

std::optional<std::vector<std::uint8_t>> SimpleStream::loadApplicationFile(const std::string& url) {
    // The URL names a file inside the application: nothing absolute, nothing that climbs out.
    const auto file = platform::net::ContentLoader::applicationFile(url);
    if (!file) return std::nullopt;
    return platform::system::Files::readBytes(*file);
}

void SimpleStream::loadFromFile(const std::string& url) {
    std::weak_ptr<SimpleStream> weak = weak_from_this();
    // Checked before any state changes. The weak pointer is also empty inside a constructor, so a
    // load cannot be started from there.
    if (weak.expired()) throw std::logic_error("SimpleStream must be held by a shared_ptr to load");
    loading = true;
    _filename = url;
    const std::string address = Module::fixUrl(url);
    if (platform::net::HttpClient::isFetchableUrl(address)) {
        fetch(url, address);
        return;
    }
    // The bytes arrive on a later turn of the main loop, never inside the caller's frame.
    platform::core::TimerService::main().callLater(0, [weak, url, loader = _loader] {
        // The strong reference keeps the stream alive while the loader runs and listeners are
        // told, even if one of them drops the last outside reference.
        std::shared_ptr<SimpleStream> self = weak.lock();
        if (!self) return;
        std::optional<std::vector<std::uint8_t>> data;
        // With an empty loader data stays without a value, and complete treats that as a failed
        // load.
        if (loader) data = loader(Module::fixUrl(url));
        self->complete(url, std::move(data));
    });
}

void SimpleStream::fetch(const std::string& url, const std::string& address) {
    using platform::net::HttpEvent;
    auto request = platform::net::HttpClient::main().request(
        address, HTTP_TIMEOUT_MS, platform::net::HttpClient::ReplyFormat::Binary, MAX_HTTP_BYTES);
    _requests.push_back(request);
    std::weak_ptr<SimpleStream> weak = weak_from_this();
    // Used only to compare identity. Capturing the shared_ptr in the request's own listener would
    // make a cycle that keeps the request alive.
    const platform::net::HttpRequest* sent = request.get();
    // The client answers on the main thread from its pump, as the file path answers from a timer.
    auto answer = [weak, sent, url](HttpEvent& e, bool result) {
        auto self = weak.lock();
        if (!self) return;
        // Done before complete, which may throw or run a listener that starts another load and
        // adds to this list.
        std::erase_if(self->_requests, [sent](const auto& r) { return r.get() == sent; });
        std::optional<std::vector<std::uint8_t>> data;
        // Copied byte for byte, zero bytes included. An empty reply still gives data a value, so
        // it counts as loaded with a length of 0.
        if (result) data.emplace(e.text.begin(), e.text.end());
        self->complete(url, std::move(data));
    };
    request->on<HttpEvent>(HttpEvent::RESULT, [answer](HttpEvent& e) { answer(e, true); });
    request->on<HttpEvent>(HttpEvent::FAULT, [answer](HttpEvent& e) { answer(e, false); });
}

void SimpleStream::complete(const std::string& url, std::optional<std::vector<std::uint8_t>> data) {
    std::shared_ptr<SimpleStream> self = shared_from_this();
    // Cleared before the outcome is reported, so a listener sees false and may start a new load,
    // whose true is not overwritten here.
    loading = false;
    if (data) {
        bytes = std::make_shared<ByteArray>(std::move(*data));
        // Set before the dispatch so listeners can read at once: the bytes 01 00 00 00 read as the
        // int 1.
        bytes->setEndian(ByteArray::Endian::LITTLE);
        TambriskEvent e(self, TambriskEvent::LOADED);
        _eventDispatcher->dispatchEvent(e);
        return;
    }
    // The throw replaces the error event, so listeners hear nothing. Either way a failure leaves
    // bytes as an earlier load set it.
    if (raiseException) throw std::runtime_error("Can not load file: " + url);
    TambriskEvent e(self, TambriskEvent::ERROR);
    _eventDispatcher->dispatchEvent(e);
}

platform::core::ListenerToken SimpleStream::addEventListener(const std::string& type,
                                                             platform::core::EventDispatcher::Listener listener,
                                                             int priority) {
    return _eventDispatcher->addEventListener(type, std::move(listener), priority);
}

bool SimpleStream::removeEventListener(platform::core::ListenerToken token) {
    return _eventDispatcher->removeEventListener(token);
}

bool SimpleStream::hasEventListener(const std::string& type) const { return _eventDispatcher->hasEventListener(type); }

}  // namespace tambrisk::general

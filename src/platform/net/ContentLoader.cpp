/*
 * Turns an http(s) address or an application file name into a decoded picture and reports the
 * outcome by an event. load() asks the HTTP client or books a zero-delay call on the timer
 * service; either way the answer comes on a later pump and ends in finish(), which decodes the
 * bytes, settles the state and sends the event. The callbacks carry the value _load had when they
 * were made, so an answer that outlives its load is recognised and dropped.
 */
#include "platform/net/ContentLoader.h"

#include <algorithm>
#include <stdexcept>

#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/core/JpegDecoder.h"
#include "platform/core/Timer.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpEvent.h"

namespace platform::net {

namespace fs = std::filesystem;

namespace {

bool isPng(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::equal(signature, signature + 8, b.begin());
}

// The size in a PNG's header (IHDR, the first chunk), read before cairo decodes anything.
bool pngSizeWithin(const std::vector<std::uint8_t>& b) {
    if (b.size() < 24) return false;
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
               b[at + 3];
    };
    // The 8-byte signature, 4 bytes of chunk length and 4 of chunk type put the width at 16 and
    // the height at 20. 64 bits hold the product of two 32-bit values without overflow.
    const std::uint64_t w = be32(16), h = be32(20);
    return w > 0 && h > 0 && w <= static_cast<std::uint64_t>(core::Image::kMaxSide) &&
           h <= static_cast<std::uint64_t>(core::Image::kMaxSide) && w * h <= ContentLoader::MAX_PIXELS;
}

}  // namespace

ContentLoader::~ContentLoader() { close(); }

bool ContentLoader::decodePicture(const std::vector<std::uint8_t>& bytes, core::Image& out) {
    out = core::Image();
    if (isPng(bytes)) return pngSizeWithin(bytes) && core::readPngBytes(bytes, out);
    if (core::JpegDecoder::isJpeg(bytes)) return core::JpegDecoder::decode(bytes, out, MAX_PIXELS);
    return false;
}

std::optional<fs::path> ContentLoader::applicationFile(const std::string& url) {
    if (url.empty() || url.find('\0') != std::string::npos) return std::nullopt;
    // Normalised before the test for "..": "a/../../b" begins with "a" but reduces to "../b" and
    // is refused, while "a/../b.png" becomes "b.png".
    const fs::path relative = fs::path(url).lexically_normal();
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() || *relative.begin() == "..")
        return std::nullopt;
    const fs::path dir = platform::system::Paths::dataDir();
    if (dir.empty()) return std::nullopt;
    return dir / relative;
}

void ContentLoader::close() {
    ++_load;
    _loading = false;
    if (_timer != core::NO_LISTENER) {
        core::TimerService::main().cancel(_timer);
        _timer = core::NO_LISTENER;
    }
    if (auto request = std::move(_request)) {
        request->removeEventListeners();
        request->cancel();
    }
}

void ContentLoader::load(const std::string& url) {
    close();
    const std::uint64_t load = _load;
    _url = url;
    _loading = true;
    // The callbacks hold the loader weakly; a strong pointer would keep a loader that its owner
    // has dropped alive until the answer came.
    std::weak_ptr<ContentLoader> weak = std::static_pointer_cast<ContentLoader>(weak_from_this().lock());
    if (weak.expired()) throw std::logic_error("ContentLoader must be held by a shared_ptr to load");
    if (HttpClient::isFetchableUrl(url)) {
        _request = HttpClient::main().request(url, HTTP_TIMEOUT_MS, HttpClient::ReplyFormat::Binary, MAX_BYTES);
        _request->on<HttpEvent>(HttpEvent::RESULT, [weak, load](HttpEvent& e) {
            if (auto self = weak.lock())
                self->finish(load, std::vector<std::uint8_t>(e.text.begin(), e.text.end()), "");
        });
        _request->on<HttpEvent>(HttpEvent::FAULT, [weak, load](HttpEvent& e) {
            if (auto self = weak.lock()) self->finish(load, std::nullopt, e.faultString);
        });
        return;
    }
    // A file is read on a later turn too, so that every answer comes the same way.
    _timer = core::TimerService::main().callLater(0, [weak, load, url] {
        auto self = weak.lock();
        // The load is compared here as well, since cancel() no longer finds a call that pump() has
        // already taken out to run.
        if (!self || self->_load != load) return;
        self->_timer = core::NO_LISTENER;
        const auto file = applicationFile(url);
        if (!file) {
            self->finish(load, std::nullopt, "not a file inside the application: " + url);
            return;
        }
        auto bytes = platform::system::Files::readBytes(*file, MAX_BYTES);
        // The reason goes along even when the read succeeds; finish() uses it only on a failure.
        self->finish(load, std::move(bytes), "cannot read " + url);
    });
}

void ContentLoader::finish(std::uint64_t load, std::optional<std::vector<std::uint8_t>> bytes, std::string why) {
    if (load != _load || !_loading) return;
    // A listener may let go of the last other reference to the loader while the event is being
    // sent.
    auto keep = shared_from_this();
    if (auto request = std::move(_request)) request->removeEventListeners();
    _loading = false;
    auto picture = std::make_shared<core::Image>();
    if (bytes && !decodePicture(*bytes, *picture)) why = "not a picture that can be shown: " + _url;
    if (!bytes || picture->empty()) {
        // _content is left alone, so the picture of an earlier load stays available after a
        // failure.
        _error = why.empty() ? "cannot load " + _url : why;
        dispatchEventWith(IO_ERROR);
        return;
    }
    _error.clear();
    // Set before the event, with _loading already false, so a listener reads the new picture and
    // may call load() again at once.
    _content = std::move(picture);
    dispatchEventWith(COMPLETE);
}

}  // namespace platform::net

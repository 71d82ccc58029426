#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Image.h"

namespace platform::net {

class HttpRequest;

// A content loader, for pictures: a PNG or JPEG file inside the application (a
// relative name in the data directory) or an http(s) address fetched through the HTTP client.
// "complete" or "ioError" is sent once per load, on the main thread on a later turn of the loop,
// never inside load(). Held by a shared_ptr; a loader that is dropped or closed sends nothing.
class ContentLoader : public core::EventDispatcher {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* IO_ERROR = "ioError";
    // Bounds of one load: the bytes read or fetched, and the pixels of the decoded picture.
    static constexpr std::size_t MAX_BYTES = 16u << 20;
    static constexpr std::size_t MAX_PIXELS = 4096u * 4096u;
    static constexpr int HTTP_TIMEOUT_MS = 30000;

    ContentLoader() = default;
    ~ContentLoader() override;

    // Starts loading; a load under way is closed first.
    void load(const std::string& url);
    // Ends a load under way without a notice.
    void close();

    [[nodiscard]] const std::string& url() const { return _url; }
    [[nodiscard]] bool loading() const { return _loading; }
    // The picture of the last completed load; null before.
    [[nodiscard]] const std::shared_ptr<core::Image>& content() const { return _content; }
    // Why the last load failed; empty after a completed one.
    [[nodiscard]] const std::string& error() const { return _error; }

    // PNG or JPEG by its signature, refused before decoding when larger than the bounds.
    static bool decodePicture(const std::vector<std::uint8_t>& bytes, core::Image& out);
    // The file a relative name stands for inside the application; nothing for an empty name, an
    // absolute one, one that climbs out with "..", or without a data directory.
    static std::optional<std::filesystem::path> applicationFile(const std::string& url);

private:
    void finish(std::uint64_t load, std::optional<std::vector<std::uint8_t>> bytes, std::string why);

    std::string _url;
    bool _loading = false;
    std::uint64_t _load = 0;  // the load under way; answers of an earlier one are dropped
    std::shared_ptr<core::Image> _content;
    std::string _error;
    std::shared_ptr<HttpRequest> _request;
    core::ListenerToken _timer = core::NO_LISTENER;
};

}  // namespace platform::net

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ByteArray.h"
#include "platform/core/EventDispatcher.h"

namespace platform::net {
class HttpRequest;
}

namespace tambrisk::general {

// Loads the whole content of a URL as raw bytes and says so by a notice on its own dispatcher:
// "loaded" when the bytes are there, "error" on a failure while raiseException is false. With
// raiseException set (the default) a failure raises "Can not load file: " and the URL at the
// moment it is reported, outside any caller's frame, where the error barrier swallows it.
// Held by a shared_ptr: a load that completes after the stream is gone does nothing.
class SimpleStream : public std::enable_shared_from_this<SimpleStream> {
public:
    // Reads every byte at a URL; nothing on an input or output error. Called on the main thread.
    using Loader = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& url)>;

    // An http(s) reply longer than this does not load; nor does one that takes longer than the
    // time-out.
    static constexpr std::size_t MAX_HTTP_BYTES = 16u << 20;
    static constexpr int HTTP_TIMEOUT_MS = 30000;

    SimpleStream();
    explicit SimpleStream(Loader loader);
    ~SimpleStream();
    SimpleStream(const SimpleStream&) = delete;
    SimpleStream& operator=(const SimpleStream&) = delete;

    // The loader of new streams; the program's reads files inside the application. A test
    // installs its own; an empty one puts the application's back.
    static void setDefaultLoader(Loader loader);
    // Files inside the application (the data directory); URLs that leave it, and files too large
    // to read, do not load.
    static std::optional<std::vector<std::uint8_t>> loadApplicationFile(const std::string& url);

    // Starts a load and returns at once; an earlier load is not cancelled. An http or https URL is
    // fetched through the program's HTTP client; any other URL goes to the loader.
    void loadFromFile(const std::string& url);

    platform::core::ListenerToken addEventListener(const std::string& type,
                                                   platform::core::EventDispatcher::Listener listener,
                                                   int priority = 0);
    bool removeEventListener(platform::core::ListenerToken token);
    [[nodiscard]] bool hasEventListener(const std::string& type) const;

    [[nodiscard]] const std::string& filename() const { return _filename; }

    // The loaded bytes, little-endian; null until a load has completed.
    std::shared_ptr<platform::core::ByteArray> bytes;
    bool loading = false;
    bool raiseException = true;

private:
    void complete(const std::string& url, std::optional<std::vector<std::uint8_t>> data);
    void fetch(const std::string& url, const std::string& address);

    std::shared_ptr<platform::core::EventDispatcher> _eventDispatcher;
    std::string _filename;
    Loader _loader;
    // Fetches under way, cancelled when the stream goes.
    std::vector<std::shared_ptr<platform::net::HttpRequest>> _requests;
};

}  // namespace tambrisk::general

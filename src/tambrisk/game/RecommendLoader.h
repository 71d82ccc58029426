#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"

namespace platform::net {
class HttpRequest;
}

namespace tambrisk::game {

class RecommendViewList;

// The command list's request for recommended games and the panel it shows for the reply. The
// reply comes from outside, so its size, its number of games and the length of every text are
// bounded; a reply that is not XML or names no game is handled like a failed request.
class RecommendLoader : public std::enable_shared_from_this<RecommendLoader> {
public:
    static constexpr const char* URL_TEMPLATE = "{0}game_recommend.php?game={1}&lang={2}&count=6";
    static constexpr int TIMEOUT_MS = 10000;
    static constexpr std::size_t MAX_REPLY_BYTES = 256u << 10;
    static constexpr std::size_t MAX_GAMES = 12;
    static constexpr std::size_t MAX_TITLE_BYTES = 512;
    static constexpr std::size_t MAX_URL_BYTES = 2048;

    struct Game {
        int id = 0;
        std::string title;
        std::string url;
        std::string image;
    };
    struct Links {
        // Once: the panel has loaded, or there is nothing to show.
        std::function<void()> ready;
        // After the shown panel followed a stage resize: the panel's bottom edge on the stage.
        std::function<void(double bottom)> moved;
    };

    explicit RecommendLoader(Links links) : _links(std::move(links)) {}
    ~RecommendLoader();
    RecommendLoader(const RecommendLoader&) = delete;
    RecommendLoader& operator=(const RecommendLoader&) = delete;

    // The request's address, each value percent-encoded on its own.
    static std::string requestUrl(const std::string& serverUrl, double gameId, const std::string& lang);
    // The games of a reply, in document order; nothing when it is not XML.
    static std::optional<std::vector<Game>> parseReply(const std::string& text);

    // Asks the service; without a service address there is nothing to show.
    void start(const std::string& serverUrl, double gameId, const std::string& lang);
    // Closes a shown panel (it fades out) and forgets it.
    void close();

    [[nodiscard]] const std::shared_ptr<RecommendViewList>& panel() const { return _panel; }
    [[nodiscard]] bool requesting() const { return _request != nullptr; }

private:
    void onReply(const std::string& text);
    void finish();
    void stopListening();

    Links _links;
    bool _ready = false;
    std::shared_ptr<platform::net::HttpRequest> _request;
    std::shared_ptr<RecommendViewList> _panel;
    platform::core::ListenerToken _loadedToken = platform::core::NO_LISTENER;
    platform::core::ListenerToken _scrsizeToken = platform::core::NO_LISTENER;
};

}  // namespace tambrisk::game

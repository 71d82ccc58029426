#pragma once

#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/scene/Quad.h"
#include "tambrisk/game/puzzle/DolvekPzlBackKey.h"

namespace platform::web {
class WebView;
}
namespace tambrisk::game {
class TambriskButton;
}

namespace tambrisk::game::puzzle {

class ComDolvekPuzzle;

// The more-games page of the digging command: the service's page in a native web view over the
// running title, with a white band and a Back button below it. The view shows only that page:
// every other web address it is sent to opens in the system browser instead.
class DolvekPzlMore : public std::enable_shared_from_this<DolvekPzlMore> {
public:
    static constexpr const char* MORE_PATH = "smartphone/more.php";
    static constexpr const char* FROM = "quorrimax";
    static constexpr double BAND_HEIGHT = 42;

    explicit DolvekPzlMore(std::weak_ptr<ComDolvekPuzzle> owner);
    ~DolvekPzlMore();
    DolvekPzlMore(const DolvekPzlMore&) = delete;
    DolvekPzlMore& operator=(const DolvekPzlMore&) = delete;

    // The page's address: the web-site root (setting "site_url"), the page and its query, each
    // value percent-encoded.
    [[nodiscard]] static std::string moreUrl();

    // The title's more-games button: shows the page (when the command list gives a web view and
    // no page is open) and plays the click.
    void onMoreClick();
    // Nothing when it is closed.
    void closeMore();
    [[nodiscard]] bool isOpen() const { return static_cast<bool>(_webView); }

    [[nodiscard]] const std::string& webUrl() const { return _webUrl; }
    [[nodiscard]] const std::shared_ptr<platform::web::WebView>& webView() const { return _webView; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Quad>& webBG() const { return _webBG; }
    [[nodiscard]] const std::shared_ptr<TambriskButton>& webBack() const { return _webBack; }

private:
    void createWebView(const std::string& url);
    void onWebViewLocationChange(platform::core::Event& e);
    void onMoreBackClick();
    void onMoreKeyDown();
    void release();
    void playClick() const;

    std::weak_ptr<ComDolvekPuzzle> _owner;
    std::string _webUrl;
    std::shared_ptr<platform::web::WebView> _webView;
    platform::core::ListenerToken _locationToken = platform::core::NO_LISTENER;
    std::shared_ptr<platform::scene::Quad> _webBG;
    std::shared_ptr<TambriskButton> _webBack;
    DolvekPzlBackKey _backKey;
};

}  // namespace tambrisk::game::puzzle

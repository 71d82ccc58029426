#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/web/LocationChangeEvent.h"
#include "platform/web/ViewRect.h"
#include "platform/web/WebBackend.h"

namespace platform::web {

// The native web view that lies over the game view: loads an address, reloads, tells its
// listeners before the page navigates (LocationChangeEvent, cancelable), has a view port in
// device pixels and is shown while it is on the stage. After dispose() it does nothing.
class WebView : public core::EventDispatcher {
public:
    struct Private {};
    WebView(Private, std::shared_ptr<WebBackend> backend);
    ~WebView() override;

    static std::shared_ptr<WebView> create(std::shared_ptr<WebBackend> backend = WebBackend::current());

    void loadURL(const std::string& url);
    // Loads a local file by its file: address.
    void loadFile(const std::filesystem::path& file);
    void reload();
    // The address last loaded or navigated to; empty before the first load.
    [[nodiscard]] const std::string& location() const { return _location; }

    // What the desktop shows on the view's rectangle in place of the page: nothing (a page that
    // cannot be shown here: the view draws nothing and takes no touch), or a notice that the
    // page went to the system browser, or that no browser could be started. Set by the backend.
    enum class StandIn { None, OpenedInBrowser, BrowserFailed };
    [[nodiscard]] StandIn standIn() const { return _standIn; }
    // The address the notice names.
    [[nodiscard]] const std::string& standInUrl() const { return _standInUrl; }
    void setStandIn(StandIn standIn, const std::string& url = {});
    // The notice is written in Japanese when the view's owner says so, else in English.
    [[nodiscard]] bool noticeInJapanese() const { return _noticeInJapanese; }
    void setNoticeInJapanese(bool japanese) { _noticeInJapanese = japanese; }

    [[nodiscard]] const ViewRect& viewPort() const { return _viewPort; }
    void setViewPort(const ViewRect& rect);

    // On the native stage (shown) or off it.
    [[nodiscard]] bool onStage() const { return _onStage; }
    void setOnStage(bool onStage);

    void dispose();
    [[nodiscard]] bool disposed() const { return _disposed; }

    // The page asks to go to url: listeners hear of it first, and unless one of them prevents it
    // the view goes there. Returns whether it went. Called by the backend.
    bool requestNavigation(const std::string& url);

    // Whether a shown view with a notice covers the point (device pixels): such a view lies over
    // the game view and takes the touches inside its rectangle, as the phone's view would.
    static bool anyCovers(double x, double y);
    // The shown views with a notice, oldest first.
    struct Notice {
        ViewRect rect;
        std::string url;
        bool opened = true;
        bool japanese = false;
    };
    static std::vector<Notice> shownNotices();

private:
    std::shared_ptr<WebBackend> _backend;
    std::string _location;
    ViewRect _viewPort;
    StandIn _standIn = StandIn::None;
    std::string _standInUrl;
    bool _noticeInJapanese = false;
    bool _onStage = false;
    bool _disposed = false;
};

}  // namespace platform::web

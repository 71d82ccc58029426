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

    // Whether a shown view covers the point (device pixels). A native view lies over the game
    // view and takes the touches inside its rectangle, even where the desktop draws nothing.
    static bool anyCovers(double x, double y);
    // The rectangles of the shown views, oldest first.
    static std::vector<ViewRect> shownRects();

private:
    std::shared_ptr<WebBackend> _backend;
    std::string _location;
    ViewRect _viewPort;
    bool _onStage = false;
    bool _disposed = false;
};

}  // namespace platform::web

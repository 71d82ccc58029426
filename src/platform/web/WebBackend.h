#pragma once

#include <memory>
#include <string>

namespace platform::web {

class WebView;

// What lies behind the web views and the system browser: the desktop (the system browser, no
// page drawn) or a recorder for tests. Web views tell their backend of every change.
class WebBackend {
public:
    virtual ~WebBackend() = default;

    virtual void created(const std::shared_ptr<WebView>& view) = 0;
    virtual void load(WebView& view, const std::string& url) = 0;
    virtual void reload(WebView& view) = 0;
    // The view port or the visibility changed.
    virtual void placed(WebView& view) = 0;
    virtual void disposed(WebView& view) = 0;
    // url has already passed the scheme check. False when it could not be handed on.
    virtual bool openInBrowser(const std::string& url) = 0;

    // The backend new web views and openInBrowser use: the desktop one in the program; the
    // recording one when DOLVEK_TEST is set, so no test opens a browser by accident.
    static std::shared_ptr<WebBackend> current();
    static void install(std::shared_ptr<WebBackend> backend);
};

}  // namespace platform::web

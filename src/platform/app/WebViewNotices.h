#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebView.h"

namespace platform::canvas {
class NativeStage;
class Sprite;
}  // namespace platform::canvas

namespace platform::app {

// The desktop's stand-in for a web view whose page went to the system browser: a short notice,
// in the view's language, that the page opened there (or that no browser could be started),
// with the address, in a box centred on the view's rectangle. The rest of the rectangle stays
// clear, so what lies behind the view stays in sight. Views with nothing to show get nothing.
class WebViewNotices {
public:
    explicit WebViewNotices(std::shared_ptr<canvas::NativeStage> stage);
    ~WebViewNotices();
    WebViewNotices(const WebViewNotices&) = delete;
    WebViewNotices& operator=(const WebViewNotices&) = delete;

    // Puts a notice on the native stage for each shown view that has one and takes away the rest.
    void update();

    // The notice's sentence.
    static std::string message(bool japanese, bool opened);
    // The boxes on the stage, in window pixels, oldest view first (tests).
    [[nodiscard]] std::vector<web::ViewRect> boxes() const;

private:
    struct Shown {
        web::WebView::Notice notice;
        std::shared_ptr<canvas::Sprite> box;
    };
    std::shared_ptr<canvas::Sprite> build(const web::WebView::Notice& notice) const;
    void clear();

    std::weak_ptr<canvas::NativeStage> _stage;
    std::vector<Shown> _shown;
};

}  // namespace platform::app

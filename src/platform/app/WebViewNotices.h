#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebView.h"

namespace platform::canvas {
class NativeStage;
class Sprite;
struct TextFormat;
}  // namespace platform::canvas

namespace platform::app {

// The desktop's stand-in for a web view whose page went to the system browser: a short notice,
// in the view's language, that the page opened there (or that no browser could be started),
// with the address, in a box centred on the view's rectangle, over the whole rectangle dimmed:
// the view takes every touch there, as the page would. Views with nothing to show get nothing.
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
    // The narrowest wrapping width up to width that breaks the text into no more lines than
    // width does: a sentence over several lines gets lines of even length, not its last word
    // (or "た。") alone.
    static double balancedWidth(const std::string& text, const canvas::TextFormat& format, double width);
    // How much of what lies under a view with a notice is covered by black.
    static constexpr double kDimAlpha = 0.6;
    // The notice boxes on the stage, in window pixels, oldest view first (tests).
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

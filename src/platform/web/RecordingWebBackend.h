#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/web/ViewRect.h"
#include "platform/web/WebBackend.h"

namespace platform::web {

// The test backend: records every load, reload, placement, navigation, disposal and browser
// opening in order, and lets a test play the page's part by injecting navigations.
class RecordingWebBackend : public WebBackend {
public:
    enum class Kind { Load, Reload, Place, Navigate, NavigateCancelled, Dispose, Browser };

    struct Record {
        Kind kind;
        const WebView* view;  // null for Browser; compare only, never dereference
        std::string url;
        ViewRect viewPort;
        bool onStage;
    };

    void created(const std::shared_ptr<WebView>& view) override;
    void load(WebView& view, const std::string& url) override;
    void reload(WebView& view) override;
    void placed(WebView& view) override;
    void disposed(WebView& view) override;
    bool openInBrowser(const std::string& url) override;

    // The page in view asks for url: the view's listeners decide. Returns whether it went.
    bool navigate(WebView& view, const std::string& url);

    [[nodiscard]] const std::vector<Record>& records() const { return _records; }
    [[nodiscard]] std::vector<Record> records(Kind kind) const;
    // Addresses given to the system browser, in order.
    [[nodiscard]] std::vector<std::string> browserUrls() const;
    // Views made and not yet disposed, oldest first.
    [[nodiscard]] std::vector<std::shared_ptr<WebView>> liveViews() const;
    void clear() { _records.clear(); }
    // Whether the system browser starts (it does unless a test says otherwise).
    void setBrowserStarts(bool starts) { _browserStarts = starts; }

private:
    void record(Kind kind, const WebView* view, const std::string& url);

    std::vector<Record> _records;
    std::vector<std::weak_ptr<WebView>> _views;
    bool _browserStarts = true;
};

}  // namespace platform::web

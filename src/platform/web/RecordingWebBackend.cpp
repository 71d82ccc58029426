/*
 * Turns the calls a web backend receives into a list of records in call order, and answers them as
 * a test has set it up. Views are tracked apart from the records through weak pointers, so
 * recording does not keep a view alive.
 */
#include "platform/web/RecordingWebBackend.h"

#include "platform/codec/Codec.h"
#include "platform/web/WebView.h"

namespace platform::web {

void RecordingWebBackend::record(Kind kind, const WebView* view, const std::string& url) {
    Record r{kind, view, url, {}, false};
    // Copies the place and stage state as they are now, so later moves of the view do not change
    // earlier records.
    if (view) {
        r.viewPort = view->viewPort();
        r.onStage = view->onStage();
    }
    _records.push_back(std::move(r));
}

void RecordingWebBackend::created(const std::shared_ptr<WebView>& view) {
    // Dropping expired entries here keeps the list from growing with every view ever made.
    std::erase_if(_views, [](const auto& w) { return w.expired(); });
    _views.push_back(view);
}

void RecordingWebBackend::load(WebView& view, const std::string& url) {
    // As the desktop: web addresses are shown by a browser, local pages nowhere.
    const std::string scheme = codec::asciiLower(url.substr(0, url.find(':')));
    // An address without a colon is taken whole as its scheme and so falls to the last branch.
    if (scheme == "http" || scheme == "https")
        view.setStandIn(_browserStarts ? WebView::StandIn::OpenedInBrowser : WebView::StandIn::BrowserFailed, url);
    else
        view.setStandIn(WebView::StandIn::None);
    record(Kind::Load, &view, url);
}

void RecordingWebBackend::reload(WebView& view) { record(Kind::Reload, &view, view.location()); }

void RecordingWebBackend::placed(WebView& view) { record(Kind::Place, &view, view.location()); }

void RecordingWebBackend::disposed(WebView& view) {
    // Also called from a view's destructor: only the address of the view is used here.
    _records.push_back(Record{Kind::Dispose, &view, {}, {}, false});
}

bool RecordingWebBackend::openInBrowser(const std::string& url) {
    // Recorded before the answer, so attempts that fail are listed too.
    record(Kind::Browser, nullptr, url);
    return _browserStarts;
}

bool RecordingWebBackend::navigate(WebView& view, const std::string& url) {
    // The view decides first; the record is made afterwards and holds the place and stage state
    // left by that decision.
    const bool went = view.requestNavigation(url);
    record(went ? Kind::Navigate : Kind::NavigateCancelled, &view, url);
    return went;
}

std::vector<RecordingWebBackend::Record> RecordingWebBackend::records(Kind kind) const {
    std::vector<Record> out;
    for (const auto& r : _records) {
        if (r.kind == kind) out.push_back(r);
    }
    return out;
}

std::vector<std::string> RecordingWebBackend::browserUrls() const {
    std::vector<std::string> out;
    for (const auto& r : _records) {
        if (r.kind == Kind::Browser) out.push_back(r.url);
    }
    return out;
}

std::vector<std::shared_ptr<WebView>> RecordingWebBackend::liveViews() const {
    std::vector<std::shared_ptr<WebView>> out;
    for (const auto& w : _views) {
        // A disposed view may still be held by someone, so a successful lock alone does not make
        // it live. The returned pointers keep the views alive while the caller holds them.
        if (auto v = w.lock(); v && !v->disposed()) out.push_back(std::move(v));
    }
    return out;
}

}  // namespace platform::web

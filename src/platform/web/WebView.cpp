/*
 * Keeps the state of each web view and passes its changes on to the backend it was created with.
 * create() also enters the view in a process-wide list of weak pointers, which anyCovers() and
 * shownNotices() search for views on the stage with a notice. Once a view is disposed, loading,
 * placing and navigating return without effect.
 */
#include "platform/web/WebView.h"

#include <stdexcept>
#include <vector>

#include "platform/web/SystemBrowser.h"

namespace platform::web {

namespace {
std::vector<std::weak_ptr<WebView>>& liveViews() {
    // Never destroyed: views dropped during exit still look themselves up here.
    static auto* views = new std::vector<std::weak_ptr<WebView>>;
    return *views;
}
}  // namespace

bool WebView::anyCovers(double x, double y) {
    auto& views = liveViews();
    std::erase_if(views, [](const std::weak_ptr<WebView>& w) { return w.expired(); });
    for (const auto& w : views) {
        auto v = w.lock();
        if (!v || v->_disposed || !v->_onStage || v->_standIn == StandIn::None) continue;
        const ViewRect& r = v->_viewPort;
        // The right and bottom edges are outside: a view at x 10 with width 5 covers 10 up to but
        // not including 15, so views side by side never both claim a point.
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
    }
    return false;
}

std::vector<WebView::Notice> WebView::shownNotices() {
    std::vector<Notice> notices;
    for (const auto& w : liveViews()) {
        auto v = w.lock();
        if (!v || v->_disposed || !v->_onStage || v->_standIn == StandIn::None) continue;
        notices.push_back(
            {v->_viewPort, v->_standInUrl, v->_standIn == StandIn::OpenedInBrowser, v->_noticeInJapanese});
    }
    return notices;
}

WebView::WebView(Private, std::shared_ptr<WebBackend> backend) : _backend(std::move(backend)) {
    if (!_backend) throw std::invalid_argument("web view without a backend");
}

WebView::~WebView() {
    // A view dropped without dispose() still lets its backend forget it.
    if (!_disposed) _backend->disposed(*this);
}

std::shared_ptr<WebView> WebView::create(std::shared_ptr<WebBackend> backend) {
    // The backend is told from here and not from the constructor, because created() takes a shared
    // pointer, which exists only once the object is complete.
    auto view = std::make_shared<WebView>(Private{}, std::move(backend));
    liveViews().push_back(view);
    view->_backend->created(view);
    return view;
}

void WebView::loadURL(const std::string& url) {
    if (_disposed) return;
    _location = url;
    _backend->load(*this, url);
}

void WebView::loadFile(const std::filesystem::path& file) { loadURL(fileUrl(file)); }

void WebView::reload() {
    if (_disposed || _location.empty()) return;
    _backend->reload(*this);
}

void WebView::setStandIn(StandIn standIn, const std::string& url) {
    if (_disposed) return;
    _standIn = standIn;
    _standInUrl = standIn == StandIn::None ? std::string() : url;
}

void WebView::setViewPort(const ViewRect& rect) {
    if (_disposed) return;
    _viewPort = rect;
    _backend->placed(*this);
}

void WebView::setOnStage(bool onStage) {
    if (_disposed || _onStage == onStage) return;
    _onStage = onStage;
    _backend->placed(*this);
}

void WebView::dispose() {
    if (_disposed) return;
    // Set before the backend is told, so that a call coming back into the view returns early and
    // the destructor does not report it a second time.
    _disposed = true;
    _onStage = false;
    removeEventListeners();
    _backend->disposed(*this);
}

bool WebView::requestNavigation(const std::string& url) {
    if (_disposed) return false;
    LocationChangeEvent event(url);
    // A listener may dispose the view while handling the event, hence the second look at the flag.
    // When refused, the location stays as it was.
    if (!dispatchEvent(event) || _disposed) return false;
    _location = url;
    return true;
}

}  // namespace platform::web

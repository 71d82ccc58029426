/*
 * Keeps a dimming cover with a text box on the native stage for each web view that reports a
 * notice. update() compares the reported list with _shown, the list it built last; when they
 * differ it removes all the old sprites and builds new ones, so nothing is patched in place.
 * build() lays a notice out from the view's rectangle. The stage is held weakly, and once it is
 * gone nothing is built.
 */
#include "platform/app/WebViewNotices.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/NativeStage.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextField.h"
#include "platform/canvas/TextFormat.h"
#include "platform/canvas/TextLayout.h"

namespace platform::app {

namespace {

// The rectangle counts too: build() works out sizes and positions from it once, so a moved or
// resized view needs a new notice.
bool sameNotice(const web::WebView::Notice& a, const web::WebView::Notice& b) {
    return a.rect == b.rect && a.url == b.url && a.opened == b.opened && a.japanese == b.japanese;
}

std::shared_ptr<canvas::TextField> line(const std::string& text, const std::string& font, double size,
                                        std::uint32_t color, bool bold, double width) {
    auto field = std::make_shared<canvas::TextField>();
    canvas::TextFormat format(font, size, color, bold);
    format.align = "center";
    field->setDefaultTextFormat(format);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->selectable = false;
    field->setMouseEnabled(false);
    field->setAutoSize(canvas::TextFieldAutoSize::LEFT);
    field->setText(text);
    // The field's width includes a gutter on both sides while the layout measures bare text, so
    // the gutters come off before the search and go back on after it.
    const double gutters = 2 * canvas::TextField::GUTTER;
    field->setWidth(WebViewNotices::balancedWidth(text, format, width - gutters) + gutters);
    return field;
}

}  // namespace

WebViewNotices::WebViewNotices(std::shared_ptr<canvas::NativeStage> stage) : _stage(std::move(stage)) {}

WebViewNotices::~WebViewNotices() { clear(); }

double WebViewNotices::balancedWidth(const std::string& text, const canvas::TextFormat& format, double width) {
    const auto lines = [&](double w) {
        return canvas::TextLayout(canvas::HtmlText::plain(text, format), format, w).numLines();
    };
    const int count = lines(width);
    // Bisection between half and full width: hi holds a width known to give no more than count
    // lines, lo moves up to widths that give more. For 260 pixels and two lines it tries 195 first
    // and stops after nine halvings, when the gap is at most half a pixel. hi is the result, as lo
    // may wrap into an extra line.
    double lo = width / 2, hi = width;
    while (count > 1 && hi - lo > 0.5) {
        const double mid = (lo + hi) / 2;
        (lines(mid) > count ? lo : hi) = mid;
    }
    return count > 1 ? hi : width;
}

std::string WebViewNotices::message(bool japanese, bool opened) {
    if (japanese)
        return opened ? "このページはウェブブラウザで開きました。"
                      : "ウェブブラウザを起動できなかったため、このページを開けませんでした。";
    return opened ? "This page opened in your web browser."
                  : "This page could not be opened: no web browser could be started.";
}

void WebViewNotices::update() {
    const auto notices = web::WebView::shownNotices();
    const bool same = notices.size() == _shown.size() &&
                      std::equal(notices.begin(), notices.end(), _shown.begin(),
                                 [](const auto& n, const Shown& s) { return sameNotice(n, s.notice); });
    if (same) return;
    clear();
    auto stage = _stage.lock();
    if (!stage) return;
    for (const auto& n : notices) {
        auto box = build(n);
        if (box) stage->addChild(box);
        // Recorded even when box is null: without the entry the two lists would differ in size and
        // each update() would rebuild everything.
        _shown.push_back({n, box});
    }
}

std::shared_ptr<canvas::Sprite> WebViewNotices::build(const web::WebView::Notice& n) const {
    if (n.rect.width < 8 || n.rect.height < 8) return nullptr;
    // Window pixels per unit of the 320-unit game view the rectangle spans.
    const double s = std::max(0.5, n.rect.width / 320);
    const double pad = 10 * s;
    // A view 640 wide gives s = 2, pad = 20, a box of min(600, 560) = 560 and 520 for the text;
    // one 80 wide is held at s = 0.5 and gives 70 and 60.
    const double width = std::min(n.rect.width - 2 * pad, 280 * s);
    const double inner = std::max(1.0, width - 2 * pad);
    const std::string font = n.japanese ? "_ゴシック" : "Verdana";
    auto head = line(message(n.japanese, n.opened), font, 13 * s, 0xFFFFFF, true, inner);
    auto address = line(n.url, "Verdana", 10 * s, 0xB8D4FF, false, inner);
    head->setX(pad + (inner - head->width()) / 2);
    head->setY(pad);
    address->setX(pad + (inner - address->width()) / 2);
    address->setY(pad + head->height() + 6 * s);
    const double height = std::min(n.rect.height, address->y() + address->height() + pad);

    auto box = std::make_shared<canvas::Sprite>();
    box->setMouseEnabled(false);
    box->setMouseChildren(false);
    auto& g = box->graphics();
    g.lineStyle(1, 0x808080, 1);
    g.beginFill(0x202020, 0.88);
    g.drawRoundRect(0, 0, width, height, 12 * s);
    g.endFill();
    box->addChild(head);
    box->addChild(address);
    box->setX(std::round((n.rect.width - width) / 2));
    box->setY(std::round((n.rect.height - height) / 2));

    // The view keeps the touches on its whole rectangle, as the page would: what lies under it
    // is dimmed, so that nothing there looks as if it could be tapped.
    auto cover = std::make_shared<canvas::Sprite>();
    cover->setMouseEnabled(false);
    cover->setMouseChildren(false);
    auto& dim = cover->graphics();
    dim.beginFill(0x000000, kDimAlpha);
    dim.drawRect(0, 0, n.rect.width, n.rect.height);
    dim.endFill();
    // The box must be the cover's first child: boxes() finds it at index 0.
    cover->addChild(box);
    cover->setX(n.rect.x);
    cover->setY(n.rect.y);
    return cover;
}

std::vector<web::ViewRect> WebViewNotices::boxes() const {
    std::vector<web::ViewRect> out;
    for (const auto& s : _shown) {
        if (!s.box || s.box->numChildren() == 0) continue;
        const auto box = s.box->getChildAt(0);
        // The box's position is relative to its cover, so the two are added.
        out.push_back({s.box->x() + box->x(), s.box->y() + box->y(), box->width(), box->height()});
    }
    return out;
}

void WebViewNotices::clear() {
    for (auto& s : _shown)
        if (auto parent = s.box ? s.box->parent() : nullptr) parent->removeChild(s.box);
    _shown.clear();
}

}  // namespace platform::app

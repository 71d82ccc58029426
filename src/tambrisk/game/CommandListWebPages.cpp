/*
 * Places web pages over the game: a band of icon links built from a local page, and plain web
 * views for other screens. createIconBanner works out the band from the screen, and
 * createIconBannerY writes the page from iconBannerHtml to a temporary file, loads it and sends
 * its links to the system browser. deleteIconBanner ends the band. createWebView turns margins
 * into a rectangle and createWebViewRect opens a view there, as the ranking page does.
 */
#include "tambrisk/game/CommandList.h"

#include <algorithm>
#include <cmath>

#include "platform/system/Device.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/system/Settings.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/GpuLayer.h"
#include "platform/web/LocationChangeEvent.h"
#include "platform/web/SystemBrowser.h"
#include "platform/web/WebView.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/general/AdManager.h"

namespace tambrisk::game {

namespace codec = platform::codec;
namespace scene = platform::scene;
using platform::core::Event;

// Empty when no band is open, so callers can tell that apart from a band of zero size.
std::optional<platform::web::ViewRect> CommandList::webViewRect() const {
    if (!_iconView) return std::nullopt;
    return _iconView->viewPort();
}

// y is the bottom edge of the band in a 320 by 480 layout, or 480 by 320 in landscape, and the
// band is 90 units high. On a 640 by 960 screen the scale is 2, so y 480 gives a top of 960 - 180
// = 780 and a height of 180.
void CommandList::createIconBanner(double y) {
    const auto& r = GameScreen::screenRect;
    const double w = r.getWidth();
    const double h = r.getHeight();
    const bool portrait = w < h;
    const double fx = std::max(1.0, w / (portrait ? 320 : 480));
    const double fy = std::max(1.0, h / (portrait ? 480 : 320));
    // The smaller factor keeps the band in proportion, and neither factor goes below 1, so small
    // screens are not scaled down.
    const double s = std::min(fx, fy);
    createIconBannerY({static_cast<double>(r.left), r.top + y * s - 90 * s, w, 90 * s}, false);
}

void CommandList::createIconBannerY(const platform::web::ViewRect& rect, bool halfBanner) {
    const double w = std::trunc(rect.width);
    const double h = std::trunc(rect.height);
    // The whole number of times the layout is enlarged is not required: z may be fractional, but
    // it is at least 1. At 320 dots per inch and z 2 the density becomes 160.
    const double z = std::max(1.0, std::min(w / 320, h / 90));
    _iconView = platform::web::WebView::create();
    _iconView->setViewPort(rect);
    _iconView->setOnStage(true);
    const int density = codec::toInt32(std::trunc(platform::system::Device::screenDPI() / z));
    int pageWidth = 320;
    // A band wider than 320 to 90 gets a wider page instead of empty sides. For 800 by 180 the
    // ratios are 2.5 and 2, so the width is 320 * 1.25 = 400. The height test comes first to avoid
    // dividing by zero.
    if (rect.height > 0 && rect.width / 320 > rect.height / 90) {
        pageWidth = codec::toInt32(std::trunc(320 * (rect.width / 320) / (rect.height / 90)));
    }
    std::filesystem::path dir = platform::system::Paths::tmpDir();
    // On Android the page goes into a folder named after the application, below the temporary
    // directory.
    if (std::string(general::AdManager::BUILD_TARGET) == "android") dir /= platform::system::Device::applicationId();
    const auto file = dir / "gmcm.html";
    try {
        platform::system::Files::makeDirs(dir);
        platform::system::Files::writeText(file, iconBannerHtml(halfBanner, density, pageWidth));
    } catch (const platform::system::FileError&) {
        // A page that cannot be written leaves the band empty; what the caller shows goes on.
        return;
    }
    _iconView->loadFile(file);
    // Kept so the listener can tell the page's own address from a link.
    _iconPageUrl = _iconView->location();
    std::weak_ptr<CommandList> self = weak_from_this();
    _iconNavToken = _iconView->addEventListener(
        platform::web::LocationChangeEvent::LOCATION_CHANGING, [self](Event& e) {
            auto* change = dynamic_cast<platform::web::LocationChangeEvent*>(&e);
            auto list = self.lock();
            if (!change || !list) return;
            // Links of the page leave the band for the system browser; the page's own loads stay.
            if (change->location.rfind("http", 0) == 0 && change->location != list->_iconPageUrl) {
                e.preventDefault();
                platform::web::openInBrowser(change->location);
            }
        });
}

// Does nothing when no band is open, so it can be called repeatedly. After a failed page write the
// view still exists and is disposed here.
void CommandList::deleteIconBanner() {
    if (!_iconView) return;
    _iconView->removeEventListener(_iconNavToken);
    _iconNavToken = platform::core::NO_LISTENER;
    _iconView->dispose();
    _iconView.reset();
}

// Builds the whole page as text. density is used for the Android viewport and pageWidth on other
// platforms, for both viewport and body.
std::string CommandList::iconBannerHtml(bool halfBanner, int density, int pageWidth) {
    const bool android = std::string(general::AdManager::BUILD_TARGET) == "android";
    // Settings go into attributes escaped and into the script path encoded.
    const std::string host = codec::Xml::escape(platform::system::Settings::current().get("iconad_host"));
    // Android uses the application id as the script folder. Elsewhere it is the store id with a
    // prefix, so 123 becomes id123.
    const std::string scriptDir = android ? codec::encodeURIComponent(platform::system::Device::applicationId())
                                          : "id" + codec::encodeURIComponent(
                                                       platform::system::Settings::current().get("app_store_id"));
    std::string html = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\" />\n";
    html += android
                ? "<meta name=\"viewport\" content=\"target-densitydpi=" + std::to_string(density) + "\" />\n"
                : "<meta name=\"viewport\" content=\"width=" + std::to_string(pageWidth) + ",maximum-scale=10\" />\n";
    if (halfBanner) {
        // The host is joined directly to the file name, so the setting has to bring its own
        // trailing separator.
        html += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + host + "mbget-sb.css\" />\n";
    } else {
        html +=
            "<style type=\"text/css\">\n"
            "div.Astrskfncstx.base { text-align: center; margin: 0; }\n"
            "div.Astrskfncstx.base * { margin: 0; }\n"
            "div.Astrskfncstx_loading { min-height: 75px; background: url(" +
            host +
            "loading.gif) no-repeat center center; }\n"
            "div.Astrskfncstx .iconView { font: 600 11px sans-serif; white-space: nowrap; text-overflow: ellipsis; "
            "margin-left: 4px; width: 73px; height: 75px; overflow: hidden; display: inline-block; "
            "text-align: center; vertical-align: bottom; text-shadow: 0 1px 3px rgba(0, 0, 0, 0.8); "
            "-moz-text-shadow: 2px 1px 3px rgba(0, 0, 0, 0.8); }\n"
            "div.Astrskfncstx .iconView:first-child { margin: 0; }\n"
            "div.Astrskfncstx img { padding: 0; margin-top: 1px; width: 57px; height: 57px; border-radius: 10px; "
            "-webkit-border-radius: 10px; box-shadow: 0 1px 3px rgba(0, 0, 0, 0.8); }\n"
            "div.Astrskfncstx .end { clear: both; }\n"
            "</style>\n";
        html += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + host + "mbget.css\" />\n";
    }
    html += "<script type=\"text/javascript\">var Astrskfncstx_targetName = \"_self\";</script>\n</head>\n";
    html += android ? "<body style=\"margin: auto; padding: 0; background-color: #000;\">\n"
                    : "<body style=\"width: " + std::to_string(pageWidth) +
                          "px; text-align: center; margin: 0; padding: 0; background-color: #000;\">\n";
    // The wrapper is opened and closed under the same condition; change both tests together or the
    // tags no longer match.
    if (!halfBanner) html += "<div style=\"text-align: center; padding-top: 10px;\">\n";
    // The ampersand is written as an entity because the address stands in an HTML attribute; the
    // browser requests it as a plain one.
    html += "<script type=\"text/javascript\" src=\"" + host + scriptDir +
            "/mab.js?size=73x75&amp;acCount=4\"><!-- --></script>\n";
    if (!halfBanner) html += "</div>\n";
    html += "</body>\n</html>\n";
    return html;
}

// The four values are margins from the viewport's edges, not a rectangle. Without a scale each
// axis uses its own factor from a 320 by 480 layout, so on a 640 by 960 screen a bottom margin of
// 50 takes 100 pixels. A given scale applies to both axes.
CommandList::WebViewRecord CommandList::createWebView(double left, double top, double right, double bottom,
                                                      std::optional<double> scale) {
    const double deviceWidth = GameScreen::screenRect.getWidth();
    const double deviceHeight = GameScreen::screenRect.getHeight();
    const double sx = scale ? *scale : std::max(1.0, deviceWidth / 320);
    const double sy = scale ? *scale : std::max(1.0, deviceHeight / 480);
    scene::Rectangle view;
    if (GameScreen::renderer) view = GameScreen::renderer->viewPort();
    // Margins are rounded before they are subtracted, so the position and the size use the same
    // whole numbers.
    const double l = std::round(left * sx);
    const double t = std::round(top * sy);
    const double r = std::round(right * sx);
    const double b = std::round(bottom * sy);
    return createWebViewRect({view.x + l, view.y + t, view.width - l - r, view.height - t - b});
}

// Fills in the view and its dpi and loads nothing; the caller adds listeners, loads an address and
// disposes the view.
CommandList::WebViewRecord CommandList::createWebViewRect(const platform::web::ViewRect& rect) {
    WebViewRecord record;
    record.webView = platform::web::WebView::create();
    record.webView->setViewPort(rect);
    record.webView->setOnStage(true);
    record.webView->setNoticeInJapanese(GameScreen::lang != "en");
    // The shorter side is used so that rotating the screen leaves the dpi unchanged. A short side
    // of 620 gives a factor of 2, turning 320 dots per inch into 160, while sides under 310 keep
    // the device's value.
    const double shortSide = std::min(GameScreen::screenRect.getWidth(), GameScreen::screenRect.getHeight());
    record.dpi = platform::system::Device::screenDPI() / std::max(1.0, shortSide / 310);
    return record;
}

}  // namespace tambrisk::game

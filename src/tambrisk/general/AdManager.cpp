/*
 * Keeps one advertising band on the device's screen, drawn either by the native banner or by a web
 * view that loads a local HTML page. The constructor's choice shows later only as _nativeBanner
 * being set or null. rebuildAd() does the placing: it reads the position name and the size for the
 * current orientation, works out a rectangle, then shows the banner or writes and loads a page.
 * resetAdSize() has to run before it, as the band measures 0 by 0 until then. The sizes are
 * static, so they outlive a manager until shutdown() puts them back.
 */
#include "tambrisk/general/AdManager.h"

#include <algorithm>
#include <cmath>

#include "platform/system/Device.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/system/Settings.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "platform/core/Timer.h"
#include "platform/web/AdBanner.h"
#include "platform/web/LocationChangeEvent.h"
#include "platform/web/SystemBrowser.h"
#include "platform/web/WebView.h"
#include "tambrisk/game/GameScreen.h"

namespace tambrisk::general {

using platform::system::Settings;

// The sizes start out as applyDefaults() sets them.
std::optional<AdManager::Point> AdManager::portraitSize;
std::optional<AdManager::Point> AdManager::landscapeSize;
std::optional<AdManager::Point> AdManager::bottomSize;
AdManager::Point AdManager::screenSize;
AdManager::Point AdManager::screenOrigin;
// Objects at namespace scope in one source file are initialised in the order they are written, so
// this one stands after the five that applyDefaults() assigns. The comma expression runs the
// function and yields true.
const bool AdManager::_defaultsApplied = (applyDefaults(), true);

namespace {
// Made at the first call, so it is ready however early curManager() is used. It comes back by
// reference because curManager() fills it and shutdown() empties it.
std::shared_ptr<AdManager>& slot() {
    static std::shared_ptr<AdManager> manager;
    return manager;
}

// The std::string is needed for comparing text; two bare char pointers would compare addresses.
bool isAndroid() { return std::string(AdManager::BUILD_TARGET) == "android"; }

// Settings go into the pages as HTML attribute text, URL query values or script strings.
std::string attr(const std::string& s) { return platform::codec::Xml::escape(s); }
// Percent-encoding comes first and attr() is applied to the result by the caller, since a browser
// undoes the attribute escaping before it reads the URL.
std::string query(const std::string& key) { return platform::codec::encodeURIComponent(Settings::current().get(key)); }
std::string scriptString(const std::string& key) {
    // A JSON-style string literal, safe inside a script element.
    std::string out = "\"";
    // The bytes are taken as unsigned: as signed chars, UTF-8 bytes from 0x80 up would be negative
    // and fall into the control character branch. They pass through unchanged, matching the
    // charset the page declares.
    for (unsigned char c : Settings::current().get(key)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '<') {
            // A "</script>" inside a setting would otherwise end the script element in the middle
            // of the string.
            out += "\\u003c";
        } else if (c < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The head argument lands inside the style element, so it must be CSS rather than tags. An empty
// viewport leaves the meta element out.
std::string page(const std::string& viewport, const std::string& bodyStyle, const std::string& head,
                 const std::string& body) {
    std::string html = "<!doctype html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    if (!viewport.empty()) html += "<meta name=\"viewport\" content=\"" + viewport + "\">\n";
    html += "<style>\nbody { " + bodyStyle + " }\n" + head + "</style>\n</head>\n<body>\n" + body +
            "</body>\n</html>\n";
    return html;
}

// unitKey names a setting, not the unit itself; scriptString() looks it up. The second script
// tests for fluctAd because the first may have failed to load.
std::string fluctBody(const std::string& unitKey) {
    return "<script type=\"text/javascript\" src=\"" + attr(Settings::current().get("fluct_script_url")) +
           "?G=" + attr(query("fluct_group_id")) +
           "&amp;guid=ON\"></script>\n"
           "<script type=\"text/javascript\">\n"
           "if (typeof(fluctAd) !== \"undefined\") { fluctAd.showAd(" +
           scriptString(unitKey) +
           "); }\n"
           "</script>\n";
}

// The :empty rule draws the blinking "Loading..." picture only while the div has no children, so
// it goes away by itself once a script puts icons in.
const char* kIconStyle =
    "#iconad { margin: 0 auto; padding: 0; text-align: center; }\n"
    "#iconad .cell { display: inline-block; width: 80px; height: 75px; font: 600 11px sans-serif; color: #fff;"
    " text-shadow: 0 1px 3px rgba(0, 0, 0, 0.8); white-space: nowrap; overflow: hidden; text-overflow: ellipsis;"
    " text-align: center; vertical-align: bottom; }\n"
    "#iconad a { color: #fff; text-decoration: none; }\n"
    "#iconad img { width: 57px; height: 57px; padding: 0 1px 1px 1px; }\n"
    "#iconad:empty { min-height: 75px; background: url(\"data:image/svg+xml;charset=utf-8,"
    "%3Csvg xmlns='http://www.w3.org/2000/svg' width='120' height='24'%3E%3Ctext x='60' y='19' font-size='20'"
    " font-family='sans-serif' fill='%23444' text-anchor='middle'%3ELoading...%3C/text%3E%3C/svg%3E\")"
    " no-repeat center; animation: blink 1s linear infinite; }\n"
    "@keyframes blink { from { opacity: 1; } to { opacity: 0; } }\n";
}  // namespace

std::shared_ptr<AdManager> AdManager::curManager() {
    if (!slot()) {
        slot() = std::make_shared<AdManager>();
        slot()->initializeAd();
    }
    return slot();
}

void AdManager::applyDefaults() {
    portraitSize.reset();
    landscapeSize.reset();
    bottomSize.reset();
    screenSize = {320, 480};
    screenOrigin = {0, 0};
}

// The timer's listener holds a bare pointer to the manager, so it is stopped before the slot lets
// go. Someone may still hold the old manager through curManager(); it then lives on without timer
// or band.
void AdManager::shutdown() {
    if (slot()) {
        slot()->setAutoReloading(false);
        slot()->removeAd();
    }
    slot().reset();
    applyDefaults();
}

AdManager::AdManager() {
    if (game::GameScreen::lang == "en") {
        _nativeBanner = platform::web::AdBanner::instance();
        // The interstitial notice is heard and ignored, as the banner is all this game shows.
        _nativeBanner->addEventListener(platform::web::AdBanner::INTERSTITIAL_RECEIVED, [](platform::core::Event&) {});
    }
}

// After shutdown() both pointers are normally null already; this serves a manager that goes some
// other way.
AdManager::~AdManager() {
    if (_reloadTimer) _reloadTimer->stop();
    if (_webView) _webView->dispose();
}

void AdManager::initializeAd() {
    if (_nativeBanner)
        _nativeBanner->setUnitKey(Settings::current().get(isAndroid() ? "ad_unit_android" : "ad_unit_ios"));
}

std::string AdManager::curAdPos() const { return game::GameScreen::isPortrait ? adPosPortrait : adPosLandscape; }

// A size that was never set counts as 0 by 0.
AdManager::Point AdManager::curAdSize() const {
    const auto& size = game::GameScreen::isPortrait ? portraitSize : landscapeSize;
    return size.value_or(Point{});
}

void AdManager::resetAdSize() {
    bottomSize = Point{320, 88};
    if (std::string(BUILD_TARGET) == "emulator") {
        portraitSize = Point{0, 0};
        landscapeSize = Point{0, 0};
        return;
    }
    adType = CMTYPE_320x50;
    // The band grows in whole steps of 320 by 50: a screen 750 wide gives n = 2 and a band of 640
    // by 100. Below 320 wide n is 0 and the band has no size.
    const double n = std::floor(screenSize.x / 320);
    portraitSize = Point{320 * n, 50 * n};
    landscapeSize = Point{0, 0};
}

AdManager::Point AdManager::fullScreen() const {
    // The device's screen as the shell laid it on the native stage (the whole stage on a phone).
    return screenSize;
}

// An early return leaves the band as it was: hiding through adVisible or a "float" position
// without a point changes nothing on the screen. Only an empty position name takes the band away.
void AdManager::rebuildAd() {
    if (!adVisible) return;
    const std::string pos = curAdPos();
    if (pos.empty()) {
        removeAd();
        return;
    }
    const auto& floatPos = game::GameScreen::isPortrait ? adFloatPosPortrait : adFloatPosLandscape;
    if (pos == "float" && !floatPos) return;

    const Point size = curAdSize();
    const Point full = fullScreen();
    Rect r{0, 0, size.x, size.y};
    if (pos == "float") {
        // A negative x asks for centring: a band 320 wide on a screen 640 wide starts at 160. The
        // y is used as given.
        r.x = floatPos->x < 0 ? (screenSize.x - size.x) / 2 : floatPos->x;
        r.y = floatPos->y;
    } else if (pos == "bottom") {
        r.x = (full.x - size.x) / 2;
        r.y = full.y - size.y;
    } else if (pos == "right" && !game::GameScreen::isPortrait) {
        // Only landscape has a right edge position, with y staying 0. In portrait "right" falls
        // through to the top centre, as "top" and unknown names do.
        r.x = full.x - size.x;
    } else {
        r.x = (full.x - size.x) / 2;
    }
    // Up to here the rectangle is relative to the device's screen. The origin is added last, so
    // _adRect and the calls below work in stage coordinates.
    r.x += screenOrigin.x;
    r.y += screenOrigin.y;
    _adRect = r;

    if (_nativeBanner) {
        using Size = platform::web::AdBanner::Size;
        // Outside Android the wide banner needs height too: a band of 640 by 100 is wide on
        // Android but not elsewhere, as 100 is below 120.
        const bool wide = isAndroid() ? r.width >= 468 : (r.width >= 468 && r.height >= 120);
        const Size bannerSize = wide ? Size::IabBanner : Size::Banner;
        if (r.x == 0 && r.y == 0) {
            _nativeBanner->showAdTopCenter(bannerSize, full.x);
        } else if (isAndroid()) {
            _nativeBanner->showAdAt(bannerSize, platform::codec::toInt32(r.x), platform::codec::toInt32(r.y));
        } else {
            _nativeBanner->showAdAt(bannerSize, platform::codec::toInt32(r.x / 2), platform::codec::toInt32(r.y / 2));
        }
        return;
    }

    // An existing view is reused and only moved. Its view port is set first because createAdHtml()
    // takes the page size from it.
    auto view = createWebView();
    view->setViewPort({r.x, r.y, r.width, r.height});
    std::vector<std::string> candidates;
    const bool en = game::GameScreen::lang == "en";
    if (isAndroid()) {
        if (adType == CMTYPE_728x90)
            candidates = {"fluct_android", "appbank_android_tablet", "appbank_android"};
        else if (adType == CMTYPE_320x50)
            candidates = {"fluct_android", "appbank_android"};
        else
            candidates = {"asta"};
    } else if (adType == CMTYPE_ICON_PORTRAIT) {
        candidates = {"asta"};
    } else if (en) {
        candidates = adType == CMTYPE_728x90
                         ? std::vector<std::string>{"fluct_ios_tablet", "appbank_ios_tablet", "appbank_ios"}
                         : std::vector<std::string>{"fluct_ios", "appbank_ios"};
    } else {
        candidates = adType == CMTYPE_728x90 ? std::vector<std::string>{"appbank_ios_tablet", "appbank_ios"}
                                             : std::vector<std::string>{"appbank_ios"};
    }
    // The names stand in order of preference, and the first one that getAdHtml() has a page for is
    // written.
    for (const auto& name : candidates) {
        if (getAdHtml(name, Point{r.width, r.height}).empty()) continue;
        _adFile = createAdHtml(name);
        break;
    }
    // createAdHtml() can return a path although writing failed, hence the look for the file. A
    // page already lying at that path is then loaded.
    if (_adFile && platform::system::Files::exists(*_adFile)) view->loadFile(*_adFile);
}

// The file is named after the page, so a rebuild with the same page overwrites it. An unknown name
// gives no path.
std::optional<std::filesystem::path> AdManager::createAdHtml(const std::string& name) {
    const Point size = _webView ? Point{_webView->viewPort().width, _webView->viewPort().height} : Point{};
    const std::string html = getAdHtml(name, size);
    if (html.empty()) return std::nullopt;
    try {
        std::filesystem::path dir = platform::system::Paths::tmpDir();
        if (isAndroid()) dir /= platform::system::Device::applicationId();
        platform::system::Files::makeDirs(dir);
        const auto file = dir / (name + ".html");
        platform::system::Files::writeText(file, html);
        return file;
    } catch (const std::exception&) {
        // A page that cannot be written leaves the band empty; the game goes on.
        try {
            // The path is built anew because the first one went with its try block. Asking for the
            // directory may itself throw, and then there is no path at all.
            std::filesystem::path dir = platform::system::Paths::tmpDir();
            if (isAndroid()) dir /= platform::system::Device::applicationId();
            return dir / (name + ".html");
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
}

std::string AdManager::getAdHtml(const std::string& name, const Point& /*size*/) const {
    const std::string boxStyle = "width: 320px; text-align: center; margin: 0; padding: 0; background-color: #000;";
    if (name == "fluct_android") {
        // The floor of 1 covers a portrait size that is unset or narrower than 320. A band 640
        // wide gives k = 2, so a 320 DPI screen asks for a density of 160.
        const double k = std::max(1.0, portraitSize.value_or(Point{}).x / 320);
        const double d = std::clamp(platform::system::Device::screenDPI() / k, 70.0, 400.0);
        // The integer matters, as std::to_string of a double would write "160.000000".
        return page("target-densitydpi=" + std::to_string(platform::codec::toInt32(d)),
                    "margin: 0 auto; padding: 0; background-color: #000;", "", fluctBody("fluct_unit_android"));
    }
    // Matching a part of the name lets the tablet and plain variants share one page; the appbank
    // and asta tests below work likewise.
    if (name.find("fluct_ios") != std::string::npos)
        return page("width=320,maximum-scale=10", boxStyle, "", fluctBody("fluct_unit_ios"));
    // Scripts run in document order, so nend_params is set by the time the loaded script runs.
    if (name.find("appbank") != std::string::npos) {
        const std::string body =
            "<script type=\"text/javascript\">\n"
            "var nend_params = {\"media\":" +
            scriptString("nend_media_id") + ",\"site\":" + scriptString("nend_site_id") +
            ",\"spot\":" + scriptString("nend_spot_id") +
            ",\"type\":1,\"oriented\":2};\n</script>\n"
            "<script type=\"text/javascript\" src=\"" +
            attr(Settings::current().get("nend_script_url")) + "\"></script>\n";
        return page("width=320,maximum-scale=10", boxStyle, "", body);
    }
    // The host setting is joined directly to "iconad.js", so it must end with its own slash.
    if (name.find("asta") != std::string::npos) {
        const std::string body =
            "<div id=\"iconad\"></div>\n"
            "<script type=\"text/javascript\">\nvar astrsk_link_target = \"_self\";\n</script>\n"
            "<script type=\"text/javascript\" src=\"" +
            attr(Settings::current().get("iconad_host")) +
            "iconad.js?app=" + attr(platform::codec::encodeURIComponent(platform::system::Device::applicationId())) +
            "&amp;size=73x75&amp;acCount=10\"></script>\n";
        return page("", "width: 100%; text-align: center; margin: 0; padding: 0; background-color: #000;", kIconStyle,
                    body);
    }
    return "";
}

// Loads the written page again from its file, whereas onTimer() reloads whatever location the view
// is at.
void AdManager::reload() {
    if (_webView && _adFile && platform::system::Files::exists(*_adFile)) _webView->loadFile(*_adFile);
}

void AdManager::setAutoReloading(bool on) {
    // Without this return, switching on twice would replace a running timer, and switching off
    // twice would call stop() on null.
    if (on == autoReloading()) return;
    if (on) {
        _reloadTimer = platform::core::Timer::create(RELOAD_INTERVAL_MS, 0);
        // The manager stops its timer before it goes, so the timer never outlives it.
        _reloadTimer->addEventListener(platform::core::Timer::TIMER, [this](platform::core::Event&) { onTimer(); });
        _reloadTimer->start();
    } else {
        _reloadTimer->stop();
        _reloadTimer.reset();
    }
}

void AdManager::onTimer() {
    // An empty location means that nothing has been loaded yet.
    if (_webView && !_webView->location().empty()) _webView->reload();
}

std::shared_ptr<platform::web::WebView> AdManager::createWebView() {
    if (!_webView) {
        _webView = platform::web::WebView::create();
        _webView->setOnStage(true);
        // The listener is added once for each view, and its token is kept so that removeWebView()
        // can take it off.
        _webViewListener = _webView->addEventListener(platform::web::LocationChangeEvent::LOCATION_CHANGING,
                                                      [this](platform::core::Event& e) { onWebViewLocationChange(e); });
    }
    return _webView;
}

void AdManager::onWebViewLocationChange(platform::core::Event& e) {
    auto* change = dynamic_cast<platform::web::LocationChangeEvent*>(&e);
    if (!change) return;
    const std::string& url = change->location;
    // rfind with position 0 tests only the start of the string, so http and https addresses go on
    // to the browser while file pages and other schemes load in the view.
    if (url.rfind("http", 0) != 0) return;
    if (_adFile && url == platform::web::fileUrl(*_adFile)) return;
    // Cancelling the change keeps the ad page in the band while the link opens outside.
    e.preventDefault();
    platform::web::openInBrowser(url);
}

// _adFile stays set, but reload() does nothing until rebuildAd() has made a view again.
void AdManager::removeAd() {
    removeWebView();
    if (_nativeBanner) _nativeBanner->hideAd();
}

void AdManager::removeWebView() {
    if (!_webView) return;
    // The listener goes before dispose(), so that tearing down the view cannot call back into the
    // manager.
    _webView->removeEventListener(_webViewListener);
    _webViewListener = platform::core::NO_LISTENER;
    _webView->dispose();
    _webView.reset();
}

}  // namespace tambrisk::general

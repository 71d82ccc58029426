#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/EventDispatcher.h"

namespace platform::core {
class Timer;
}
namespace platform::web {
class AdBanner;
class WebView;
}  // namespace platform::web

namespace tambrisk::general {

// The advertising band beside the game view: the native banner when the game starts in English,
// else a web view showing an ad page written to a local file. It also owns the banner sizes that
// the application's screen geometry reads.
class AdManager {
public:
    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };

    static constexpr std::int32_t CMTYPE_320x50 = 0;
    static constexpr std::int32_t CMTYPE_728x90 = 1;
    static constexpr std::int32_t CMTYPE_ICON_PORTRAIT = 2;

    // The build target ("android", "iOS" or "emulator"); this build is "android".
    static constexpr const char* BUILD_TARGET = "android";
    static constexpr double RELOAD_INTERVAL_MS = 60000;

    // The one manager, made at its first use: it picks its kind of banner by the language then.
    static std::shared_ptr<AdManager> curManager();
    static std::optional<Point> portraitSize;
    static std::optional<Point> landscapeSize;
    static std::optional<Point> bottomSize;
    static Point screenSize;
    // Where the device's screen lies on the native stage: a window of another shape shows it
    // centred, and the banner is placed on it.
    static Point screenOrigin;

    std::int32_t adType = CMTYPE_320x50;
    std::string adPosPortrait = "top";
    std::string adPosLandscape = "right";
    std::optional<Point> adFloatPosPortrait;
    std::optional<Point> adFloatPosLandscape;
    bool adVisible = true;
    Point scale{1, 1};

    [[nodiscard]] std::string curAdPos() const;
    [[nodiscard]] Point curAdSize() const;

    void initializeAd();
    void resetAdSize();
    void rebuildAd();
    void reload();
    [[nodiscard]] bool autoReloading() const { return _reloadTimer != nullptr; }
    void setAutoReloading(bool on);
    std::shared_ptr<platform::web::WebView> createWebView();
    void removeAd();
    void removeWebView();
    // The page's HTML for a page name, "" for a name no page has.
    [[nodiscard]] std::string getAdHtml(const std::string& name, const Point& size) const;

    [[nodiscard]] const std::shared_ptr<platform::web::WebView>& webView() const { return _webView; }
    [[nodiscard]] const std::shared_ptr<platform::web::AdBanner>& nativeBanner() const { return _nativeBanner; }
    [[nodiscard]] const std::optional<std::filesystem::path>& adFile() const { return _adFile; }
    // The banner's rectangle as rebuildAd placed it last.
    struct Rect {
        double x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };
    [[nodiscard]] const Rect& adRect() const { return _adRect; }

    // Drops the manager, its timer stopped and its band removed, so that the next use makes a new
    // one, and puts the sizes back (GameScreen::shutdown, in its order, and tests).
    static void shutdown();

    AdManager();
    ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

private:
    // The sizes as before any code ran (the definitions start out so).
    static void applyDefaults();
    static const bool _defaultsApplied;

    std::optional<std::filesystem::path> createAdHtml(const std::string& name);
    void onWebViewLocationChange(platform::core::Event& e);
    void onTimer();
    [[nodiscard]] Point fullScreen() const;

    std::shared_ptr<platform::core::Timer> _reloadTimer;
    std::shared_ptr<platform::web::AdBanner> _nativeBanner;
    std::shared_ptr<platform::web::WebView> _webView;
    platform::core::ListenerToken _webViewListener = platform::core::NO_LISTENER;
    std::optional<std::filesystem::path> _adFile;
    Rect _adRect;
};

}  // namespace tambrisk::general

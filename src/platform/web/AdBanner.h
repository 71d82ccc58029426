#pragma once

#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/web/ViewRect.h"

namespace platform::web {

// Stand-in for the native ad-banner extension: one instance that keeps the ad-unit key, the
// size and the place the game asks for and whether a banner is shown. It draws nothing and
// receives no ads, so its two events are never sent.
class AdBanner : public core::EventDispatcher {
public:
    static constexpr const char* INTERSTITIAL_RECEIVED = "interstitialReceived";
    static constexpr const char* BANNER_RECEIVED = "bannerReceived";

    // The network's standard banner and its wider IAB banner.
    enum class Size { Banner, IabBanner };
    static constexpr double widthOf(Size s) { return s == Size::Banner ? 320 : 468; }
    static constexpr double heightOf(Size s) { return s == Size::Banner ? 50 : 60; }

    static std::shared_ptr<AdBanner> instance();

    void setUnitKey(const std::string& key) { _unitKey = key; }
    [[nodiscard]] const std::string& unitKey() const { return _unitKey; }

    // A banner centred at the top of a screen screenWidth pixels wide.
    void showAdTopCenter(Size size, double screenWidth);
    // A banner with its top-left corner at (x, y) in pixels.
    void showAdAt(Size size, int x, int y);
    void hideAd() { _visible = false; }

    [[nodiscard]] bool visible() const { return _visible; }
    [[nodiscard]] Size size() const { return _size; }
    [[nodiscard]] bool centredAtTop() const { return _centred; }
    // Where the banner lies (also while hidden: where it last lay).
    [[nodiscard]] const ViewRect& rect() const { return _rect; }
    [[nodiscard]] int showCount() const { return _shows; }

    AdBanner() = default;

private:
    std::string _unitKey;
    Size _size = Size::Banner;
    bool _centred = false;
    bool _visible = false;
    ViewRect _rect;
    int _shows = 0;
};

}  // namespace platform::web

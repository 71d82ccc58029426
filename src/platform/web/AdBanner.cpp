/*
 * Keeps the state of one shared banner; each show call replaces the last size and place and raises
 * the count, even when a banner is already visible.
 */
#include "platform/web/AdBanner.h"

namespace platform::web {

std::shared_ptr<AdBanner> AdBanner::instance() {
    static auto banner = std::make_shared<AdBanner>();
    return banner;
}

void AdBanner::showAdTopCenter(Size size, double screenWidth) {
    _size = size;
    _centred = true;
    _visible = true;
    // A 320 wide banner on a 1024 wide screen starts at x = 352; on a screen narrower than the
    // banner x is negative.
    _rect = {(screenWidth - widthOf(size)) / 2, 0, widthOf(size), heightOf(size)};
    ++_shows;
}

void AdBanner::showAdAt(Size size, int x, int y) {
    _size = size;
    _centred = false;
    _visible = true;
    _rect = {static_cast<double>(x), static_cast<double>(y), widthOf(size), heightOf(size)};
    ++_shows;
}

}  // namespace platform::web

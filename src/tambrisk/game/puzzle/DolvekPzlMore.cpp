/*
 * Opens an external page inside the running game and takes it down again. A tap goes from
 * onMoreClick() through moreUrl() to createWebView(), which makes the native view, the band, the
 * Back button and the key listener in that order. The view's pointer doubles as the open flag, so
 * it is set first and release() tests it first. The Back button and the Back key both end in
 * closeMore(), while the destructor goes straight to release() and makes no sound.
 */
#include "tambrisk/game/puzzle/DolvekPzlMore.h"

#include "platform/system/Settings.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/codec/Codec.h"
#include "platform/web/LocationChangeEvent.h"
#include "platform/web/SystemBrowser.h"
#include "platform/web/WebView.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"
#include "tambrisk/general/AdManager.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game::puzzle {

namespace codec = platform::codec;
using platform::core::Event;

DolvekPzlMore::DolvekPzlMore(std::weak_ptr<ComDolvekPuzzle> owner) : _owner(std::move(owner)) {}

DolvekPzlMore::~DolvekPzlMore() { release(); }

std::string DolvekPzlMore::moreUrl() {
    // Both values fall back to a default: a build target other than "android" counts as "ios", and
    // a language other than "en" as "ja".
    const std::string os = std::string(general::AdManager::BUILD_TARGET) == "android" ? "android" : "ios";
    const std::string lang = GameScreen::lang == "en" ? "en" : "ja";
    // MORE_PATH has no leading slash, so the setting has to end with one. An iOS build in Japanese
    // gives the root followed by "smartphone/more.php?from=quorrimax&os=ios&lang=ja".
    return platform::system::Settings::current().get("site_url") + MORE_PATH +
           "?from=" + codec::encodeURIComponent(FROM) + "&os=" + codec::encodeURIComponent(os) +
           "&lang=" + codec::encodeURIComponent(lang);
}

void DolvekPzlMore::playClick() const {
    auto game = _owner.lock();
    if (auto list = game ? game->ownerList() : nullptr) list->playSound(list->soundClick, true);
}

void DolvekPzlMore::onMoreClick() {
    // Without a site there is no page to show.
    if (!isOpen() && !platform::system::Settings::current().get("site_url").empty()) createWebView(moreUrl());
    // Played whether or not a page was opened, so a tap while the page is up still clicks.
    playClick();
}

void DolvekPzlMore::createWebView(const std::string& url) {
    auto game = _owner.lock();
    auto list = game ? game->ownerList() : nullptr;
    if (!list) return;
    auto record = list->createWebView(0, 0, 0, BAND_HEIGHT);
    if (!record.webView) return;
    _webView = record.webView;
    // Set before loadURL(), because the location handler compares against it and would otherwise
    // send the page's own address to the browser.
    _webUrl = url;
    // The handlers hold this object weakly, since it owns the view and the button they are
    // attached to. A late event then finds nothing and does nothing.
    std::weak_ptr<DolvekPzlMore> weak = weak_from_this();
    _locationToken = _webView->addEventListener(platform::web::LocationChangeEvent::LOCATION_CHANGING,
                                                [weak](Event& e) {
                                                    if (auto more = weak.lock()) more->onWebViewLocationChange(e);
                                                });
    _webView->loadURL(url);

    const auto layer = GameScreen::scrBase;
    _webBG = std::make_shared<platform::scene::Quad>(GameScreen::scrWidth, BAND_HEIGHT, 0xFFFFFF);
    _webBG->setY(GameScreen::scrHeight - BAND_HEIGHT);
    if (layer) {
        layer->addChild(_webBG);
        layer->addStayTopControl(_webBG);
    }
    _webBack = std::make_shared<TambriskButton>(TambriskButtonDisplayState::TAMBTN_STYLE_BACK);
    _webBack->setX((GameScreen::scrWidth - _webBack->width()) / 2);
    // 40 units above the bottom edge, so the button starts 2 units below the top of the 42-unit
    // band.
    _webBack->setY(GameScreen::scrHeight - 40);
    _webBack->addEventListener(platform::canvas::MouseEvent::CLICK, [weak](Event&) {
        if (auto more = weak.lock()) more->onMoreBackClick();
    });
    if (layer) {
        layer->addChild(_webBack);
        layer->addStayTopControl(_webBack);
    }
    _backKey.listen([weak] {
        if (auto more = weak.lock()) more->onMoreKeyDown();
    });
}

void DolvekPzlMore::onWebViewLocationChange(Event& e) {
    auto* change = dynamic_cast<platform::web::LocationChangeEvent*>(&e);
    if (!change) return;
    // A prefix test that matches "https" as well. Addresses such as "about:blank" stay in the
    // view, and so does the exact page address; the same page with another query counts as a link
    // and leaves.
    if (change->location.rfind("http", 0) != 0 || change->location == _webUrl) return;
    // Links of the page (and redirections away from it) leave the game for the browser.
    e.preventDefault();
    platform::web::openInBrowser(change->location);
}

void DolvekPzlMore::onMoreBackClick() { closeMore(); }

void DolvekPzlMore::onMoreKeyDown() { closeMore(); }

void DolvekPzlMore::closeMore() {
    if (!isOpen()) return;
    playClick();
    release();
}

void DolvekPzlMore::release() {
    // The pointer checks below let this also take down a page whose construction stopped halfway.
    if (!_webView) return;
    _webView->removeEventListener(_locationToken);
    _locationToken = platform::core::NO_LISTENER;
    _webView->dispose();
    _webView.reset();
    const auto layer = GameScreen::scrBase;
    if (_webBack) {
        _webBack->removeEventListener(platform::canvas::MouseEvent::CLICK, platform::core::NO_LISTENER);
        if (layer) {
            layer->deleteStayTopControl(_webBack);
            layer->removeChild(_webBack);
        }
        _webBack->finalize();
        _webBack.reset();
    }
    if (_webBG) {
        // Taken off the layer's stay-top list before the object itself is deleted.
        if (layer) layer->deleteStayTopControl(_webBG);
        general::CGUtil::deleteRendererObject(_webBG);
        _webBG.reset();
    }
    _backKey.stop();
}

}  // namespace tambrisk::game::puzzle

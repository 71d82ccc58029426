/*
 * Shows the ranking web page over the game, with an optional strip at the bottom that holds a back
 * button. createHiscore builds the strip, opens the page and stores one closing action; the
 * button, the device's back key and a navigation made by the page each lead to that action. A
 * resize runs layoutHiscore, which divides the screen between page and strip again. removeHiscore
 * takes down what createHiscore built, and the menu's own closing action reaches it through
 * onHiscoreBackClick.
 */
#include "tambrisk/game/CommandList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/Quad.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Sprite.h"
#include "platform/web/LocationChangeEvent.h"
#include "platform/web/WebView.h"
#include "tambrisk/game/Command.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace codec = platform::codec;
namespace scene = platform::scene;
using platform::core::Event;
using Style = TambriskButtonDisplayState;

namespace {

// The fourth placeholder follows the third without a separator, so its text must be empty or begin
// with an ampersand.
constexpr const char* HISCORE_URL = "{0}gamerank.php?game={1}&aut=tambrisk_jimu&lang=en&mobile&mobileid={2}{3}";

}  // namespace

// The members hold a single page, so an open one has to go through removeHiscore before this is
// called again.
void CommandList::createHiscore(std::function<void()> backAction, bool withBackButton, bool closeByPage) {
    auto& base = layer();
    _hiscoreBase = std::make_shared<scene::Sprite>();
    base.addChild(_hiscoreBase);
    base.addStayTopControl(_hiscoreBase);
    _hiscoreAction = std::move(backAction);
    std::weak_ptr<CommandList> self = weak_from_this();
    double barHeight = 0;
    if (withBackButton) {
        // The button is centred on a parent that is still empty here, which is why its x is set
        // again from the screen width below. Its y of 0 is relative to the strip, and the strip
        // itself is moved to the bottom.
        _hiscoreBack = createImageButton(
            Style::TAMBTN_STYLE_BACK, 0,
            [self](Event&) {
                if (auto list = self.lock(); list && list->_hiscoreAction) {
                    // Runs a copy, because the action may end in removeHiscore, which clears the
                    // member while the call is still in progress.
                    auto action = list->_hiscoreAction;
                    action();
                }
            },
            _hiscoreBase, false, titleBtnScale);
        _hiscoreBack->setX((GameScreen::scrWidth - _hiscoreBack->width()) / 2);
        barHeight = _hiscoreBack->height();
        _hiscoreBase->setY(GameScreen::scrHeight - barHeight);
    }
    // The strip is measured in stage units but the web view in pixels. With a viewport 960 high
    // and a stage of 480 the factor is 2, so a button 40 units high reserves 80 pixels.
    double pixelsPerUnit = 1;
    if (GameScreen::renderer && GameScreen::renderer->stage()->stageHeight() > 0) {
        pixelsPerUnit = GameScreen::renderer->viewPort().height / GameScreen::renderer->stage()->stageHeight();
    }
    // The scale of 1.0 keeps createWebView from enlarging a margin that is already in pixels.
    auto record = createWebView(0, 0, 0, barHeight * pixelsPerUnit, 1.0);
    _hiscoreView = record.webView;
    if (closeByPage) {
        // The page closes itself by navigating to an address with the marker below. That load is
        // cancelled and the closing action runs instead.
        _hiscoreNavToken = _hiscoreView->addEventListener(
            platform::web::LocationChangeEvent::LOCATION_CHANGING, [self](Event& e) {
                auto* change = dynamic_cast<platform::web::LocationChangeEvent*>(&e);
                auto list = self.lock();
                if (!change || !list || change->location.find("?closewin") == std::string::npos) return;
                e.preventDefault();
                if (auto action = list->_hiscoreAction) action();
            });
    }
    std::vector<std::string> extras;
    if (record.dpi != 0) extras.push_back("dpi=" + codec::numberToString(record.dpi));
    if (record.vwidth) extras.push_back("vwidth=" + codec::numberToString(*record.vwidth));
    if (closeByPage) extras.emplace_back("close=1");
    std::string extra;
    // Each item brings its own ampersand, giving for example "&dpi=160&close=1", or nothing when
    // there are no extras.
    for (const auto& item : extras) extra += "&" + item;
    // The stored id came from a service reply: encoded, it cannot add parameters of its own.
    _hiscoreView->loadURL(
        codec::formatText(HISCORE_URL, {GameSetting::serverURL, codec::numberToString(GameSetting::HISCOREID),
                                        codec::encodeURIComponent(GameScreen::mobileid), extra}));
    if (withBackButton) {
        // The band is added after the button, so index 0 is needed to put it behind. The lower
        // limit of 1 keeps its height above zero.
        _hiscoreBand = std::make_shared<scene::Quad>(GameScreen::scrWidth, std::max(1.0, barHeight), 0xFFFFFF);
        _hiscoreBase->addChildAt(_hiscoreBand, 0);
    }
    if (auto stage = GameScreen::nativeStage()) {
        _hiscoreKeyToken = stage->EventDispatcher::addEventListener(platform::canvas::KeyboardEvent::KEY_DOWN,
                                                                    [self](Event& e) {
                                                                        if (auto list = self.lock())
                                                                            list->onHiscoreKey(e);
                                                                    });
    }
    if (GameScreen::renderer) {
        _hiscoreResizeToken = GameScreen::renderer->stage()->addEventListener(scene::SceneEvent::RESIZE,
                                                                              [self](Event&) {
                                                                                  if (auto list = self.lock())
                                                                                      list->layoutHiscore();
                                                                              });
    }
    // Told last, when the view, strip and listeners are in place.
    if (commandInHiscore) commandInHiscore->beginHiscore();
}

void CommandList::onHiscoreKey(Event& e) {
    auto* key = dynamic_cast<platform::canvas::KeyboardEvent*>(&e);
    // Without a stored action the key press is left alone for other listeners.
    if (!key || key->keyCode != platform::system::KEY_BACK || !_hiscoreAction) return;
    e.preventDefault();
    // Keeps later listeners on the stage from acting on the same key press.
    e.stopImmediatePropagation();
    auto action = _hiscoreAction;
    action();
}

// Repeats the arithmetic of createHiscore with the current sizes. It does nothing while no page is
// open.
void CommandList::layoutHiscore() {
    if (!_hiscoreView) return;
    const double barHeight = _hiscoreBack ? _hiscoreBack->height() : 0;
    scene::Rectangle view;
    double pixelsPerUnit = 1;
    if (GameScreen::renderer) {
        view = GameScreen::renderer->viewPort();
        const double units = GameScreen::renderer->stage()->stageHeight();
        if (units > 0) pixelsPerUnit = view.height / units;
    }
    // Without a back button the page gets the full viewport. With a factor of 1.5, a 40 unit
    // button and a viewport 720 high, the page is 660 high.
    _hiscoreView->setViewPort({view.x, view.y, view.width, view.height - std::round(barHeight * pixelsPerUnit)});
    if (_hiscoreBack && _hiscoreBase) {
        _hiscoreBase->setY(GameScreen::scrHeight - barHeight);
        _hiscoreBack->setX((GameScreen::scrWidth - _hiscoreBack->width()) / 2);
        if (_hiscoreBand) _hiscoreBand->setWidth(GameScreen::scrWidth);
        if (auto base = GameScreen::scrBase) base->addChild(_hiscoreBase);  // to the top
    }
}

void CommandList::onHiscoreBackClick() {
    playSound(soundClick, true);
    removeHiscore();
    setMenuButtonVisibles(true);
    // The flag is set only when onHiscoreClick hid a running title, so a page opened in another
    // state does not start the title on its return.
    if (commandInTitle && _titleSuspended) {
        commandInTitle->showTitle();
        titleBegan = true;
        _titleSuspended = false;
    }
}

void CommandList::removeHiscore() {
    // The strip's sprite marks an open page, so a second call returns here.
    if (!_hiscoreBase) return;
    if (commandInHiscore) commandInHiscore->endHiscore();
    if (_hiscoreView) {
        _hiscoreView->dispose();
        _hiscoreView.reset();
    }
    deleteBigButton(_hiscoreBack);
    _hiscoreBack.reset();
    // Also releases whatever the caller's closure holds. A trigger that fires after this finds no
    // action to run.
    _hiscoreAction = nullptr;
    if (_hiscoreBand) {
        general::CGUtil::deleteRendererObject(_hiscoreBand);
        _hiscoreBand.reset();
    }
    // The layer may already be gone; the sprite is then still disposed below.
    if (auto base = GameScreen::scrBase) {
        base->deleteStayTopControl(_hiscoreBase);
        base->removeChild(_hiscoreBase);
    }
    _hiscoreBase->dispose();
    _hiscoreBase.reset();
    if (auto stage = GameScreen::nativeStage()) stage->EventDispatcher::removeEventListener(_hiscoreKeyToken);
    if (GameScreen::renderer) GameScreen::renderer->stage()->removeEventListener(_hiscoreResizeToken);
    // The navigation token is just reset, since its listener belonged to the view disposed above.
    _hiscoreKeyToken = _hiscoreResizeToken = _hiscoreNavToken = platform::core::NO_LISTENER;
}

}  // namespace tambrisk::game

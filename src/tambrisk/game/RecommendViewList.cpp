/*
 * Lays out recommendation tiles in a grid under a caption and shows the whole at once. The panel
 * starts transparent; addItem counts each tile in and the tile's LOADED counts it out, and at zero
 * the grid is laid out, faded in and announced. A stage resize moves the panel as a whole, and a
 * click is traced from its target up to a tile. close fades out and disposes at the end of the
 * fade, while dispose alone takes the panel down at once.
 */
#include "tambrisk/game/RecommendViewList.h"

#include <algorithm>

#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/canvas/TextField.h"
#include "platform/codec/Numbers.h"
#include "platform/net/HttpClient.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/web/SystemBrowser.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/RecommendView.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/room/RoomViewer.h"

namespace tambrisk::game {

namespace canvas = platform::canvas;
namespace tween = platform::tween;
using platform::core::Event;
using platform::core::NO_LISTENER;

namespace {
const tween::Property<canvas::DisplayObject> ALPHA(&canvas::DisplayObject::alpha, &canvas::DisplayObject::setAlpha);
// The design height the panel's top margin scales with.
constexpr double DESIGN_HEIGHT = 478;
constexpr double TOP_MARGIN = 16;
}  // namespace

std::shared_ptr<RecommendViewList> RecommendViewList::create() {
    // The constructor is private, so make_shared cannot reach it, and start needs
    // shared_from_this, which works once a shared pointer owns the list.
    std::shared_ptr<RecommendViewList> list(new RecommendViewList());
    list->start();
    return list;
}

RecommendViewList::~RecommendViewList() {
    if (auto stage = _stage.lock()) stage->removeEventListener(_resizeToken);
}

void RecommendViewList::start() {
    setAlpha(0);
    _caption = RecommendView::makeLabel(16,
                                        GameScreen::lang == "en" ? "Play More Games!" : "こちらのゲームもおすすめ！");
    addChild(_caption);

    std::weak_ptr<RecommendViewList> weak = std::static_pointer_cast<RecommendViewList>(shared_from_this());
    _clickToken = addEventListener(canvas::MouseEvent::CLICK, [weak](Event& e) {
        if (auto me = weak.lock()) me->onClick(e);
    });
    if (auto stage = GameScreen::nativeStage()) {
        _stage = stage;
        _resizeToken = stage->addEventListener(canvas::NativeStage::RESIZE, [weak](Event&) {
            if (auto me = weak.lock()) me->onStageResize();
        });
    }
}

void RecommendViewList::sendNotice(const char* type) {
    auto keep = shared_from_this();
    TambriskEvent e(std::static_pointer_cast<RecommendViewList>(keep), type);
    dispatchEvent(e);
}

std::shared_ptr<RecommendView> RecommendViewList::addItem(int id, const std::string& title, const std::string& url,
                                                          const std::string& imageUrl) {
    auto view = std::make_shared<RecommendView>();
    std::weak_ptr<RecommendViewList> weak = std::static_pointer_cast<RecommendViewList>(shared_from_this());
    std::weak_ptr<RecommendView> weakView = view;
    std::vector<platform::core::ListenerToken> tokens;
    tokens.push_back(view->addEventListener(TambriskEvent::LOADED, [weak](Event&) {
        if (auto me = weak.lock()) me->onItemLoaded();
    }));
    tokens.push_back(view->addEventListener(canvas::MouseEvent::ROLL_OVER, [weakView](Event&) {
        if (auto v = weakView.lock()) v->setZoomed(true);
    }));
    tokens.push_back(view->addEventListener(canvas::MouseEvent::ROLL_OUT, [weakView](Event&) {
        if (auto v = weakView.lock()) v->setZoomed(false);
    }));
    // Counted before load, so that a LOADED could not find the count without this tile.
    ++_loadingCount;
    view->load(id, title, url, imageUrl);
    _items.push_back(view);
    _itemTokens.push_back(std::move(tokens));
    addChild(view);
    return view;
}

void RecommendViewList::onItemLoaded() {
    // Waits for the last open tile: with six added, the first five calls leave 5 to 1 and return,
    // the sixth goes on.
    if (--_loadingCount > 0) return;
    rebuild();
    if (_fade) _fade->stop();
    _fade = tween::TweenManager::main().start(
        tween::to(std::static_pointer_cast<RecommendViewList>(shared_from_this()), ALPHA, 1, FADE_SECONDS));
    sendNotice(TambriskEvent::LOADED);
}

void RecommendViewList::setCols(int value) {
    _cols = value;
    rebuild();
}

void RecommendViewList::setRows(int value) {
    _rows = value;
    rebuild();
}

void RecommendViewList::rebuild() {
    // No columns would divide by zero; such a grid is one column wide.
    const int cols = std::max(_cols, 1);
    const double captionH = _caption ? _caption->height() : 0;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const auto n = static_cast<int>(i);
        // Tile 4 in three columns falls in column 1, row 1: x = 80 + 208 = 288 and, under a
        // caption 20 high, y = 30 + 80 + 200 = 310. Positions are tile centres, hence the half
        // sizes.
        _items[i]->setX(ITEM_WIDTH / 2 + (n % cols) * (ITEM_WIDTH + _padding.x));
        _items[i]->setY(1.5 * captionH + ITEM_HEIGHT / 2 + (n / cols) * (ITEM_HEIGHT + _padding.y));
    }
    // Centres the caption over the grid: three columns make 3 * 160 + 2 * 48 = 576, so a caption
    // 200 wide starts at 188.
    if (_caption) _caption->setX((ITEM_WIDTH * cols + _padding.x * (cols - 1) - _caption->width()) / 2);
    place();
}

void RecommendViewList::place() {
    auto stage = _stage.lock();
    if (!stage) return;
    const double bar = GameScreen::scrBase ? GameScreen::scrBase->systemBarHeight() : 0;
    setX((stage->stageWidth() - width()) / 2);
    // The margin grows with the height left under the bar: 478 gives 16, 956 gives 32.
    setY(bar + platform::codec::toInt32(TOP_MARGIN * (stage->stageHeight() - bar) / DESIGN_HEIGHT));
}

void RecommendViewList::onStageResize() {
    place();
    sendNotice(TambriskEvent::SCRSIZE);
}

void RecommendViewList::onClick(Event& e) {
    if (auto stage = _stage.lock(); stage && stage->displayState() != canvas::StageDisplayState::NORMAL) {
        if (auto& room = GameScreen::roomViewer) {
            // An enlarged room goes back to normal size with the window; one scaled below 1 keeps
            // its scale.
            room->setScaleX(std::min(room->scaleX(), 1.0));
            room->setScaleY(std::min(room->scaleY(), 1.0));
        }
        stage->setDisplayState(canvas::StageDisplayState::NORMAL);
        if (GameScreen::scrBase && GameScreen::scrBase->systemBar) {
            // The stage was switched here and not by the button, so its mark is cleared by hand.
            const auto& buttons = GameScreen::scrBase->systemButtons;
            if (buttons.size() > static_cast<std::size_t>(ScrBase::SYSBTN_FULLSCR))
                buttons[ScrBase::SYSBTN_FULLSCR]->setChecked(false);
        }
    }
    std::shared_ptr<RecommendView> tile;
    // The target may be a child of a tile, such as its picture, so the search climbs the parents
    // until one of them is a tile or the root is passed.
    for (auto* o = dynamic_cast<canvas::DisplayObject*>(e.target()); o && !tile; o = o->parent().get()) {
        auto it = std::find_if(_items.begin(), _items.end(), [o](const auto& v) { return v.get() == o; });
        if (it != _items.end()) tile = *it;
    }
    if (!tile) return;
    // The address came from the service's reply: only web pages go to the browser.
    if (platform::net::HttpClient::isFetchableUrl(tile->url())) platform::web::openInBrowser(tile->url());
}

void RecommendViewList::close() {
    // A fade-in still running would work against the fade-out on the same alpha.
    if (_fade) _fade->stop();
    std::weak_ptr<RecommendViewList> weak = std::static_pointer_cast<RecommendViewList>(shared_from_this());
    _fade = tween::TweenManager::main().start(tween::to(weak, ALPHA, 0, FADE_SECONDS));
    _fade->onComplete([weak] {
        if (auto me = weak.lock()) me->dispose();
    });
    sendNotice(TambriskEvent::LOADED);
}

void RecommendViewList::dispose() {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        // The panel's listeners go first, so nothing the tile does while it is taken down reaches
        // the panel.
        for (auto token : _itemTokens[i]) _items[i]->removeEventListener(token);
        _items[i]->dispose();
        removeChild(_items[i]);
    }
    _items.clear();
    _itemTokens.clear();
    if (_caption) {
        removeChild(_caption);
        _caption.reset();
    }
    // Leaving the parent may release its reference, so the caller must hold one of its own until
    // dispose returns.
    if (auto p = parent()) p->removeChild(std::static_pointer_cast<canvas::DisplayObject>(shared_from_this()));
    if (auto stage = _stage.lock()) stage->removeEventListener(_resizeToken);
    _resizeToken = NO_LISTENER;
    _stage.reset();
}

}  // namespace tambrisk::game

/*
 * Supplies the title menu and the button helpers that the pause, options and ranking screens
 * share. The click handlers hide the menu and hand over to a command or page, and backTitle or the
 * page's closing action brings it back. Both button builders end in placeFlowButton, and
 * deleteBigButton is their counterpart. The title background is rebuilt from scratch as one
 * picture or a grid of tiles under a scaled base sprite. Handlers that outlive a call hold the
 * list weakly, so they do nothing once it is gone.
 */
#include "tambrisk/game/CommandList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/system/Settings.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/Sprite.h"
#include "platform/tween/TweenManager.h"
#include "platform/web/SystemBrowser.h"
#include "tambrisk/game/Command.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/general/CGUtil.h"
#include "tambrisk/FlipAnime.h"
#include "tambrisk/anime/AnimeBitmap.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/room/RoomViewer.h"

namespace tambrisk::game {

namespace codec = platform::codec;
namespace scene = platform::scene;
namespace tween = platform::tween;
using platform::canvas::MouseEvent;
using platform::core::Event;
using Style = TambriskButtonDisplayState;

namespace {

// One property object is built on first use and shared by the fades here, so the returned
// reference stays valid.
const tween::Property<scene::DisplayObject>& alphaProp() {
    static const tween::Property<scene::DisplayObject> p(&scene::DisplayObject::alpha, &scene::DisplayObject::setAlpha);
    return p;
}

}  // namespace

// Stacks the existing buttons in menu order, and an absent one leaves no gap. With a start of 200
// and a step of 50, start and shop without options sit at 200 and 250. A hidden button still takes
// its place.
void CommandList::resetTitleButtonPos() {
    double y = titleBtnY;
    for (const auto* button : {&btnStart, &btnOptions, &btnShop, &btnHiscore, &btnHelp, &btnMore}) {
        if (!*button) continue;
        (*button)->setX((GameScreen::scrWidth - (*button)->width()) / 2);
        (*button)->setY(y);
        y += titleBtnRange;
    }
}

void CommandList::linkPauseScreen() {
    // The hooks are static and can outlive this list, hence the weak pointer. Once the list is
    // gone, createButton yields null and the other two do nothing.
    std::weak_ptr<CommandList> self = weak_from_this();
    ScrBase::pauseLinks.createButton = [self](int style, double y, std::function<void()> onClick,
                                              const std::shared_ptr<scene::DisplayObjectContainer>& parent) {
        auto list = self.lock();
        if (!list) return std::shared_ptr<TambriskButton>();
        // Wraps the pause screen's action, which takes no argument, as a click handler. An empty
        // action gives a button that ignores clicks.
        return list->createImageButton(
            style, y,
            [onClick = std::move(onClick)](Event&) {
                if (onClick) onClick();
            },
            parent);
    };
    ScrBase::pauseLinks.deleteButton = [self](const std::shared_ptr<TambriskButton>& button) {
        if (auto list = self.lock()) list->deleteBigButton(button);
    };
    ScrBase::pauseLinks.terminateGame = [self] {
        if (auto list = self.lock()) list->terminateGame();
    };
}

void CommandList::onShopClick(Event& /*e*/) {
    playSound(soundClick, true);
    setMenuButtonVisibles(false);
    if (commandInTitle) commandInTitle->hideTitle(true);
    titleBegan = false;
    if (commandInShop) commandInShop->beginShop();
}

// The way back for screens that hid the menu and title as onShopClick does.
void CommandList::backTitle() {
    setMenuButtonVisibles(true);
    if (commandInTitle) commandInTitle->showTitle();
    titleBegan = true;
}

void CommandList::onHiscoreClick(Event& /*e*/) {
    playSound(soundClick, true);
    setMenuButtonVisibles(false);
    // Suspends the title only if it is running, and records that so onHiscoreBackClick knows
    // whether to show it again.
    if (commandInTitle && titleBegan) {
        commandInTitle->hideTitle(true);
        titleBegan = false;
        _titleSuspended = true;
    }
    std::weak_ptr<CommandList> self = weak_from_this();
    // The list stores this action in itself, so a strong pointer here would form a cycle and keep
    // the list alive.
    createHiscore([self] {
        if (auto list = self.lock()) list->onHiscoreBackClick();
    });
}

// Leaves the menu and title as they are, unlike the shop and ranking handlers.
void CommandList::onHelpClick(Event& /*e*/) {
    playSound(soundClick, true);
    if (commandInHelp) commandInHelp->beginHelp();
}

// Turns a member handler into a click action that can be stored in a button without owning the
// list.
CommandList::ClickAction CommandList::bound(void (CommandList::*handler)(Event&)) {
    std::weak_ptr<CommandList> self = weak_from_this();
    return [self, handler](Event& e) {
        if (auto list = self.lock()) ((*list).*handler)(e);
    };
}

// The scale is applied before placement because the centring uses the button's scaled width. While
// the layer is paused, a requested fade is skipped and the button appears at full strength.
std::shared_ptr<TambriskButton> CommandList::createImageButton(
    int style, double y, ClickAction onClick, const std::shared_ptr<scene::DisplayObjectContainer>& parent, bool fade,
    double scale) {
    auto& base = layer();
    auto button = std::make_shared<TambriskButton>(style);
    button->setScaleX(scale);
    button->setScaleY(scale);
    placeFlowButton(button, y, std::move(onClick), parent, fade && !base.paused());
    return button;
}

std::shared_ptr<TambriskButton> CommandList::createBigButton(
    const std::string& text, double y, ClickAction onClick,
    const std::shared_ptr<scene::DisplayObjectContainer>& parent, bool fade) {
    auto button = std::make_shared<TambriskButton>(Style::TAMBTN_STYLE_ROUND);
    button->setText(text);
    // Sized before placement for the same reason: placeFlowButton reads the width once.
    button->resize(160, 40, 20);
    placeFlowButton(button, y, std::move(onClick), parent, fade);
    return button;
}

// Common last step of both builders. y is relative to the parent if there is one, otherwise to the
// layer. An empty action registers no listener.
void CommandList::placeFlowButton(const std::shared_ptr<TambriskButton>& button, double y, ClickAction onClick,
                                  const std::shared_ptr<scene::DisplayObjectContainer>& parent, bool fade) {
    // Centred on its parent, or on the view and kept above the black level.
    const double width = parent ? parent->width() : GameScreen::scrWidth;
    button->setX((width - button->width()) / 2);
    button->setY(y);
    if (onClick) button->addEventListener(MouseEvent::CLICK, std::move(onClick));
    if (fade) {
        button->setAlpha(0);
        tween::TweenManager::main().start(tween::to(button, alphaProp(), 1, 0.6, tween::Ease::QuadIn));
    }
    // A button with a parent follows that parent's stacking; just the ones placed directly on the
    // layer are registered to stay on top.
    if (parent) {
        parent->addChild(button);
    } else {
        auto& base = layer();
        base.addChild(button);
        base.addStayTopControl(button);
    }
}

// Accepts null, so callers can pass optional buttons unchecked. The caller's own pointer is not
// cleared and has to be reset separately.
void CommandList::deleteBigButton(const std::shared_ptr<TambriskButton>& button, const ClickAction& /*onClick*/) {
    if (!button) return;
    // A button keeps one click action, so removing by type is exact.
    button->removeEventListener(MouseEvent::CLICK, platform::core::NO_LISTENER);
    if (auto base = GameScreen::scrBase) {
        base->deleteStayTopControl(button);
        // Detaches the button here only when it sits directly on the layer. The cast gives both
        // sides the same pointer type for the comparison.
        if (button->parent() == std::static_pointer_cast<scene::DisplayObjectContainer>(base)) {
            base->removeChild(button);
        }
    }
    button->finalize();
}

// Changes visibility alone, so listeners and positions survive until the menu is shown again.
void CommandList::setMenuButtonVisibles(bool visible) {
    for (const auto* button : {&btnStart, &btnOptions, &btnShop, &btnHiscore, &btnHelp, &btnMore}) {
        if (*button) (*button)->setVisible(visible);
    }
}

void CommandList::clearTitleInterface() {
    for (auto* button : {&btnStart, &btnOptions, &btnShop, &btnHiscore, &btnHelp}) {
        deleteBigButton(*button);
        button->reset();
    }
    btnMore.reset();
    if (commandInTitle) {
        commandInTitle->endTitle();
        titleBegan = false;
    }
    deleteBigButton(_langButton);
    _langButton.reset();
    deleteTambrisknet();
}

// Each pointer is emptied before its object is torn down, so a nested or repeated call finds
// nothing left to delete.
void CommandList::finalTitle() {
    clearTitleImages();
    if (textTitle) general::CGUtil::deleteRendererObject(std::exchange(textTitle, nullptr));
    if (auto anime = std::exchange(titleAnime, nullptr)) {
        anime->removeFromParent();
        anime->finalize();
    }
    if (titleBase) general::CGUtil::deleteRendererObject(std::exchange(titleBase, nullptr));
}

// Picks the smaller of the two ratios so the whole basic area fits below the system bar. If the
// stage is 2 times the basic width but 1.5 times its height, the result is 1.5. Without a stage it
// is 1.
double CommandList::getFitTitleScale() const {
    const auto stage = GameScreen::nativeStage();
    if (!stage) return 1;
    const double bar = GameScreen::scrBase ? GameScreen::scrBase->systemBarHeight() : 0;
    return std::min(stage->stageWidth() / static_cast<double>(SCR_BASIC_WIDTH),
                    (stage->stageHeight() - bar) / static_cast<double>(SCR_BASIC_HEIGHT));
}

// Centres the scaled basic area in the space under the system bar. With a bar of 20, a screen
// height of 520 and a scaled height of 460, y is 20 + 40 / 2 = 40.
void CommandList::placeTitleImageBase() {
    if (!bgBase) return;
    const double bar = GameScreen::scrBase ? GameScreen::scrBase->systemBarHeight() : 0;
    bgBase->setX((GameScreen::scrWidth - SCR_BASIC_WIDTH * bgBase->scaleX()) / 2);
    bgBase->setY(bar + (GameScreen::scrHeight - bar - SCR_BASIC_HEIGHT * bgBase->scaleY()) / 2);
}

// Adds the picture to bgImages, the list that createTitleImages plays and counts and that
// clearTitleImages empties.
std::shared_ptr<anime::AnimeBitmap> CommandList::createTitleImage(const std::shared_ptr<item::ItemBitmap>& item) {
    auto image = std::make_shared<anime::AnimeBitmap>();
    image->loadFrom(item);
    image->setScaleX(gameSetting.titleBGZoom);
    image->setScaleY(gameSetting.titleBGZoom);
    if (bgBase) bgBase->addChild(image);
    bgImages.push_back(image);
    return image;
}

void CommandList::clearTitleImages() {
    // Takes the list away before finalizing, so code reached from there sees no half-removed
    // pictures. The clear is needed because a moved-from vector has no guaranteed content.
    auto images = std::move(bgImages);
    bgImages.clear();
    for (auto& image : images) {
        image->removeFromParent();
        image->finalize();
    }
    if (auto base = std::exchange(bgBase, nullptr)) {
        base->removeFromParent();
        base->dispose();
    }
}

void CommandList::createTitleImages() {
    clearTitleImages();
    // Checked after the clearing, so choosing no picture also removes the previous one.
    if (!(gameSetting.titleBGImage > 0)) return;
    auto& base = layer();
    if (!bgBase) {
        bgBase = std::make_shared<platform::scene::Sprite>();
        bgBase->setTouchable(false);
        // Directly above the background colour, below everything else.
        const int below = base.bgColorShape ? base.getChildIndex(base.bgColorShape.get()) : -1;
        // With the colour shape at index 0 the base goes to 1. Without a shape the index is -1 and
        // the base goes to 0, the very bottom.
        base.addChildAt(bgBase, below + 1);
    }
    const double fit = getFitTitleScale();
    // The fit is applied to the base, so single pictures below can be placed in basic screen
    // coordinates.
    bgBase->setScaleX(fit);
    bgBase->setScaleY(fit);
    const auto item = GameScreen::roomViewer && GameScreen::roomViewer->itemBmps
                          ? GameScreen::roomViewer->itemBmps->findItem(codec::numberToString(gameSetting.titleBGImage))
                          : nullptr;
    if (!item) return;
    const double zoom = gameSetting.titleBGZoom;
    if (!gameSetting.titleBGTiled) {
        auto image = createTitleImage(item);
        // A character is anchored by its base point: the offsets move that point to the middle of
        // the basic width, at y 348.
        if (item->iconType == item::ItemBitmap::ICON_TYPE_CHARA) {
            image->setX(SCR_BASIC_WIDTH / 2.0);
            image->setY(100 + 278 - 30);
            image->offsetX = -item->charaBasePos.x;
            image->offsetY = -item->charaBasePos.y;
        } else {
            // Subtracts where the drawn area begins, so the visible part is centred. A client
            // rectangle starting at -10 with scale 2 shifts the picture 20 to the right.
            // Vertically, a picture 78 high goes to 100 + 200 / 2 = 200.
            image->setX((SCR_BASIC_WIDTH - image->width()) / 2 - image->clientRect().x * image->scaleX());
            image->setY(100 + (278 - image->height()) / 2);
        }
    } else {
        // The probe's size, once played, is the size of every tile.
        auto probe = std::make_shared<anime::AnimeBitmap>();
        probe->loadFrom(item);
        probe->setScaleX(zoom);
        probe->setScaleY(zoom);
        probe->play();
        const double w = std::floor(probe->width()), h = std::floor(probe->height());
        probe->stop();
        probe->finalize();
        const double bar = base.systemBarHeight();
        const double sw = GameScreen::scrWidth, sh = GameScreen::scrHeight;
        // A picture without size would never fill a row.
        if (w >= 1 && h >= 1) {
            // Starts one tile early so the overhang is equal at both ends. With no bar, a height
            // of 480 and tiles of 100, the remainder 80 gives 40 - 100 = -60; rows then run from
            // -60 to 540, 60 beyond each edge.
            for (double y = bar + std::fmod(sh - bar, h) / 2 - h; y < sh;) {
                double rowHeight = h;
                for (double x = std::fmod(sw, w) / 2 - w; x < sw;) {
                    // Caps the number of pictures. This break leaves just the row, so the same
                    // test after it ends the outer loop too.
                    if (static_cast<int>(bgImages.size()) >= MAX_TITLE_TILES) break;
                    auto tile = createTitleImage(item);
                    const auto rect = tile->clientRect();
                    tile->setX(x - rect.x * tile->scaleX());
                    tile->setY(y - rect.y * tile->scaleY());
                    // Advances by the tile's real width, and by at least 1, so the loop ends even
                    // if a tile measures zero.
                    x += std::max(1.0, tile->width());
                    // The last tile of a row decides how far down the next row starts.
                    rowHeight = tile->height();
                }
                if (static_cast<int>(bgImages.size()) >= MAX_TITLE_TILES) break;
                y += std::max(1.0, rowHeight);
            }
        }
    }
    // Started after the grid is complete, so the tiles begin their animation in one pass.
    for (auto& image : bgImages) image->play();
    placeTitleImageBase();
}

void CommandList::buildLanguageButton() {
    auto& base = layer();
    _langButton = std::make_shared<TambriskButton>(Style::TAMBTN_STYLE_GREY);
    // The label names the language to switch to, not the current one.
    _langButton->setText(GameScreen::lang == "en" ? "日本語" : "English");
    _langButton->resize(80, 20, 14);
    _langButton->setX(GameScreen::scrWidth - 10 - _langButton->width());
    _langButton->setY(base.systemBarHeight() + 10);
    std::weak_ptr<CommandList> self = weak_from_this();
    // The click just sets the step; whatever reads the step has to carry out the change.
    _langButton->addEventListener(MouseEvent::CLICK, [self](Event&) {
        if (auto list = self.lock()) list->step = STEP_CHANGELANG;
    });
    base.addChild(_langButton);
    base.addStayTopControl(_langButton);
}

// Keeps a single button: while one exists it is returned and the arguments are ignored. A position
// that is not a number selects the default near the bottom right corner.
std::shared_ptr<TambriskButton> CommandList::createTambrisknet(
    const std::shared_ptr<scene::DisplayObjectContainer>& parent, double x, double y, double fadeTime) {
    if (_tambrisknet) return _tambrisknet;
    auto button = std::make_shared<TambriskButton>(Style::TAMBTN_STYLE_TAMBRISKNET);
    button->addEventListener(MouseEvent::CLICK, [](Event&) {
        platform::web::openInBrowser(platform::system::Settings::current().get("site_url"));
    });
    button->setX(std::isnan(x) ? GameScreen::scrWidth - 10 - button->width() : x);
    button->setY(std::isnan(y) ? GameScreen::scrHeight - 20 - button->height() : y);
    // Made transparent before it joins the parent, so it cannot be drawn at full strength before a
    // fade.
    button->setAlpha(0);
    if (parent) parent->addChild(button);
    if (fadeTime > 0) {
        tween::TweenManager::main().start(tween::to(button, alphaProp(), 1, fadeTime));
    } else {
        button->setAlpha(1);
    }
    _tambrisknet = button;
    return button;
}

void CommandList::deleteTambrisknet(double fadeTime) {
    if (!_tambrisknet) return;
    // The member is emptied first, so a new button can be created while the old one is still
    // fading. The click listener also goes at once, so a fading button no longer opens the site.
    auto button = std::move(_tambrisknet);
    _tambrisknet.reset();
    button->removeEventListener(MouseEvent::CLICK, platform::core::NO_LISTENER);
    if (fadeTime > 0) {
        auto t = tween::TweenManager::main().create(tween::to(button, alphaProp(), 0, 0.5));
        // The completion handler owns the button until the fade has ended.
        t->onComplete([button] { button->finalize(); });
        t->play();
    } else {
        button->finalize();
    }
}

}  // namespace tambrisk::game

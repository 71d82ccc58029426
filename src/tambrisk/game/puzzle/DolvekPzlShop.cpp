/*
 * Builds a shop screen from the owner's character table and carries out choosing and buying on it.
 * open() calls build(), which makes one tile per table row, the balance and the Back button, then
 * puts them on the screen layer. A tap on a tile reaches onShopCharaClick(), which either changes
 * the owner's choice at once or goes through confirm() to onConfirmClosed(), where the purchase is
 * made. The owner holds the lasting state (choice, unlocked rows, coins) and is told to save after
 * each change. release() undoes a complete or a partly built shop, and _shopBase marks it as open.
 */
#include "tambrisk/game/puzzle/DolvekPzlShop.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "platform/codec/Numbers.h"
#include "platform/scene/SceneEvent.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/MapStringSprite.h"
#include "tambrisk/game/MessageDlg.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"
#include "tambrisk/game/puzzle/DolvekPzlShopChara.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game::puzzle {

namespace scene = platform::scene;
using general::CGUtil;
using platform::core::Event;

DolvekPzlShop::DolvekPzlShop(std::weak_ptr<ComDolvekPuzzle> owner) : _owner(std::move(owner)) {}

DolvekPzlShop::~DolvekPzlShop() { release(); }

void DolvekPzlShop::open() {
    auto game = _owner.lock();
    if (!game || isOpen()) return;
    try {
        build(*game);
    } catch (const std::exception&) {
        // A shop without its pictures cannot be used: the title comes back rather than a
        // screen with neither shop nor menu.
        release();
        if (auto list = game->ownerList()) list->backTitle();
        // The caller still gets the exception after the title is back, so it has to expect one
        // from here.
        throw;
    }
}

// Any missing picture throws. _shopBase is set before the first tile is made, so that release()
// can clear whatever was built, and the base joins the screen layer only after the last picture
// was found.
void DolvekPzlShop::build(ComDolvekPuzzle& game) {
    const auto atlas = game.textureAtlas();
    if (!atlas) throw std::runtime_error("no texture atlas");
    auto texture = [&atlas](const char* name) {
        auto t = atlas->getTexture(name);
        if (!t) throw std::runtime_error(std::string("no texture ") + name);
        return t;
    };
    const auto self = std::static_pointer_cast<ComDolvekPuzzle>(game.shared_from_this());
    std::weak_ptr<DolvekPzlShop> weak = weak_from_this();

    _shopBase = std::make_shared<scene::Sprite>();
    // Id and colour together name a row of the table, and the index is what the loop compares.
    const std::int32_t chosen = ComDolvekPuzzle::indexOfChara(game.charaItemId, game.charaItemColor);
    const auto& table = ComDolvekPuzzle::UsableCharacters;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& row = table[i];
        const auto index = static_cast<std::int32_t>(i);
        bool bought = false;
        // The owner's list holds table indices, not character ids, so reordering the table would
        // change what a player owns.
        for (const std::int32_t u : game.unlockCharacters) bought = bought || u == index;
        auto tile = std::make_shared<DolvekPzlShopChara>(self);
        tile->setChara(row.id, row.color, row.offsety);
        // Row 0 is open to everyone, whatever the list says; any other row needs its index in it.
        tile->setLocked(i != 0 && !bought);
        // After the lock, so that a locked row shows its price.
        tile->setPrice(platform::codec::toInt32(row.price));
        tile->setChecked(index == chosen);
        // The handler is stored in the tile's own dispatcher, so a strong pointer here would keep
        // the tile alive through itself.
        std::weak_ptr<DolvekPzlShopChara> weakTile = tile;
        tile->addEventListener(TambriskEvent::CLICK, [weak, weakTile](Event&) {
            auto shop = weak.lock();
            auto t = weakTile.lock();
            if (shop && t) shop->onShopCharaClick(t);
        });
        // Rows fill from left to right. Tile 4 is in column 1 of row 1, at x = 32 + 96 = 128 and y
        // = 50 + 96 = 146. The division has to stay an integer one.
        tile->setX(TILE_LEFT + static_cast<double>(i % COLUMNS) * TILE_PITCH);
        tile->setY(TILE_TOP + static_cast<double>(i / COLUMNS) * TILE_PITCH);
        _shopBase->addChild(tile);
        _shopCharas.push_back(tile);
    }

    _shopMoney = DolvekPzlShopChara::createDigits(atlas);
    // The balance is a double and is shown without its fraction: 120.7 reads "120".
    _shopMoney->setText(platform::codec::numberToString(std::trunc(game.coins())));
    // Right-aligned, so the text has to be set before the width is read. A count 40 wide starts at
    // 270, and the picture beside it at 248.
    _shopMoney->setX(MONEY_RIGHT - _shopMoney->width());
    _shopMoney->setY(MONEY_Y);
    _shopBase->addChild(_shopMoney);

    _shopPic = std::make_shared<scene::Image>(texture(TEXNAME_ICON_PIC));
    _shopPic->setTouchable(false);
    _shopPic->setX(_shopMoney->x() - 22);
    _shopPic->setY(10);
    _shopBase->addChild(_shopPic);

    _shopBack = std::make_shared<scene::Button>(texture(TEXNAME_SHOP_BACK));
    _shopBack->setX(6);
    _shopBack->setY(10);
    _shopBack->addEventListener(scene::SceneEvent::TRIGGERED, [weak](Event&) {
        if (auto shop = weak.lock()) shop->onShopBackClick();
    });
    _shopBase->addChild(_shopBack);

    if (auto layer = GameScreen::scrBase) {
        layer->addChild(_shopBase);
        layer->addStayTopControl(_shopBase);
    }
    // Each opening takes one more reference; the sound stays cached for the run.
    _soundThanks = GameSoundFactory::add(SOUND_THANKS);
    // Listening starts last, so a build that failed leaves no key handler behind.
    _backKey.listen([weak] {
        if (auto shop = weak.lock()) shop->onShopKeyDown();
    });
}

void DolvekPzlShop::playEffect(const std::shared_ptr<GameSound>& sound) const {
    if (!sound || !GameScreen::SE_ON) return;
    // Read at each play, so a volume changed since the last one takes effect.
    sound->setVolume(GameScreen::volume());
    sound->playEx(0, 0);
}

// An owned tile that is already chosen ignores the tap, and so does a locked one the balance
// cannot pay for. The balance may equal the price: with a price of 300, 300 coins bring up the
// question and 299 do nothing.
void DolvekPzlShop::onShopCharaClick(const std::shared_ptr<DolvekPzlShopChara>& tile) {
    auto game = _owner.lock();
    if (!game || !isOpen()) return;
    if (!tile->locked() && !tile->checked()) {
        if (auto list = game->ownerList()) list->playSound(list->soundClick, true);
        game->charaItemId = tile->charaId();
        game->charaItemColor = tile->color();
        // Runs over all tiles, which clears the old mark and sets the new one, so one tile at most
        // stays checked.
        for (const auto& t : _shopCharas) t->setChecked(t == tile);
        game->saveScoreFile();
    } else if (tile->locked() && game->coins() >= tile->price() && !_messageDlg) {
        confirm(tile);
    }
}

void DolvekPzlShop::confirm(const std::shared_ptr<DolvekPzlShopChara>& tile) {
    auto game = _owner.lock();
    if (!game) return;
    _shopBlock = std::make_shared<scene::Quad>(ComDolvekPuzzle::SCRSIZE_CX, ComDolvekPuzzle::SCRSIZE_CY, 0x000000);
    _shopBlock->setAlpha(0.5);
    // Added before the dialog, so that it dims the shop but lies beneath the question.
    _shopBase->addChild(_shopBlock);

    auto icon = std::make_shared<scene::Sprite>();
    struct Line {
        double x, y, w, h;
        std::uint32_t color;
    };
    // A sunken frame: dark above and left, light below and right.
    for (const Line& l : {Line{0, 0, 60, 1, 0x808080}, Line{0, 59, 60, 1, 0xFFFFFF}, Line{0, 1, 1, 58, 0x808080},
                          Line{59, 1, 1, 58, 0xFFFFFF}}) {
        auto q = std::make_shared<scene::Quad>(l.w, l.h, l.color);
        q->setX(l.x);
        q->setY(l.y);
        q->setAlpha(0.5);
        q->setTouchable(false);
        icon->addChild(q);
    }
    const auto atlas = game->textureAtlas();
    // Unlike in build(), a missing picture is no error here: the question appears with an empty
    // frame.
    if (auto t = atlas ? atlas->getTexture(DolvekPzlShopChara::charaTextureName(tile->charaId(), tile->color()))
                       : nullptr) {
        auto picture = std::make_shared<scene::Image>(t);
        picture->setTouchable(false);
        picture->setX(1);
        picture->setY(1);
        icon->addChild(picture);
    }

    _messageDlg = std::make_shared<MessageDlg>();
    _messageDlg->setFontSize(12);
    _messageDlg->icon = icon;
    _shopBase->addChild(_messageDlg);
    std::weak_ptr<DolvekPzlShop> weak = weak_from_this();
    std::weak_ptr<DolvekPzlShopChara> weakTile = tile;
    _dlgToken = _messageDlg->addEventListener(TambriskEvent::CLOSED, [weak, weakTile](Event& e) {
        auto shop = weak.lock();
        auto* closed = dynamic_cast<TambriskEvent*>(&e);
        if (!shop || !closed) return;
        // If the tile is gone by the time of the answer, a null pointer is passed on and nothing
        // is bought.
        shop->onConfirmClosed(weakTile.lock(), platform::codec::toInt32(closed->nValue));
    });
    const bool en = GameScreen::lang == "en";
    _messageDlg->show(en ? "Confirmation" : "確認",
                      en ? "Do you buy the character with game coins?" : "ゲームコインでこのキャラクターを買いますか？",
                      {MessageDlg::BTN_YES, MessageDlg::BTN_NO});
}

void DolvekPzlShop::onConfirmClosed(const std::shared_ptr<DolvekPzlShopChara>& tile, int button) {
    // Answered once: the listener goes first.
    if (_messageDlg) _messageDlg->removeEventListener(TambriskEvent::CLOSED, _dlgToken);
    _dlgToken = platform::core::NO_LISTENER;
    auto game = _owner.lock();
    // The lock is tested again so that a character already unlocked is not paid for twice. Buying
    // does not choose the character; that takes another tap on the tile.
    if (button == MessageDlg::BTN_YES && game && tile && tile->locked()) {
        game->unlockCharacters.push_back(ComDolvekPuzzle::indexOfChara(tile->charaId(), tile->color()));
        const std::int32_t price = tile->price();
        tile->setLocked(false);
        playEffect(_soundThanks);
        // With 500 coins and a price of 300, 200 remain.
        game->setCoins(game->coins() - price);
        // The count keeps its left edge until the next opening.
        if (_shopMoney) _shopMoney->setText(platform::codec::numberToString(std::trunc(game->coins())));
        // Saved once, after both the unlock and the payment are in place.
        game->saveScoreFile();
    }
    closeConfirm();
}

// Does nothing when no question is open, so the answer and release() can both call it. After an
// answer the token is already cleared, and the listener is not removed a second time.
void DolvekPzlShop::closeConfirm() {
    if (_messageDlg) {
        if (_dlgToken != platform::core::NO_LISTENER)
            _messageDlg->removeEventListener(TambriskEvent::CLOSED, _dlgToken);
        _dlgToken = platform::core::NO_LISTENER;
        _messageDlg->removeFromParent();
        _messageDlg->finalize();
        _messageDlg.reset();
    }
    if (_shopBlock) {
        CGUtil::deleteRendererObject(_shopBlock);
        _shopBlock.reset();
    }
}

void DolvekPzlShop::onShopBackClick() { close(); }

void DolvekPzlShop::onShopKeyDown() {
    // In the confirmation the key is No, as in every dialog; the next one leaves the shop.
    if (_messageDlg) {
        onConfirmClosed(nullptr, MessageDlg::BTN_NO);
        return;
    }
    close();
}

void DolvekPzlShop::close() {
    if (!isOpen()) return;
    auto game = _owner.lock();
    auto list = game ? game->ownerList() : nullptr;
    if (list) list->playSound(list->soundClick, true);
    release();
    // Comes after release(), so the shop already counts as closed when the title returns. The list
    // was fetched beforehand for the same call.
    if (list) list->backTitle();
}

void DolvekPzlShop::release() {
    if (!_shopBase) return;
    // This copy keeps the base alive while its children are taken off and until it is disposed.
    const auto base = _shopBase;
    for (const auto& tile : _shopCharas) {
        base->removeChild(tile);
        tile->finalize();
    }
    _shopCharas.clear();
    CGUtil::deleteRendererObject(_shopPic);
    _shopPic.reset();
    if (_shopMoney) _shopMoney->finalize();
    _shopMoney.reset();
    // The Back picture belongs to the atlas.
    CGUtil::deleteRendererObject(_shopBack, false);
    _shopBack.reset();
    // The dialog and the dimming quad are children of the base, so they have to go before it is
    // disposed.
    closeConfirm();
    if (auto layer = GameScreen::scrBase) {
        layer->deleteStayTopControl(base);
        layer->removeChild(base);
    }
    base->dispose();
    _shopBase.reset();
    _backKey.stop();
}

}  // namespace tambrisk::game::puzzle

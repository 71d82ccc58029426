#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Sprite.h"
#include "tambrisk/game/puzzle/DolvekPzlBackKey.h"

namespace tambrisk::game {
class GameSound;
class MapStringSprite;
class MessageDlg;
}  // namespace tambrisk::game

namespace tambrisk::game::puzzle {

class ComDolvekPuzzle;
class DolvekPzlShopChara;

// The character shop of the digging command, laid over the hidden title: twelve character tiles
// under a header with the coin balance and a Back button. A tap on an owned character chooses
// it; a tap on a locked character that the balance pays for asks and buys it. Closing hands back
// to the command list's title. Open from open() until close().
class DolvekPzlShop : public std::enable_shared_from_this<DolvekPzlShop> {
public:
    static constexpr const char* TEXNAME_SHOP_BACK = "ShopBack";
    static constexpr const char* TEXNAME_ICON_PIC = "IconPic";
    static constexpr const char* SOUND_THANKS = "sound/thanks.mp3";
    static constexpr int COLUMNS = 3;
    static constexpr double TILE_LEFT = 32;
    static constexpr double TILE_TOP = 50;
    static constexpr double TILE_PITCH = 96;
    static constexpr double MONEY_RIGHT = 310;
    static constexpr double MONEY_Y = 12;

    explicit DolvekPzlShop(std::weak_ptr<ComDolvekPuzzle> owner);
    ~DolvekPzlShop();
    DolvekPzlShop(const DolvekPzlShop&) = delete;
    DolvekPzlShop& operator=(const DolvekPzlShop&) = delete;

    // Builds and shows the shop (nothing when it is open). When its pictures cannot be made the
    // title comes back at once.
    void open();
    // Takes the shop down and returns to the title (nothing when it is closed).
    void close();
    [[nodiscard]] bool isOpen() const { return static_cast<bool>(_shopBase); }

    [[nodiscard]] const std::shared_ptr<platform::scene::Sprite>& shopBase() const { return _shopBase; }
    [[nodiscard]] const std::vector<std::shared_ptr<DolvekPzlShopChara>>& shopCharas() const { return _shopCharas; }
    [[nodiscard]] const std::shared_ptr<MapStringSprite>& shopMoney() const { return _shopMoney; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& shopPic() const { return _shopPic; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Button>& shopBack() const { return _shopBack; }
    [[nodiscard]] const std::shared_ptr<MessageDlg>& messageDlg() const { return _messageDlg; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Quad>& shopBlock() const { return _shopBlock; }
    [[nodiscard]] const std::shared_ptr<GameSound>& soundThanks() const { return _soundThanks; }

private:
    void build(ComDolvekPuzzle& game);
    void release();
    void onShopCharaClick(const std::shared_ptr<DolvekPzlShopChara>& tile);
    void confirm(const std::shared_ptr<DolvekPzlShopChara>& tile);
    void onConfirmClosed(const std::shared_ptr<DolvekPzlShopChara>& tile, int button);
    void closeConfirm();
    void onShopBackClick();
    void onShopKeyDown();
    void playEffect(const std::shared_ptr<GameSound>& sound) const;

    std::weak_ptr<ComDolvekPuzzle> _owner;
    std::shared_ptr<platform::scene::Sprite> _shopBase;
    std::vector<std::shared_ptr<DolvekPzlShopChara>> _shopCharas;
    std::shared_ptr<MapStringSprite> _shopMoney;
    std::shared_ptr<platform::scene::Image> _shopPic;
    std::shared_ptr<platform::scene::Button> _shopBack;
    std::shared_ptr<MessageDlg> _messageDlg;
    platform::core::ListenerToken _dlgToken = platform::core::NO_LISTENER;
    std::shared_ptr<platform::scene::Quad> _shopBlock;
    std::shared_ptr<GameSound> _soundThanks;
    DolvekPzlBackKey _backKey;
};

}  // namespace tambrisk::game::puzzle

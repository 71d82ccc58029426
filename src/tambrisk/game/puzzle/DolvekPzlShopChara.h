#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/TextureAtlas.h"

namespace tambrisk::game {
class MapStringSprite;
}

namespace tambrisk::game::puzzle {

class ComDolvekPuzzle;

// One character tile of the shop: its frame, the character's shop picture, and while the
// character is locked a lock mark with the price under the frame; a check mark while it is the
// chosen one. A touch that begins on the frame sends "tambrisk_click" (the tile as its object)
// through the tile's own dispatcher, at touch-down.
class DolvekPzlShopChara : public platform::scene::Sprite {
public:
    using Listener = platform::core::EventDispatcher::Listener;

    static constexpr const char* TEXNAME_SHOP_CHARA_FRAME = "ShopCharaFrame";
    static constexpr const char* TEXNAME_SHOP_CHARA_CHECK = "ShopCharaCheck";
    static constexpr const char* TEXNAME_SHOP_CHARA_LOCK = "ShopCharaLock";
    static constexpr const char* TEXNAME_SHOP_CHARA = "ShopChara";
    static constexpr const char* TEXNAME_METER = "Meter";
    static constexpr const char* METER_MAP = "0123456789M/X.";
    static constexpr int METER_CX = 10;
    static constexpr int METER_CY = 12;

    // The region of a character's shop picture.
    static std::string charaTextureName(double id, std::int32_t color);
    // A digit string of the shop on the atlas.
    static std::shared_ptr<MapStringSprite> createDigits(const std::shared_ptr<platform::scene::TextureAtlas>& atlas);

    // The pictures come from the owner's atlas (taken now).
    explicit DolvekPzlShopChara(const std::shared_ptr<ComDolvekPuzzle>& owner);
    ~DolvekPzlShopChara() override;
    DolvekPzlShopChara(const DolvekPzlShopChara&) = delete;
    DolvekPzlShopChara& operator=(const DolvekPzlShopChara&) = delete;

    virtual void finalize();
    [[nodiscard]] virtual double charaId() const { return _charaId; }
    [[nodiscard]] virtual std::int32_t color() const { return _color; }
    // The offset is not used: the picture is centred in the frame.
    virtual void setChara(double id, std::int32_t color, std::int32_t offset);
    [[nodiscard]] virtual bool locked() const { return static_cast<bool>(_lock); }
    virtual void setLocked(bool value);
    [[nodiscard]] virtual std::int32_t price() const { return _price; }
    virtual void setPrice(std::int32_t value);
    [[nodiscard]] virtual bool checked() const { return static_cast<bool>(_checked); }
    virtual void setChecked(bool value);

    // "tambrisk_click" goes to the tile's own dispatcher, every other type to the container.
    virtual platform::core::ListenerToken addEventListener(const std::string& type, Listener listener,
                                                           int priority = 0);
    virtual bool removeEventListener(const std::string& type, platform::core::ListenerToken token);

    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& frame() const { return _frame; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& charaImage() const { return _chara; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& lockImage() const { return _lock; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& checkImage() const { return _checked; }
    [[nodiscard]] const std::shared_ptr<MapStringSprite>& priceDigits() const { return _priceMap; }

private:
    void resetPrice();
    void onTouch(platform::core::Event& e);
    std::shared_ptr<platform::scene::Image> image(const std::string& name) const;

    std::weak_ptr<ComDolvekPuzzle> _owner;
    std::shared_ptr<platform::scene::TextureAtlas> _atlas;
    std::shared_ptr<platform::scene::Image> _frame;
    platform::core::ListenerToken _frameTouch = platform::core::NO_LISTENER;
    double _charaId = 0;
    std::int32_t _color = 0;
    std::shared_ptr<platform::scene::Image> _chara;
    std::shared_ptr<platform::scene::Image> _lock;
    std::int32_t _price = 0;
    std::shared_ptr<MapStringSprite> _priceMap;
    std::shared_ptr<platform::scene::Image> _checked;
    std::shared_ptr<platform::core::EventDispatcher> _dispatcher;
};

}  // namespace tambrisk::game::puzzle

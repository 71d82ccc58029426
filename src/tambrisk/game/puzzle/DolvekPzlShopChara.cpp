/*
 * Draws one selectable character cell and turns a touch on it into a click event. The frame is
 * made first, and the other parts are placed by its size. The lock and check images are themselves
 * the state: locked() and checked() test whether the image exists, so the setters create or delete
 * it. Lock and price both pass through resetPrice(), which decides whether the digits show.
 * finalize() has to be called to take the tile apart, as the destructor does none of that work.
 */
#include "tambrisk/game/puzzle/DolvekPzlShopChara.h"

#include <cmath>
#include <stdexcept>

#include "platform/codec/Numbers.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/TouchEvent.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/MapStringSprite.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game::puzzle {

namespace scene = platform::scene;
using general::CGUtil;

std::string DolvekPzlShopChara::charaTextureName(double id, std::int32_t color) {
    // The id is a double, which std::to_string would write as "3.000000", so it goes through
    // numberToString. The parts are joined by underscores.
    return std::string(TEXNAME_SHOP_CHARA) + "_" + platform::codec::numberToString(id) + "_" + std::to_string(color);
}

std::shared_ptr<MapStringSprite> DolvekPzlShopChara::createDigits(const std::shared_ptr<scene::TextureAtlas>& atlas) {
    auto digits = std::make_shared<MapStringSprite>();
    digits->initializeAtlas(atlas, TEXNAME_METER, METER_MAP, METER_CX, METER_CY);
    digits->setTouchable(false);
    return digits;
}

DolvekPzlShopChara::DolvekPzlShopChara(const std::shared_ptr<ComDolvekPuzzle>& owner)
    : _owner(owner), _dispatcher(std::make_shared<platform::core::EventDispatcher>()) {
    // Without an owner there is no atlas, and the frame lookup below then throws, so no tile
    // exists without its frame.
    _atlas = owner ? owner->textureAtlas() : nullptr;
    _frame = image(TEXNAME_SHOP_CHARA_FRAME);
    // image() turns touch off for each picture it makes. The frame is the one part that takes
    // touches, which keeps the character picture and the marks from catching them.
    _frame->setTouchable(true);
    // The handler holds the tile weakly: the frame is the tile's child.
    _frameTouch = _frame->addEventListener(scene::SceneEvent::TOUCH, [this](platform::core::Event& e) { onTouch(e); });
    addChild(_frame);
}

DolvekPzlShopChara::~DolvekPzlShopChara() = default;

std::shared_ptr<scene::Image> DolvekPzlShopChara::image(const std::string& name) const {
    auto texture = _atlas ? _atlas->getTexture(name) : nullptr;
    if (!texture) throw std::runtime_error("no texture " + name);
    auto img = std::make_shared<scene::Image>(texture);
    img->setTouchable(false);
    return img;
}

void DolvekPzlShopChara::setChara(double id, std::int32_t color, std::int32_t /*offset*/) {
    _charaId = id;
    _color = color;
    // The old picture is removed first, so a tile can be given another character. A new child lies
    // over the earlier ones, so call this before setLocked() and setChecked() to keep the marks on
    // top.
    if (_chara) {
        CGUtil::deleteRendererObject(_chara);
        _chara.reset();
    }
    _chara = image(charaTextureName(id, color));
    // Half of the spare room goes on each side: a picture 58 wide in a frame of 64 starts at 3.
    _chara->setX((_frame->width() - _chara->width()) / 2);
    _chara->setY((_frame->height() - _chara->height()) / 2);
    addChild(_chara);
}

void DolvekPzlShopChara::setLocked(bool value) {
    if (!value) {
        if (_lock) {
            CGUtil::deleteRendererObject(_lock);
            _lock.reset();
        }
    } else if (!_lock) {
        _lock = image(TEXNAME_SHOP_CHARA_LOCK);
        // The mark ends 4 units inside the right edge and sticks out 6 above the top. With a frame
        // of 60 and a mark of 16 it starts at 40.
        _lock->setX(_frame->width() - 4 - _lock->width());
        _lock->setY(-6);
        addChild(_lock);
    }
    // Called in both directions, since unlocking has to remove the digits and locking may have to
    // show them.
    resetPrice();
}

void DolvekPzlShopChara::setPrice(std::int32_t value) {
    _price = value;
    resetPrice();
}

void DolvekPzlShopChara::resetPrice() {
    // A price of 0 shows no digits even on a locked tile. Hiding them leaves _price alone, so
    // price() still answers after the unlock.
    if (!locked() || _price == 0) {
        if (_priceMap) {
            _priceMap->finalize();
            _priceMap.reset();
        }
        return;
    }
    if (!_priceMap) {
        _priceMap = createDigits(_atlas);
        addChild(_priceMap);
    }
    _priceMap->setText(std::to_string(_price));
    // Centred by the width of the new text, so this has to follow setText().
    _priceMap->setX((_frame->width() - _priceMap->width()) / 2);
    _priceMap->setY(_frame->height() + 4);
}

void DolvekPzlShopChara::setChecked(bool value) {
    if (!value) {
        if (_checked) {
            CGUtil::deleteRendererObject(_checked);
            _checked.reset();
        }
    } else if (!_checked) {
        _checked = image(TEXNAME_SHOP_CHARA_CHECK);
        _checked->setX((_frame->width() - _checked->width()) / 2);
        // Overlaps the lowest 10 units of the frame.
        _checked->setY(_frame->height() - 10);
        addChild(_checked);
    }
}

void DolvekPzlShopChara::onTouch(platform::core::Event& e) {
    auto* touch = dynamic_cast<scene::TouchEvent*>(&e);
    // Moves and releases are ignored, so one press gives one click. The frame is null once
    // finalize() has run.
    if (!touch || !_frame || !touch->getTouch(_frame.get(), scene::TouchPhase::BEGAN)) return;
    // Goes along as the event's object and keeps the tile alive while the listeners run. The tile
    // must therefore be owned by a shared_ptr.
    auto self = std::static_pointer_cast<DolvekPzlShopChara>(shared_from_this());
    TambriskEvent click(self, TambriskEventTypes::CLICK);
    _dispatcher->dispatchEvent(click);
}

platform::core::ListenerToken DolvekPzlShopChara::addEventListener(const std::string& type, Listener listener,
                                                                   int priority) {
    if (type == TambriskEventTypes::CLICK) return _dispatcher->addEventListener(type, std::move(listener), priority);
    return scene::Sprite::addEventListener(type, std::move(listener), priority);
}

bool DolvekPzlShopChara::removeEventListener(const std::string& type, platform::core::ListenerToken token) {
    // The type picks the dispatcher that is searched for the token, so pass the same type as when
    // the listener was added.
    if (type == TambriskEventTypes::CLICK) return _dispatcher->removeEventListener(token);
    return scene::Sprite::removeEventListener(token);
}

// Can be called again, because each part is tested and then reset.
void DolvekPzlShopChara::finalize() {
    if (_frame) {
        // The touch handler uses this tile, so it is removed before the frame is let go.
        _frame->removeEventListener(_frameTouch);
        _frameTouch = platform::core::NO_LISTENER;
        CGUtil::deleteRendererObject(_frame);
        _frame.reset();
    }
    for (auto* part : {&_chara, &_lock, &_checked}) {
        if (*part) {
            CGUtil::deleteRendererObject(*part);
            part->reset();
        }
    }
    if (_priceMap) {
        _priceMap->finalize();
        _priceMap.reset();
    }
    // Drops the click handlers together with whatever they captured.
    _dispatcher->removeEventListeners();
    removeFromParent();
    dispose();
}

}  // namespace tambrisk::game::puzzle

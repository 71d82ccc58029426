/*
 * Moves the mole by elapsed time over the owner's map of panels. During play, update first looks
 * at the cell under the feet: an empty one makes the step a fall, a filled one a walk to the
 * right. On the title the fall is left out. Columns and rows are cells of 32 units; a walk brings
 * _mapX up to date and a fall _mapY.
 */
#include "tambrisk/game/puzzle/DolvekPzlChara.h"

#include <algorithm>
#include <stdexcept>

#include "platform/codec/Numbers.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"

namespace tambrisk::game::puzzle {

using platform::codec::toInt32;

namespace {
constexpr double DEFAULT_CHARA = 20287;
constexpr double CELL = 32;
}  // namespace

DolvekPzlChara::DolvekPzlChara(std::weak_ptr<ComDolvekPuzzle> owner) : _owner(std::move(owner)) {}

void DolvekPzlChara::setItemId(double id, const ItemResolver& resolve) {
    _itemId = id;
    if (!resolve) return;
    ItemKind kind = resolve(id);
    if (kind != ItemKind::Chara) {
        _itemId = DEFAULT_CHARA;
        kind = resolve(DEFAULT_CHARA);
    }
    if (kind == ItemKind::Missing) throw std::runtime_error("キャラクター画像がありません");
    if (kind == ItemKind::NotChara) throw std::runtime_error("有効なキャラクターデータではありません");
}

void DolvekPzlChara::setMapX(std::int32_t c) {
    if (c == _mapX) return;
    _mapX = c;
    x = c * CELL + 16;
}

void DolvekPzlChara::setMapY(std::int32_t r) {
    if (r == _mapY) return;
    _mapY = r;
    y = r * CELL;
    _plusy = 0;
}

void DolvekPzlChara::update(std::int32_t t) {
    if (!enabled || !walkEnabled) return;
    const auto owner = _owner.lock();
    if (!owner) return;

    if (!forTitle) {
        const std::int32_t c = toInt32(x / CELL);
        const std::int32_t r = toInt32(y / CELL);
        if (!owner->getMap(c, r)) {
            // The floor is gone: hang while the speed is still negative, then fall and land on
            // the first panel passed.
            y += std::max(0.0, _plusy * t);
            const std::int32_t bottom = toInt32(y / CELL);
            // Tries the rows crossed in this step from the top, so a long step cannot pass through
            // a panel: from row 3 to row 6 it looks at 4, 5 and 6.
            for (std::int32_t k = r + 1; k <= bottom; ++k) {
                if (owner->getMap(c, k)) {
                    y = k * CELL;
                    break;
                }
            }
            const std::int32_t row = toInt32(y / CELL);
            if (row != _mapY) {
                _mapY = row;
                if (onMove) onMove(*this);
            }
            _plusy = std::min(0.3, _plusy + FALLSPEED * t);
            return;
        }
        // Standing re-arms the hang: -0.001 * 500 = -0.5, which takes 500 ms without a floor to
        // climb back to 0.
        _plusy = -FALLSPEED * 500;
    }

    const std::int32_t r = toInt32(y / CELL);
    double limit = owner->scrollLeft() + (forTitle ? 320.0 / 6 : 320.0 * 2 / 3);
    double distance;
    if (fastTime > 0) {
        distance = walkSpeed * 3 * t;
        fastTime -= t;
    } else {
        distance = walkSpeed * t;
    }
    const double nx = x + std::min(16.0, distance);
    // The mole counts as 32 units wide: its right edge stops at a panel at body height.
    const std::int32_t ahead = toInt32((nx + 16) / CELL);
    // With ahead at 5 the limit is 4.5 * 32 = 144, which puts the right edge at 160, the panel's
    // left side.
    if (owner->getMap(ahead, r - 1)) limit = std::min(limit, (ahead - 0.5) * CELL);
    x = std::min(nx, limit);
    _mapX = toInt32(x / CELL);
}

}  // namespace tambrisk::game::puzzle

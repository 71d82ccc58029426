#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace tambrisk::game::puzzle {

class ComDolvekPuzzle;

// The mole: where it stands and how it walks and falls. x is its centre line and y its feet, in
// field units. Its picture (an animation player of the chosen character item) belongs to the
// display layer, which runs the picture's own step and then update() with the same elapsed time.
class DolvekPzlChara {
public:
    static constexpr std::int32_t STEP_WALK = 0;
    static constexpr double FALLSPEED = 0.001;

    explicit DolvekPzlChara(std::weak_ptr<ComDolvekPuzzle> owner);
    DolvekPzlChara(const DolvekPzlChara&) = delete;
    DolvekPzlChara& operator=(const DolvekPzlChara&) = delete;

    // One step of t milliseconds: fall while the floor is gone, else walk right up to the limit.
    void update(std::int32_t t);

    [[nodiscard]] double itemId() const { return _itemId; }
    // The item must be a character picture; the display layer says which items are (a missing
    // resolver accepts every item). Falls back to 20287 and throws the system's texts when that
    // one is missing or no character either.
    enum class ItemKind { Missing, NotChara, Chara };
    using ItemResolver = std::function<ItemKind(double id)>;
    void setItemId(double id, const ItemResolver& resolve = {});

    [[nodiscard]] std::int32_t mapX() const { return _mapX; }
    // A new column puts the mole on its centre line.
    void setMapX(std::int32_t c);
    [[nodiscard]] std::int32_t mapY() const { return _mapY; }
    // A new row puts its feet on the row's top edge and stops any fall.
    void setMapY(std::int32_t r);

    [[nodiscard]] double plusy() const { return _plusy; }

    double x = 0;
    double y = 0;
    std::int32_t color = 0;
    std::int32_t step = STEP_WALK;
    std::int32_t fastTime = 0;
    bool enabled = true;
    bool walkEnabled = true;
    double walkSpeed = 0.02;
    bool forTitle = false;

    // "move": the floor row changed during a fall.
    std::function<void(DolvekPzlChara&)> onMove;

private:
    std::weak_ptr<ComDolvekPuzzle> _owner;
    double _itemId = 0;
    std::int32_t _mapX = 0;
    std::int32_t _mapY = -1;
    double _plusy = 0;
};

}  // namespace tambrisk::game::puzzle

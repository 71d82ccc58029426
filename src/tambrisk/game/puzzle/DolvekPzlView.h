#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tambrisk::game::puzzle {

class DolvekPzlPanel;
class DolvekPzlChara;

// What the digging rules show and play. The command calls it whenever a visible thing changes;
// the display layer implements it on the GPU scene (panel pictures in the field container, the
// mole's player, hit marks, the great caption, smoke, the status bar, sounds). Every call has a
// do-nothing default so that a view can take only what it draws.
class DolvekPzlView {
public:
    enum class Sound { Pickaxe, Critical, Break, Get, Ground };

    virtual ~DolvekPzlView() = default;

    // A panel joins the field container as its topmost child, at (x, y) with its colour and alpha.
    virtual void panelShown(const std::shared_ptr<DolvekPzlPanel>&) {}
    // A panel leaves the field container for its pool.
    virtual void panelHidden(const std::shared_ptr<DolvekPzlPanel>&) {}
    // A shown panel's y, alpha or selection frame changed.
    virtual void panelChanged(const std::shared_ptr<DolvekPzlPanel>&) {}

    // The mole joins the field container as its topmost child (unless it is its child already)
    // and starts playing its picture; or it leaves the container and is finalized.
    virtual void charaShown(const std::shared_ptr<DolvekPzlChara>&) {}
    virtual void charaHidden(const std::shared_ptr<DolvekPzlChara>&) {}
    // Every mole goes to the top of the field container's children.
    virtual void charasToTop() {}

    // The field container's position in the room view, (-scrollLeft, -scrollTop) in whole units.
    virtual void fieldMoved(std::int32_t, std::int32_t) {}
    // A parallax layer (1 or 2) got a new position whose whole-unit part changed.
    virtual void backgroundMoved(std::int32_t /*layer*/, double /*px*/, double /*py*/) {}

    // Hit marks at points of the room view; an empty list still takes one emitter.
    virtual void hitMarks(const std::vector<std::pair<double, double>>&) {}
    // What a great caption gives when its rise ends; made once and shared by every caption.
    using Reward = std::shared_ptr<const std::function<void()>>;
    // The great caption at a point of the room view; the view calls reward once when the
    // caption's rise ends (1.1 s of tween time after its emitter's first step).
    virtual void greatCaption(double /*x*/, double /*y*/, Reward reward) {
        if (reward && *reward) (*reward)();
    }
    // One smoke puff at a point of the room view.
    virtual void smoke(double /*x*/, double /*y*/) {}
    // One play from the start at the game's volume; asked only while effect sounds are on.
    virtual void playSound(Sound) {}

    virtual void scoreChanged(std::int32_t) {}
    virtual void pickaxeChanged(std::int32_t) {}
    virtual void meterChanged(std::int32_t) {}

    // Bomb mode: the overlay's black level tweened linearly to the level.
    virtual void blackLevelTo(double /*level*/, double /*seconds*/) {}
    // Bomb buttons by slot (0 to 4): made (with the arrival effect when asked), pressed or
    // released, used (its fade runs and ends with the command's removeBombButton), removed.
    virtual void bombButtonAdded(std::int32_t /*slot*/, bool /*effect*/) {}
    virtual void bombButtonPressed(std::int32_t /*slot*/, bool /*down*/) {}
    virtual void bombButtonUsed(std::int32_t /*slot*/) {}
    virtual void bombButtonRemoved(std::int32_t /*slot*/) {}
    // A resumed game waits behind the pause screen.
    virtual void pauseForResume() {}

    // GameScreen.effectLow and GameScreen.SE_ON as the game sees them.
    [[nodiscard]] virtual bool effectLow() const { return false; }
    [[nodiscard]] virtual bool soundOn() const { return true; }
};

}  // namespace tambrisk::game::puzzle

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/PropertyAccess.h"

namespace platform::tween {

// One part of a tween: a property change, a wait, a call, or a sequence or parallel group of
// parts. A part plays one or more passes after its delay; time a finished part did not use is
// handed back so the next part of a sequence goes on with it in the same step.
class TweenNode {
public:
    enum class Mode { To, From, By, FromTo };

    // What a step shares with every part of one tween.
    struct Context {
        bool prime = false;   // the zero-time step at play: sets start values, runs no call
        bool halted = false;  // the tween was stopped during this step
    };

    static constexpr int ENDLESS = 0;

    static std::unique_ptr<TweenNode> property(std::weak_ptr<void> target, std::unique_ptr<PropertyAccess> access,
                                               Mode mode, double a, double b, double seconds, Ease ease);
    static std::unique_ptr<TweenNode> wait(double seconds);
    static std::unique_ptr<TweenNode> call(std::function<void()> fn);
    static std::unique_ptr<TweenNode> group(std::vector<std::unique_ptr<TweenNode>> parts, bool parallel);

    TweenNode(const TweenNode&) = delete;
    TweenNode& operator=(const TweenNode&) = delete;
    virtual ~TweenNode() = default;

    // Advances by dt. Returns true once every pass is over; dt then holds the time not used,
    // otherwise dt is used up.
    bool step(double& dt, Context& ctx);
    // Back to the state before the delay and the first pass.
    void reset();
    // As reset, and the present values are read anew, as by a part never played.
    void restart() {
        forgetStart();
        reset();
    }

    void setDelay(double seconds);
    void setPasses(int passes) { _passes = passes < 0 ? 1 : passes; }
    void setYoyo(bool on) { _yoyo = on; }
    [[nodiscard]] virtual bool canYoyo() const { return false; }
    virtual void collectTargets(std::vector<std::weak_ptr<void>>& out) const { (void)out; }
    [[nodiscard]] bool exhausted() const { return spent(); }

protected:
    TweenNode() = default;
    // One pass, same contract as step.
    virtual bool run(double& dt, Context& ctx) = 0;
    // Prepares the next pass; reversed is true for the backward passes of a yoyo.
    virtual void rewind(bool reversed) = 0;
    // Nothing left that a further pass could move (its targets are gone).
    [[nodiscard]] virtual bool spent() const { return false; }
    virtual void forgetStart() {}

private:
    double _delay = 0;
    double _delayLeft = 0;
    int _passes = 1;
    int _passesDone = 0;
    double _passTime = 0;
    bool _yoyo = false;
    bool _done = false;
};

}  // namespace platform::tween

/*
 * Plays a tree of timed parts. The base class's step handles the delay, the pass count and
 * looping, and calls run for one pass and rewind between passes. Time travels by reference in dt:
 * a part takes what it needs and leaves the rest, which a loop gives to its next pass and a
 * sequence to its next part. One Context goes down the whole tree, so a halt set inside a call
 * stops the groups above it too. Property parts hold their targets weakly and end early when the
 * object is gone.
 */
#include "platform/tween/TweenNode.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ErrorBarrier.h"

namespace platform::tween {

namespace {

// Frame times summed in floating point fall a hair short of a part's length; within this a part
// counts as over, so a 0.3 s fade run by 1/60 s frames ends on its 18th frame.
constexpr double TIME_EPSILON = 1e-9;

// NaN fails the comparison and infinity the finite test, so both become 0, as a negative length
// does.
double nonNegative(double seconds) { return seconds > 0 && std::isfinite(seconds) ? seconds : 0; }

// The negated test also catches NaN, whose cast would be undefined, as would that of a value out
// of range. Fractions are cut off, so 255.9 gives 0x0000FF.
std::uint32_t toRgb(double v) {
    if (!(v > 0)) return 0;
    if (v >= 0xFFFFFF) return 0xFFFFFF;
    return static_cast<std::uint32_t>(v);
}

double lerp(double a, double b, double u) {
    if (u == 1) return b;  // the end value exactly, so callers may compare with it
    if (u == 0) return a;
    return a + (b - a) * u;
}

// Blends each 8-bit channel by itself, so none carries into its neighbour: 0x000000 to 0xFF0000 at
// u = 0.5 gives 127.5, rounded to 128, hence 0x800000. The clamp keeps this true when u lies
// outside 0 to 1.
std::uint32_t lerpColor(std::uint32_t a, std::uint32_t b, double u) {
    std::uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        const double c = std::clamp(std::round(lerp(ca, cb, u)), 0.0, 255.0);
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

// Start and end are captured once and kept for all passes, so a looped By from 10 by 5 runs 10 to
// 15 each time instead of climbing. Only forgetStart makes the next run read the object again.
class PropertyNode final : public TweenNode {
public:
    PropertyNode(std::weak_ptr<void> target, std::unique_ptr<PropertyAccess> access, Mode mode, double a, double b,
                 double seconds, Ease ease)
        : _target(std::move(target)),
          _access(std::move(access)),
          _mode(mode),
          _a(a),
          _b(b),
          _duration(nonNegative(seconds)),
          _ease(ease) {}

    [[nodiscard]] bool canYoyo() const override { return true; }
    void collectTargets(std::vector<std::weak_ptr<void>>& out) const override { out.push_back(_target); }

protected:
    bool run(double& dt, Context& ctx) override {
        // At play only a start value given by the caller is shown; a present value is read at
        // the first step, so a caller may still set it after starting the tween.
        if (ctx.prime && (_mode == Mode::To || _mode == Mode::By)) return false;
        const std::shared_ptr<void> object = _target.lock();
        if (!object) {
            // Makes spent() true, so step ends the part even when it loops without end.
            _gone = true;
            return true;  // nothing to move: the part ends and uses no time
        }
        if (!_captured) capture(object.get());
        _elapsed += dt;
        double progress = 1;
        bool finished = true;
        // With 0.25 s played of 0.3 s, a dt of 0.1 ends the pass and leaves 0.05. The max covers
        // an end reached within the epsilon, where the difference is slightly negative. A zero
        // duration also lands here, so the division below never sees it.
        if (_elapsed + TIME_EPSILON >= _duration) {
            dt = std::max(0.0, _elapsed - _duration);
            _elapsed = _duration;
        } else {
            progress = _elapsed / _duration;
            finished = false;
            dt = 0;
        }
        // Mirrored before easing, so the backward pass retraces the forward curve: a quarter of
        // the way back shows the value eased at 0.75.
        if (_reversed) progress = 1 - progress;
        // Both ends bypass the ease, so lerp gets exactly 0 or 1 and returns the exact start or
        // end value.
        const double u = progress == 1 ? 1 : progress == 0 ? 0 : ease(_ease, progress);
        if (_access->isColor()) {
            _access->setColor(object.get(), lerpColor(_startColor, _endColor, u));
        } else {
            _access->setNumber(object.get(), lerp(_start, _end, u));
        }
        return finished;
    }

    void rewind(bool reversed) override {
        _elapsed = 0;
        _reversed = reversed;
    }

    [[nodiscard]] bool spent() const override { return _gone; }
    void forgetStart() override {
        _captured = false;
        _gone = false;
    }

private:
    void capture(void* object) {
        _captured = true;
        if (_access->isColor()) {
            const std::uint32_t now = _access->getColor(object);
            switch (_mode) {
                case Mode::To: _startColor = now, _endColor = toRgb(_a); break;
                case Mode::From: _startColor = toRgb(_a), _endColor = now; break;
                case Mode::By:  // refused when the part is made
                case Mode::FromTo: _startColor = toRgb(_a), _endColor = toRgb(_b); break;
            }
            return;
        }
        // With a present value of 10 and _a = 4, To runs 10 to 4, From 4 to 10 and By 10 to 14.
        const double now = _access->getNumber(object);
        switch (_mode) {
            case Mode::To: _start = now, _end = _a; break;
            case Mode::From: _start = _a, _end = now; break;
            case Mode::By: _start = now, _end = now + _a; break;
            case Mode::FromTo: _start = _a, _end = _b; break;
        }
    }

    std::weak_ptr<void> _target;
    std::unique_ptr<PropertyAccess> _access;
    Mode _mode;
    double _a, _b;
    double _duration;
    Ease _ease;
    bool _captured = false;
    bool _gone = false;
    bool _reversed = false;
    double _elapsed = 0;
    double _start = 0, _end = 0;
    std::uint32_t _startColor = 0, _endColor = 0;
};

class WaitNode final : public TweenNode {
public:
    explicit WaitNode(double seconds) : _duration(nonNegative(seconds)) {}
    [[nodiscard]] bool canYoyo() const override { return true; }

protected:
    // Leaves the overshoot in dt: 0.2 s into a 0.5 s wait, a dt of 0.4 ends it with 0.1 left.
    bool run(double& dt, Context&) override {
        _elapsed += dt;
        if (_elapsed + TIME_EPSILON < _duration) {
            dt = 0;
            return false;
        }
        dt = std::max(0.0, _elapsed - _duration);
        _elapsed = _duration;
        return true;
    }
    void rewind(bool) override { _elapsed = 0; }

private:
    double _duration;
    double _elapsed = 0;
};

class CallNode final : public TweenNode {
public:
    explicit CallNode(std::function<void()> fn) : _fn(std::move(fn)) {}

protected:
    // Takes no time, so dt passes whole to the next part. The false at prime also holds a sequence
    // here, so a From placed after a call does not show its start value at play. An empty function
    // counts as done.
    bool run(double&, Context& ctx) override {
        if (ctx.prime) return false;  // calls wait for the first real step
        if (_fn) core::ErrorBarrier::run("tween call", _fn);
        return true;
    }
    void rewind(bool) override {}

private:
    std::function<void()> _fn;
};

class GroupNode final : public TweenNode {
public:
    GroupNode(std::vector<std::unique_ptr<TweenNode>> parts, bool parallel)
        : _parts(std::move(parts)), _parallel(parallel) {
        // The loops below dereference every entry without a check.
        std::erase(_parts, nullptr);
    }

    void collectTargets(std::vector<std::weak_ptr<void>>& out) const override {
        for (const auto& p : _parts) p->collectTargets(out);
    }

protected:
    bool run(double& dt, Context& ctx) override {
        if (!_parallel) {
            while (_index < _parts.size()) {
                // The index moves on only past a finished part, and dt then holds its unused time:
                // a part with 0.04 s left in a step of 0.1 gives the next one 0.06.
                if (!_parts[_index]->step(dt, ctx) || ctx.halted) return false;
                ++_index;
            }
            return true;
        }
        // Parallel: all parts get the same time; what is left is what the longest did not use.
        bool all = true;
        double left = dt;
        for (const auto& p : _parts) {
            // Each part needs its own copy, or the first would use up the time of the others.
            // Parts of 0.2 and 0.5 s in a step of 0.6 leave 0.4 and 0.1, so the group hands back
            // 0.1. A part done in an earlier step leaves its copy whole and does not lower the
            // minimum.
            double mine = dt;
            if (p->step(mine, ctx)) {
                left = std::min(left, mine);
            } else {
                all = false;
            }
            if (ctx.halted) return false;
        }
        dt = all ? left : 0;
        return all;
    }

    // Resetting the parts also restores their own delays and pass counts, so inner loops play in
    // full on every pass of the group. Captured start values stay.
    void rewind(bool) override {
        _index = 0;
        for (const auto& p : _parts) p->reset();
    }
    void forgetStart() override {
        for (const auto& p : _parts) p->restart();
    }

    // Wait and call parts are never spent, so one of them keeps the group looping. The empty check
    // is needed because all_of is true for no parts.
    [[nodiscard]] bool spent() const override {
        // A group of only vanished property parts would otherwise loop on without time.
        return !_parts.empty() &&
               std::all_of(_parts.begin(), _parts.end(), [](const auto& p) { return p->exhausted(); });
    }

private:
    std::vector<std::unique_ptr<TweenNode>> _parts;
    bool _parallel;
    std::size_t _index = 0;
};

}  // namespace

std::unique_ptr<TweenNode> TweenNode::property(std::weak_ptr<void> target, std::unique_ptr<PropertyAccess> access,
                                               Mode mode, double a, double b, double seconds, Ease ease) {
    return std::unique_ptr<TweenNode>(
        new PropertyNode(std::move(target), std::move(access), mode, a, b, seconds, ease));
}

std::unique_ptr<TweenNode> TweenNode::wait(double seconds) { return std::unique_ptr<TweenNode>(new WaitNode(seconds)); }

std::unique_ptr<TweenNode> TweenNode::call(std::function<void()> fn) {
    return std::unique_ptr<TweenNode>(new CallNode(std::move(fn)));
}

std::unique_ptr<TweenNode> TweenNode::group(std::vector<std::unique_ptr<TweenNode>> parts, bool parallel) {
    return std::unique_ptr<TweenNode>(new GroupNode(std::move(parts), parallel));
}

void TweenNode::setDelay(double seconds) {
    _delay = nonNegative(seconds);
    _delayLeft = _delay;
}

// Settings such as the pass count and yoyo stay; the first pass runs forward again even if a
// backward one was under way.
void TweenNode::reset() {
    _delayLeft = _delay;
    _passesDone = 0;
    _passTime = 0;
    _done = false;
    rewind(false);
}

// A part already done returns with dt untouched, which parallel groups rely on. During the delay
// run is not reached, so a delayed From shows nothing at play.
bool TweenNode::step(double& dt, Context& ctx) {
    if (_done) return true;
    if (_delayLeft > 0) {
        if (dt + TIME_EPSILON < _delayLeft) {
            _delayLeft -= dt;
            dt = 0;
            return false;
        }
        // What outlasts the delay goes into the first pass: 0.05 s of delay in a step of 0.2
        // leaves 0.15.
        dt = std::max(0.0, dt - _delayLeft);
        _delayLeft = 0;
    }
    // One step may play several passes: a 0.1 s part looping in a step of 0.25 ends two and goes
    // 0.05 into the third.
    for (;;) {
        const double before = dt;
        const bool finished = run(dt, ctx);
        // Summed over steps, so a pass spread over many frames is not taken for one without time.
        _passTime += before - dt;
        if (!finished || ctx.halted) return false;
        ++_passesDone;
        const bool zeroPass = _passTime <= 0;
        _passTime = 0;
        // ENDLESS is 0 and must be tested first, or the count would reach it after one pass.
        if ((_passes != ENDLESS && _passesDone >= _passes) || spent()) {
            _done = true;
            return true;
        }
        // An odd count means a forward pass has just ended, so the next one goes back.
        rewind(_yoyo && (_passesDone % 2) == 1);
        // A pass that takes no time would spin here: the next one waits for the next step.
        if (zeroPass) {
            dt = 0;
            return false;
        }
    }
}

}  // namespace platform::tween

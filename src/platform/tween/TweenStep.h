#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/Property.h"
#include "platform/tween/TweenNode.h"

namespace platform::tween {

// A step of a tween under construction: made by to/from/by/fromTo/wait/call/sequence/parallel,
// shaped by delay/loops/yoyo, and handed to TweenManager::create or start (or into a group).
// A step is used once: putting it into a group or a tween moves it there.
class TweenStep {
public:
    explicit TweenStep(std::unique_ptr<TweenNode> node) : _node(std::move(node)) {}
    TweenStep(TweenStep&&) noexcept = default;
    TweenStep& operator=(TweenStep&&) noexcept = default;

    // Seconds before the first pass.
    TweenStep& delay(double seconds) & {
        node().setDelay(seconds);
        return *this;
    }
    TweenStep&& delay(double seconds) && { return std::move(delay(seconds)); }

    // Number of passes; 1 or less plays once.
    TweenStep& loops(int passes) & {
        node().setPasses(passes < 1 ? 1 : passes);
        return *this;
    }
    TweenStep&& loops(int passes) && { return std::move(loops(passes)); }

    // Passes without end: only stop or kill ends such a tween.
    TweenStep& loopForever() & {
        node().setPasses(TweenNode::ENDLESS);
        return *this;
    }
    TweenStep&& loopForever() && { return std::move(loopForever()); }

    // Every second pass plays backwards (property and wait parts only).
    TweenStep& yoyo() & {
        if (!node().canYoyo()) throw std::invalid_argument("yoyo needs a property tween");
        node().setYoyo(true);
        return *this;
    }
    TweenStep&& yoyo() && { return std::move(yoyo()); }

    // Takes the built step out; the step is empty afterwards.
    std::unique_ptr<TweenNode> release() { return std::move(_node); }

private:
    TweenNode& node() {
        if (!_node) throw std::logic_error("tween step already used");
        return *_node;
    }
    std::unique_ptr<TweenNode> _node;
};

namespace detail {

template <class U, class T>
TweenStep property(const std::weak_ptr<U>& target, const Property<T>& p, TweenNode::Mode mode, double a, double b,
                   double seconds, Ease ease) {
    if (!p.valid()) throw std::invalid_argument("tween property without getter or setter");
    if (p.isColor() && mode == TweenNode::Mode::By) throw std::invalid_argument("a colour cannot move by an amount");
    return TweenStep(
        TweenNode::property(std::weak_ptr<void>(target), p.template accessFor<U>(), mode, a, b, seconds, ease));
}

template <class U>
std::weak_ptr<U> weakOf(const std::shared_ptr<U>& target) {
    return target;
}
template <class U>
std::weak_ptr<U> weakOf(const std::weak_ptr<U>& target) {
    return target;
}

template <class... Steps>
std::vector<TweenStep> listOf(Steps&&... steps) {
    std::vector<TweenStep> list;
    list.reserve(sizeof...(steps));
    (list.push_back(std::move(steps)), ...);
    return list;
}

}  // namespace detail

// A target is a std::shared_ptr<U> or std::weak_ptr<U> of an object the property applies to; the
// tween holds it weakly.

// From the present value (read when the part starts) to value.
template <class Target, class T>
TweenStep to(const Target& target, const Property<T>& p, double value, double seconds, Ease ease = Ease::Linear) {
    return detail::property(detail::weakOf(target), p, TweenNode::Mode::To, value, 0, seconds, ease);
}

// From value to the present value; the start value is shown as soon as the part starts (a part
// that starts the tween shows it at play, before the first frame).
template <class Target, class T>
TweenStep from(const Target& target, const Property<T>& p, double value, double seconds, Ease ease = Ease::Linear) {
    return detail::property(detail::weakOf(target), p, TweenNode::Mode::From, value, 0, seconds, ease);
}

// From the present value to the present value plus amount (numbers only).
template <class Target, class T>
TweenStep by(const Target& target, const Property<T>& p, double amount, double seconds, Ease ease = Ease::Linear) {
    return detail::property(detail::weakOf(target), p, TweenNode::Mode::By, amount, 0, seconds, ease);
}

template <class Target, class T>
TweenStep fromTo(const Target& target, const Property<T>& p, double start, double end, double seconds,
                 Ease ease = Ease::Linear) {
    return detail::property(detail::weakOf(target), p, TweenNode::Mode::FromTo, start, end, seconds, ease);
}

inline TweenStep wait(double seconds) { return TweenStep(TweenNode::wait(seconds)); }

// Runs fn when reached, behind the error barrier; it may stop or start tweens and end targets.
inline TweenStep call(std::function<void()> fn) { return TweenStep(TweenNode::call(std::move(fn))); }

// Steps one after the other.
TweenStep sequence(std::vector<TweenStep> steps);
template <class... Steps>
requires(std::is_same_v<std::decay_t<Steps>, TweenStep>&&...) TweenStep sequence(Steps&&... steps) {
    return sequence(detail::listOf(std::forward<Steps>(steps)...));
}

// Steps together; the group ends when its longest step does.
TweenStep parallel(std::vector<TweenStep> steps);
template <class... Steps>
requires(std::is_same_v<std::decay_t<Steps>, TweenStep>&&...) TweenStep parallel(Steps&&... steps) {
    return parallel(detail::listOf(std::forward<Steps>(steps)...));
}

}  // namespace platform::tween

#pragma once

#include <cstddef>
#include <memory>

#include "platform/tween/TweenStep.h"

namespace platform::tween {

class Tween;

// Steps every playing tween once per frame. The program has one (main()), stepped by the main
// loop; tests make their own. A global pause freezes every tween where it stands.
//
//   const Property<DisplayObject> ALPHA(&DisplayObject::alpha, &DisplayObject::setAlpha);
//   auto t = TweenManager::main().start(
//       sequence(wait(0.1), parallel(by(copy, Y, -100, 1, Ease::QuartOutIn), to(copy, ALPHA, 0, 1)),
//                call([this] { reward(); })));
//   t->onComplete([this] { ... });   // or addEventListener(TweenEvent::COMPLETE, ...)
class TweenManager {
public:
    class Impl;

    static TweenManager& main();

    TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // A tween of the step, idle until play().
    std::shared_ptr<Tween> create(TweenStep step);
    // create and play.
    std::shared_ptr<Tween> start(TweenStep step);

    // One frame of seconds. Tweens started during the step begin with the next one; a long
    // step runs several chained parts exactly. Does nothing while paused.
    void advance(double seconds);

    void setPaused(bool paused);
    [[nodiscard]] bool paused() const;

    // Stops, without completion, every playing tween that moves the target; returns how many.
    template <class U>
    std::size_t killTweensOf(const std::shared_ptr<U>& target) {
        return killTweensOf(std::weak_ptr<void>(target));
    }
    std::size_t killTweensOf(const std::weak_ptr<void>& target);
    void killAll();

    [[nodiscard]] std::size_t runningCount() const;

private:
    friend class Tween;
    static void enlist(Impl& impl, std::shared_ptr<Tween> tween);
    std::shared_ptr<Impl> _impl;
};

}  // namespace platform::tween

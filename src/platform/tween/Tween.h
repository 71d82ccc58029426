#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/tween/TweenEvent.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenNode.h"

namespace platform::tween {

// A running animation made of parts (see TweenStep.h), stepped by its TweenManager. It holds its
// targets weakly: a part whose target is gone ends at once and the rest plays on. When its last
// pass is over it sends TweenEvent::COMPLETE once; a stopped tween sends nothing. Once completed
// or stopped it drops its parts and listeners, so callbacks that capture their owner make no cycle.
class Tween : public core::EventDispatcher {
public:
    enum class State { Idle, Playing, Completed, Stopped };

    class Key {
        friend class TweenManager;
        Key() = default;
    };
    Tween(Key, std::weak_ptr<TweenManager::Impl> manager, std::unique_ptr<TweenNode> root);

    // Starts an idle tween: the given start values of from and fromTo parts that begin at once
    // are shown now; to and by parts read their present value at the first step, when time
    // starts to run. Does nothing on a tween already played.
    void play();
    // Ends the tween where it stands, without completion. Safe at any time, also in its own calls.
    void stop();
    // A kept tween holds its parts and listeners when it completes or stops, so that replay can
    // play it again without making it anew.
    void keepParts() { _keep = true; }
    [[nodiscard]] bool kept() const { return _keep; }
    // Plays a kept tween again from its start (stopping it first), its parts reading their
    // present values anew. False for a tween not kept or in one of its own steps.
    bool replay();

    [[nodiscard]] State state() const { return _state; }
    [[nodiscard]] bool playing() const { return _state == State::Playing; }
    [[nodiscard]] bool completed() const { return _state == State::Completed; }

    // A completion listener without the event.
    core::ListenerToken onComplete(std::function<void()> fn);

    // Whether one of its property parts moves this object.
    [[nodiscard]] bool hasTarget(const std::weak_ptr<void>& target) const;

private:
    friend class TweenManager;
    void advance(double seconds);
    bool stepRoot(double& dt);
    void complete();
    void release();

    std::weak_ptr<TweenManager::Impl> _manager;
    std::unique_ptr<TweenNode> _root;
    std::vector<std::weak_ptr<void>> _targets;
    TweenNode::Context _context;
    State _state = State::Idle;
    bool _stepping = false;
    bool _keep = false;
    bool _enlisted = false;  // in its manager's list
};

}  // namespace platform::tween

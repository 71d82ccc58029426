/*
 * Drives a node tree from idle through playing to completed or stopped. play enlists the tween
 * with its manager and primes the tree; after that each advance steps the root once through
 * stepRoot, which catches what the nodes throw. A stop made inside a step only marks the tween,
 * and the outer call releases the parts once the step has returned.
 */
#include "platform/tween/Tween.h"

#include "platform/core/ErrorBarrier.h"

namespace platform::tween {

Tween::Tween(Key, std::weak_ptr<TweenManager::Impl> manager, std::unique_ptr<TweenNode> root)
    : _manager(std::move(manager)), _root(std::move(root)) {
    if (_root) _root->collectTargets(_targets);
}

void Tween::play() {
    if (_state != State::Idle || !_root) return;
    const auto manager = _manager.lock();
    if (!manager) return;
    _state = State::Playing;
    TweenManager::enlist(*manager, std::static_pointer_cast<Tween>(shared_from_this()));
    _context.prime = true;
    double none = 0;
    stepRoot(none);  // a finish here is reported by the first step, never inside play
    _context.prime = false;
    if (_state != State::Playing) release();
}

void Tween::stop() {
    if (_state != State::Idle && _state != State::Playing) return;
    _state = State::Stopped;
    if (_stepping) {
        // The caller may be a callback owned by a node of this step, so releasing here would
        // destroy code still running.
        _context.halted = true;  // the step unwinds, then releases
    } else {
        release();
    }
}

bool Tween::replay() {
    if (!_keep || !_root || _stepping) return false;
    stop();
    _root->restart();
    _state = State::Idle;
    play();
    return true;
}

core::ListenerToken Tween::onComplete(std::function<void()> fn) {
    return addEventListener(TweenEvent::COMPLETE, [fn = std::move(fn)](core::Event&) {
        if (fn) fn();
    });
}

bool Tween::hasTarget(const std::weak_ptr<void>& target) const {
    for (const auto& t : _targets) {
        // Neither ordering before the other means both share one control block, a test that also
        // works for expired pointers.
        if (!t.owner_before(target) && !target.owner_before(t)) return true;
    }
    return false;
}

bool Tween::stepRoot(double& dt) {
    bool finished = false;
    _stepping = true;
    _context.halted = false;
    // A setter that throws ends its tween there; the others go on.
    const bool ok = core::ErrorBarrier::run("tween", [&] { finished = _root->step(dt, _context); });
    _stepping = false;
    if (!ok && _state == State::Playing) _state = State::Stopped;
    return finished && _state == State::Playing;
}

void Tween::advance(double seconds) {
    if (_state != State::Playing || !_root) return;
    // A callback may drop the last outside reference; self keeps the tween alive until release has
    // run.
    const auto self = std::static_pointer_cast<Tween>(shared_from_this());
    const bool finished = stepRoot(seconds);
    if (_state != State::Playing) {
        release();
    } else if (finished) {
        complete();
    }
}

void Tween::complete() {
    // Set before the listeners run, so one of them can replay a kept tween: stop then returns at
    // once and play starts afresh.
    _state = State::Completed;
    TweenEvent event(TweenEvent::COMPLETE, std::static_pointer_cast<Tween>(shared_from_this()));
    dispatchEvent(event);  // each listener behind the error barrier
    release();
}

void Tween::release() {
    if (_keep) return;
    _root.reset();
    _targets.clear();
    removeEventListeners();
}

}  // namespace platform::tween

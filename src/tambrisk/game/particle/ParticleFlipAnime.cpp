/*
 * Lends pooled animation copies to a play and takes them back. generateImage moves copies from
 * _idle, or new ones when it runs out, to _inPlay. Two paths lead back through retire: update
 * finds the animation finished, or a tween's completion event reaches onTweenComplete. rewind
 * returns whatever is left. The copies are not held in the base's images, so this class has its
 * own finish test and its own cleanup.
 */
#include "tambrisk/game/particle/ParticleFlipAnime.h"

#include <algorithm>

#include "platform/tween/TweenEvent.h"

namespace tambrisk::game::particle {

ParticleFlipAnime::ParticleFlipAnime(std::shared_ptr<platform::scene::DisplayObjectContainer> container)
    : Particle(std::move(container)) {}

// Without a source the copy is still made, just with nothing loaded into it.
std::shared_ptr<FlipAnime> ParticleFlipAnime::makeCopy() const {
    auto copy = std::make_shared<FlipAnime>();
    if (source) copy->loadFrom(*source);
    copy->setTouchable(false);
    copy->autoHide = true;
    copy->repeated = false;
    // Ready from the start: its first play allocates nothing.
    copy->prepare();
    return copy;
}

void ParticleFlipAnime::prepareCache(int n) {
    // Room for n copies in play, so the first plays do not grow the lists.
    const auto room = static_cast<std::size_t>(std::max(n, 0));
    // A negative n reserves nothing and, as the comparison below is signed, makes no copies
    // either.
    _tweens.reserve(room);
    _listened.reserve(room);
    _idle.reserve(room);
    positions.reserve(room);
    while (static_cast<int>(_idle.size()) < n) _idle.put(makeCopy());
    // Lists that hold the whole pool in play, so that they do not grow in the middle of a game.
    _inPlay.reserve(_idle.size());
    _stepping.reserve(_idle.size());
}

void ParticleFlipAnime::play() {
    Particle::play();
    _generated = false;
}

void ParticleFlipAnime::generateImage() {
    // The base calls this at every step of the window; the flag limits it to one batch per play.
    if (_generated) return;
    for (const auto& point : positions) {
        std::shared_ptr<FlipAnime> copy;
        if (!_idle.empty()) {
            copy = _idle.take();
            copy->setVisible(true);
        } else {
            copy = makeCopy();
        }
        _inPlay.push_back(copy);
        if (container()) container()->addChild(copy);
        copy->setAlpha(alpha);
        copy->setX(point.x);
        copy->setY(point.y);
        if (onGenerated) {
            if (auto tween = onGenerated(*this, copy)) {
                // Recorded before it is played, so that a completion raised from within play
                // already finds its entry.
                _tweens.push_back({tween, copy, listen(tween)});
                tween->play();
            }
        }
        copy->play();
    }
    _generated = true;
}

// Gives back the existing token for a kept tween that is already listened to; a new listener at
// every play would pile up on the same tween.
platform::core::ListenerToken ParticleFlipAnime::listen(const std::shared_ptr<platform::tween::Tween>& tween) {
    if (tween->kept()) {
        for (const auto& l : _listened)
            if (l.tween.lock() == tween) return l.token;
    }
    std::weak_ptr<Particle> weak = weak_from_this();
    // The key is only compared with the entries of _tweens, never dereferenced, so it does not
    // need to own the tween. A strong capture would make the tween's listener keep the tween
    // alive.
    const auto* key = tween.get();
    auto token = tween->addEventListener(platform::tween::TweenEvent::COMPLETE, [weak, key](platform::core::Event&) {
        if (auto self = weak.lock()) static_cast<ParticleFlipAnime&>(*self).onTweenComplete(key);
    });
    if (tween->kept()) {
        // Entries of tweens that are gone are swept out here, so the list does not grow with every
        // tween ever kept.
        std::erase_if(_listened, [](const Listened& l) { return l.tween.expired(); });
        _listened.push_back({tween, token});
    }
    return token;
}

// The records are moved out before any tween is stopped, so a completion raised by a stop finds no
// entry and retires nothing. With dropKept false, kept tweens hold on to their listener for the
// next play; finalize passes true to end that as well.
void ParticleFlipAnime::stopTweens(bool dropKept) {
    auto tweens = std::move(_tweens);
    _tweens.clear();
    for (auto& r : tweens) {
        r.tween->stop();
        if (!r.tween->kept()) r.tween->removeEventListener(r.token);
    }
    // The list's buffer back, so that the next play does not make it anew.
    if (_tweens.empty()) {
        tweens.clear();
        _tweens.swap(tweens);
    }
    if (!dropKept) return;
    for (auto& l : _listened)
        if (auto t = l.tween.lock()) t->removeEventListener(l.token);
    _listened.clear();
}

void ParticleFlipAnime::retire(const std::shared_ptr<FlipAnime>& copy) {
    auto it = std::find(_inPlay.begin(), _inPlay.end(), copy);
    // Both the animation and its tween can end the same copy. Without this test the second one
    // would put it into the pool twice, and two points could then share it.
    if (it == _inPlay.end()) return;  // already back in the pool
    copy->stop();
    if (container()) container()->removeChild(copy);
    _idle.put(copy);
    _inPlay.erase(it);
}

void ParticleFlipAnime::onTweenComplete(const platform::tween::Tween* tween) {
    auto it = std::find_if(_tweens.begin(), _tweens.end(), [&](const Running& r) { return r.tween.get() == tween; });
    if (it == _tweens.end()) return;
    // Taken out of the list before the stop, so the tween and the copy outlive the erased entry
    // and a nested completion finds nothing.
    Running running = std::move(*it);
    _tweens.erase(it);
    running.tween->stop();
    if (!running.tween->kept()) running.tween->removeEventListener(running.token);
    retire(running.copy);
}

void ParticleFlipAnime::update(int dt) {
    if (!playing) return;
    auto keep = weak_from_this().lock();
    // A copy, as retiring changes the list; its buffer is kept between frames.
    auto inPlay = std::move(_stepping);
    inPlay.assign(_inPlay.begin(), _inPlay.end());
    for (const auto& copy : inPlay)
        if (copy->finished()) retire(copy);
    inPlay.clear();
    _stepping = std::move(inPlay);
    // Runs after the retiring, so checkFinished sees the shortened list and the emitter can finish
    // in the same step.
    Particle::update(dt);
}

// generateTime plays no part: the emitter may finish well inside the window, and with no positions
// it does so at the step that generates.
bool ParticleFlipAnime::checkFinished() { return _generated && _inPlay.empty(); }

void ParticleFlipAnime::rewind() {
    Particle::rewind();
    for (const auto& copy : _inPlay) {
        if (copy->parent()) {
            copy->stop();
            if (container()) container()->removeChild(copy);
        }
        _idle.put(copy);
    }
    _inPlay.clear();
    // The copies are already back in the pool, so the tweens are stopped without retiring
    // anything.
    stopTweens(false);
    _generated = false;
}

void ParticleFlipAnime::finalize() {
    stopTweens(true);
    for (auto& copy : _inPlay) {
        copy->removeFromParent();
        copy->finalize();
    }
    // A copy is either in play or idle, so the two loops finalize it once.
    for (auto& copy : _idle) copy->finalize();
    _inPlay.clear();
    _idle.clear();
    Particle::finalize();
}

}  // namespace tambrisk::game::particle

#include "platform/tween/TweenManager.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/tween/Tween.h"

namespace platform::tween {

class TweenManager::Impl {
public:
    std::vector<std::shared_ptr<Tween>> tweens;  // playing, plus those stopped since the last step
    bool paused = false;
    bool advancing = false;
};

TweenManager& TweenManager::main() {
    static TweenManager instance;
    return instance;
}

TweenManager::TweenManager() : _impl(std::make_shared<Impl>()) { _impl->tweens.reserve(64); }

TweenManager::~TweenManager() {
    // Tweens still held elsewhere keep their state and are stepped no more.
    const auto impl = std::move(_impl);
    for (std::size_t i = 0; i < impl->tweens.size(); ++i) impl->tweens[i]->stop();
}

std::shared_ptr<Tween> TweenManager::create(TweenStep step) {
    auto root = step.release();
    if (!root) throw std::logic_error("tween step already used");
    return std::make_shared<Tween>(Tween::Key{}, _impl, std::move(root));
}

std::shared_ptr<Tween> TweenManager::start(TweenStep step) {
    auto tween = create(std::move(step));
    tween->play();
    return tween;
}

void TweenManager::enlist(Impl& impl, std::shared_ptr<Tween> tween) {
    // A kept tween replayed before its manager's next step is still in the list.
    if (tween->_enlisted) return;
    tween->_enlisted = true;
    impl.tweens.push_back(std::move(tween));
}

void TweenManager::advance(double seconds) {
    Impl& impl = *_impl;
    if (impl.paused || impl.advancing || !(seconds > 0) || !std::isfinite(seconds)) return;
    const auto keep = _impl;  // a callback may end this manager's owner
    impl.advancing = true;
    const std::size_t count = impl.tweens.size();  // tweens started now wait for the next step
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Tween> tween = impl.tweens[i];  // the vector may grow meanwhile
        tween->advance(seconds);
    }
    impl.advancing = false;
    std::erase_if(impl.tweens, [](const std::shared_ptr<Tween>& t) {
        if (t->playing()) return false;
        t->_enlisted = false;
        return true;
    });
}

void TweenManager::setPaused(bool paused) { _impl->paused = paused; }

bool TweenManager::paused() const { return _impl->paused; }

std::size_t TweenManager::killTweensOf(const std::weak_ptr<void>& target) {
    std::size_t killed = 0;
    for (std::size_t i = 0; i < _impl->tweens.size(); ++i) {
        const std::shared_ptr<Tween> tween = _impl->tweens[i];
        if (tween->playing() && tween->hasTarget(target)) {
            tween->stop();
            ++killed;
        }
    }
    return killed;
}

void TweenManager::killAll() {
    for (std::size_t i = 0; i < _impl->tweens.size(); ++i) {
        const std::shared_ptr<Tween> tween = _impl->tweens[i];
        tween->stop();
    }
}

std::size_t TweenManager::runningCount() const {
    std::size_t n = 0;
    for (const auto& t : _impl->tweens) n += t->playing() ? 1 : 0;
    return n;
}

}  // namespace platform::tween

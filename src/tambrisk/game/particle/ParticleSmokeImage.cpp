#include "tambrisk/game/particle/ParticleSmokeImage.h"

#include <numbers>

#include "platform/core/Random.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/particle/ParticleProperties.h"
#include "tambrisk/game/particle/ParticleSmoke.h"

namespace tambrisk::game::particle {

namespace tw = platform::tween;

namespace {
using P = ParticleProperties;
const auto& X = P::X;
const auto& Y = P::Y;
const auto& ALPHA = P::ALPHA;
const auto& SCALE_X = P::SCALE_X;
const auto& SCALE_Y = P::SCALE_Y;
}  // namespace

ParticleSmokeImage::ParticleSmokeImage(ParticleSmoke* owner) : _owner(owner) { setTouchable(false); }

ParticleSmokeImage::~ParticleSmokeImage() { stopTween(); }

void ParticleSmokeImage::stopTween() {
    if (!_tween) return;
    auto tween = std::move(_tween);
    tween->stop();
}

void ParticleSmokeImage::initialize(double firstScale, double lastScale, double, double firstAlpha, double lastAlpha,
                                    double xMin, double xMax, double yMin, double yMax, double time) {
    if (!_picture && _owner && _owner->texture) {
        _picture = std::make_shared<platform::scene::Image>(_owner->texture);
        _picture->setX(-_picture->width() / 2);
        _picture->setY(-_picture->height() / 2);
        addChild(_picture);
    }
    stopTween();
    setAlpha(firstAlpha);
    setScale(firstScale);
    const double dx = xMin + platform::core::Random::next() * (xMax - xMin);
    const double dy = yMin + platform::core::Random::next() * (yMax - yMin);
    auto me = std::static_pointer_cast<ParticleSmokeImage>(self());
    std::weak_ptr<ParticleSmokeImage> weak = me;
    _tween = tw::TweenManager::main().create(tw::parallel(
        tw::by(weak, X, dx, time), tw::by(weak, Y, dy, time), tw::to(weak, SCALE_X, lastScale, time),
        tw::to(weak, SCALE_Y, lastScale, time),
        tw::sequence(tw::to(weak, ALPHA, lastAlpha, 0.34 * time), tw::to(weak, ALPHA, 0, 0.66 * time))));
    _tween->onComplete([weak] {
        auto puff = weak.lock();
        if (!puff) return;
        puff->stopTween();
        puff->removeFromParent();
        puff->_particleFinished = true;
    });
    _tween->play();
}

void ParticleSmokeImage::update(int dt) { setRotation(rotation() + dt / 2000.0 * 2 * std::numbers::pi); }

std::uint32_t ParticleSmokeImage::color() const { return _picture ? _picture->color() : 0; }

void ParticleSmokeImage::setColor(std::uint32_t rgb) {
    if (_picture) _picture->setColor(rgb);
}

void ParticleSmokeImage::finalize() {
    stopTween();
    removeFromParent();
    if (_picture) {
        auto picture = std::move(_picture);
        removeChild(picture);
        picture->dispose();
    }
}

}  // namespace tambrisk::game::particle

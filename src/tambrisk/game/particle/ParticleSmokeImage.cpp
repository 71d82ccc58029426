#include "tambrisk/game/particle/ParticleSmokeImage.h"

#include <numbers>

#include "platform/core/Random.h"
#include "platform/tween/Part.h"
#include "platform/tween/TweenManager.h"
#include "tambrisk/game/particle/ParticleSmoke.h"

namespace tambrisk::game::particle {

namespace tw = platform::tween;
using platform::scene::DisplayObject;

namespace {
const tw::Property<DisplayObject> X(&DisplayObject::x, &DisplayObject::setX);
const tw::Property<DisplayObject> Y(&DisplayObject::y, &DisplayObject::setY);
const tw::Property<DisplayObject> ALPHA(&DisplayObject::alpha, &DisplayObject::setAlpha);
const tw::Property<DisplayObject> SCALE_X(&DisplayObject::scaleX, [](DisplayObject& o, double v) { o.setScaleX(v); });
const tw::Property<DisplayObject> SCALE_Y(&DisplayObject::scaleY, [](DisplayObject& o, double v) { o.setScaleY(v); });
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

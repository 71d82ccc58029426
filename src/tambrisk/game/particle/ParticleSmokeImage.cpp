/*
 * Moves one puff through a single tween that is kept between uses. initialize sets the start
 * values and replays that tween if its time, end scale and end alpha still match, else makes
 * another; prepareTween makes it ahead of time. The tween runs the drift as a progress from 0 to
 * 1, so a new start point and new amounts need no new tween.
 */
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
// References rather than copies: they can be bound before the objects they name are built, so the
// order of static initialization does not matter.
const auto& ALPHA = P::ALPHA;
const auto& SCALE_X = P::SCALE_X;
const auto& SCALE_Y = P::SCALE_Y;

// Where a tween by the amount puts the value at progress u: the same sums, the end exactly.
double drift(double start, double amount, double u) {
    const double end = start + amount;
    // Rounding could leave the sum slightly off the end, so both ends are returned as they are.
    // From 100 by -20, progress 0.25 gives 95.
    if (u == 1) return end;
    if (u == 0) return start;
    return start + (end - start) * u;
}
}  // namespace

ParticleSmokeImage::ParticleSmokeImage(ParticleSmoke* owner) : _owner(owner) { setTouchable(false); }

ParticleSmokeImage::~ParticleSmokeImage() { stopTween(); }

void ParticleSmokeImage::stopTween() {
    if (!_tween) return;
    // _tween stays set so that it can be replayed; the local copy keeps the tween alive during the
    // call.
    auto tween = _tween;
    tween->stop();
}

void ParticleSmokeImage::initialize(double firstScale, double lastScale, double, double firstAlpha, double lastAlpha,
                                    double xMin, double xMax, double yMin, double yMax, double time) {
    if (_owner) preparePicture(_owner->texture);
    stopTween();
    setAlpha(firstAlpha);
    setScale(firstScale);
    _dx = xMin + platform::core::Random::next() * (xMax - xMin);
    _dy = yMin + platform::core::Random::next() * (yMax - yMin);
    // The drift starts where the caller has put the puff, so the position must be set before this
    // call.
    _startX = x();
    _startY = y();
    // A changed time or end value, or a replay that is refused, leads to a new tween.
    if (_tween && _tweenTime == time && _tweenScale == lastScale && _tweenAlpha == lastAlpha && _tween->replay())
        return;
    makeTween(lastScale, lastAlpha, time);
    _tween->play();
}

void ParticleSmokeImage::preparePicture(const std::shared_ptr<platform::scene::Texture>& texture) {
    // Without a texture the puff stays empty, and a later call can still give it a picture.
    if (_picture || !texture) return;
    _picture = std::make_shared<platform::scene::Image>(texture);
    _picture->setX(-_picture->width() / 2);
    _picture->setY(-_picture->height() / 2);
    addChild(_picture);
}

void ParticleSmokeImage::prepareTween(double lastScale, double lastAlpha, double time) {
    if (_tween && _tweenTime == time && _tweenScale == lastScale && _tweenAlpha == lastAlpha) return;
    stopTween();
    makeTween(lastScale, lastAlpha, time);
}

void ParticleSmokeImage::makeTween(double lastScale, double lastAlpha, double time) {
    // The drift goes from the start point by the amount with the sums of a tween by the amount, so
    // one tween serves every use of the puff.
    static const tw::Property<ParticleSmokeImage> DRIFT_X(
        [](const ParticleSmokeImage& p) { return p._driftX; },
        [](ParticleSmokeImage& p, double u) { p.setX(drift(p._startX, p._dx, p._driftX = u)); });
    static const tw::Property<ParticleSmokeImage> DRIFT_Y(
        [](const ParticleSmokeImage& p) { return p._driftY; },
        [](ParticleSmokeImage& p, double u) { p.setY(drift(p._startY, p._dy, p._driftY = u)); });
    auto me = std::static_pointer_cast<ParticleSmokeImage>(self());
    // The puff owns the tween, so a strong reference back would keep both alive for good.
    std::weak_ptr<ParticleSmokeImage> weak = me;
    _tweenTime = time;
    _tweenScale = lastScale;
    _tweenAlpha = lastAlpha;
    // The two fades take 0.34 and 0.66 of the time and so end together with the drift and the
    // growth: 0.17 s and 0.33 s for a time of 0.5.
    _tween = tw::TweenManager::main().create(
        tw::parallel(tw::fromTo(weak, DRIFT_X, 0, 1, time), tw::fromTo(weak, DRIFT_Y, 0, 1, time),
                     tw::to(weak, SCALE_X, lastScale, time), tw::to(weak, SCALE_Y, lastScale, time),
                     tw::sequence(tw::to(weak, ALPHA, lastAlpha, 0.34 * time), tw::to(weak, ALPHA, 0, 0.66 * time))));
    _tween->keepParts();
    _tween->onComplete([weak] {
        auto puff = weak.lock();
        // The locked pointer keeps the puff alive when leaving its parent drops that reference.
        if (!puff) return;
        puff->stopTween();
        puff->removeFromParent();
        puff->_particleFinished = true;
    });
}

// dt is in milliseconds: 500 adds a quarter turn.
void ParticleSmokeImage::update(int dt) { setRotation(rotation() + dt / 2000.0 * 2 * std::numbers::pi); }

std::uint32_t ParticleSmokeImage::color() const { return _picture ? _picture->color() : 0; }

void ParticleSmokeImage::setColor(std::uint32_t rgb) {
    if (_picture) _picture->setColor(rgb);
}

void ParticleSmokeImage::finalize() {
    stopTween();
    _tween.reset();
    removeFromParent();
    if (_picture) {
        auto picture = std::move(_picture);
        removeChild(picture);
        picture->dispose();
    }
}

}  // namespace tambrisk::game::particle

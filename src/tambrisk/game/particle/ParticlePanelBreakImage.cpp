/*
 * Flies one piece: play starts a tween that turns, fades, shifts and drops it, and the completion
 * hands it to the emitter's removeItem. The owner and the tween's target are weak references, so
 * neither the piece nor its tween keeps the other side alive.
 */
#include "tambrisk/game/particle/ParticlePanelBreakImage.h"

#include <numbers>

#include "platform/core/Random.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/particle/ParticlePanelBreak.h"
#include "tambrisk/game/particle/ParticleProperties.h"

namespace tambrisk::game::particle {

namespace tw = platform::tween;
using P = ParticleProperties;

ParticlePanelBreakImage::ParticlePanelBreakImage(const std::shared_ptr<ParticlePanelBreak>& owner) : _owner(owner) {
    setTouchable(false);
}

ParticlePanelBreakImage::~ParticlePanelBreakImage() { stopTween(); }

void ParticlePanelBreakImage::stopTween() {
    if (!_tween) return;
    auto tween = std::move(_tween);
    tween->stop();
}

void ParticlePanelBreakImage::releaseImage() {
    if (!_image) return;
    auto image = std::move(_image);
    removeChild(image);
    image->dispose();
}

void ParticlePanelBreakImage::initialize(const std::shared_ptr<platform::scene::Texture>& texture,
                                         platform::canvas::Point offset) {
    releaseImage();
    // Without a texture the piece has no image but still flies and reports its end.
    if (!texture) return;
    _image = std::make_shared<platform::scene::Image>(texture);
    _image->setTouchable(false);
    _image->setX(offset.x);
    _image->setY(offset.y);
    addChild(_image);
}

void ParticlePanelBreakImage::play(double d, double a) {
    stopTween();
    _particleFinished = false;
    setAlpha(a);
    const double angle = (-360 + platform::core::Random::next() * 720) * std::numbers::pi / 180;
    // Negative is up: the piece rises 20 to 40 units in 0.3 s, then falls 500 in 0.75 s. The
    // flight thus lasts 1.05 s, although the piece has faded out after 0.75 s.
    const double hop = -(20 + platform::core::Random::next() * 20);
    std::weak_ptr<ParticlePanelBreakImage> weak = std::static_pointer_cast<ParticlePanelBreakImage>(self());
    // A loop count of 0 is one pass here, so the whole tween completes with its longest part.
    _tween = tw::TweenManager::main().create(tw::parallel(
        tw::to(weak, P::ROTATION, angle, 0.6).loops(0), tw::to(weak, P::ALPHA, 0, 0.75), tw::by(weak, P::X, d, 0.75),
        tw::sequence(tw::by(weak, P::Y, hop, 0.3, tw::Ease::QuadOut),
                     tw::by(weak, P::Y, 500, 0.75, tw::Ease::QuadIn))));
    _tween->onComplete([weak] {
        // The locked pointer keeps the piece alive while removeItem drops it from the list and the
        // container.
        auto piece = weak.lock();
        if (!piece) return;
        piece->stopTween();
        piece->_particleFinished = true;
        if (auto owner = piece->_owner.lock()) owner->removeItem(piece);
    });
    _tween->play();
}

void ParticlePanelBreakImage::finalize() {
    stopTween();
    releaseImage();
    dispose();
}

}  // namespace tambrisk::game::particle

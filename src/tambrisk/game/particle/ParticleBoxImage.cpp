/*
 * Builds a frame out of quads and hands its whole animation to one parallel tween over both scales
 * and alpha. Nothing happens per frame here: the tween's completion sets _particleFinished, which
 * the emitter polls in its own update. initialize may be called again, since it first releases the
 * earlier quads and tween.
 */
#include "tambrisk/game/particle/ParticleBoxImage.h"

#include "platform/codec/Numbers.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/particle/ParticleProperties.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game::particle {

namespace tw = platform::tween;
using P = ParticleProperties;

ParticleBoxImage::~ParticleBoxImage() { stopTween(); }

void ParticleBoxImage::stopTween() {
    if (!_tween) return;
    // _tween is emptied before the stop, so a nested call finds nothing left to stop.
    auto tween = std::move(_tween);
    tween->stop();
}

void ParticleBoxImage::releaseQuads() {
    for (auto& quad : _quads) {
        removeChild(quad);
        quad->dispose();
    }
    _quads.clear();
}

void ParticleBoxImage::initialize(int width, int height, double time, double endScale, double startAlpha) {
    setAlpha(startAlpha);
    setTouchable(false);
    _width = width;
    _height = height;
    _particleFinished = false;
    releaseQuads();
    // The box must already be owned by a shared_ptr here, so it cannot be initialized from its own
    // constructor.
    auto me = std::static_pointer_cast<ParticleBoxImage>(self());
    _quads = general::CGUtil::createFrameRect(me, platform::codec::toInt32(-width / 2.0),
                                              platform::codec::toInt32(-height / 2.0), width, height, THICKNESS,
                                              0xFFFFFF);
    stopTween();
    // The box owns the tween, so a strong reference held by the tween would form a cycle and
    // neither would be freed.
    std::weak_ptr<ParticleBoxImage> weak = me;
    _tween = tw::TweenManager::main().create(tw::parallel(tw::to(weak, P::SCALE_X, endScale, time),
                                                          tw::to(weak, P::SCALE_Y, endScale, time),
                                                          tw::to(weak, P::ALPHA, 0, time)));
    _tween->onComplete([weak] {
        auto box = weak.lock();
        if (!box) return;
        box->stopTween();
        box->_particleFinished = true;
    });
    _tween->play();
}

void ParticleBoxImage::finalize() {
    stopTween();
    releaseQuads();
    dispose();
}

}  // namespace tambrisk::game::particle

/*
 * Turns elapsed time into boxes: each step in the window adds its milliseconds to _carry, and
 * generateImage spends timeForOne of them per box. The base then steps the boxes and drops them
 * once their tween has ended.
 */
#include "tambrisk/game/particle/ParticleBox.h"

#include "platform/codec/Numbers.h"
#include "tambrisk/game/particle/ParticleBoxImage.h"

namespace tambrisk::game::particle {

ParticleBox::ParticleBox(std::shared_ptr<platform::scene::DisplayObjectContainer> container)
    : Particle(std::move(container)) {}

// The qualified call names the version that runs, as virtual dispatch no longer reaches further
// derived classes here.
ParticleBox::~ParticleBox() { ParticleBox::finalize(); }

void ParticleBox::play() {
    Particle::play();
    _carry = 0;
}

void ParticleBox::generateImage() {
    _carry += curTime;
    if (!(timeForOne > 0)) return;  // no interval: the loop would never end
    // The remainder carries over, so the rate does not depend on the frame length: with timeForOne
    // 200, a step of 450 ms makes two boxes and leaves 50.
    while (_carry >= timeForOne) {
        auto box = std::make_shared<ParticleBoxImage>();
        images.push_back(box);
        if (container()) container()->addChild(box);
        box->setX(x);
        box->setY(y);
        box->initialize(platform::codec::toInt32(width), platform::codec::toInt32(height), delay, toscale, alpha);
        _carry -= timeForOne;
    }
}

void ParticleBox::finalize() {
    for (auto& image : images) {
        image->displayObject()->removeFromParent();
        image->finalize();
    }
    images.clear();
    Particle::finalize();
}

}  // namespace tambrisk::game::particle

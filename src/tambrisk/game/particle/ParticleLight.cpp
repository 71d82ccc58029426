/*
 * Scatters sparkles at random points of a rectangle centred on x, y. generateImage converts
 * elapsed time into a number of sparkles through _carry, nextKind picks the kind of each from a
 * running count, and each sparkle then animates itself until the base drops it and removeImage
 * finalizes it. play restarts both the carry and the count.
 */
#include "tambrisk/game/particle/ParticleLight.h"

#include "platform/core/Random.h"

namespace tambrisk::game::particle {

ParticleLight::ParticleLight(std::shared_ptr<platform::scene::DisplayObjectContainer> container)
    : Particle(std::move(container)) {}

ParticleLight::~ParticleLight() { ParticleLight::finalize(); }

void ParticleLight::play() {
    Particle::play();
    _carry = 0;
    _count = 0;
}

int ParticleLight::nextKind() {
    if (imageNo >= 0) return imageNo;
    ++_count;
    // The count starts at 1, so remainders run 1, 2 (kind 0), 3 to 7 (stars), 8, 9 (the large or
    // random pair), then 0 (kind 0 again).
    const int r = _count % 10;
    if (r <= 2) return 0;
    if (r <= 7) return starEnabled ? 1 : 0;
    if (generateRangeX * generateRangeY >= starRange) return 2;
    return platform::core::Random::next() < 0.5 ? 0 : 1;
}

void ParticleLight::generateImage() {
    _carry += curTime;
    const double area = generateRangeX * generateRangeY;
    if (!(numberOfGenerate > 0) || !(area > 0)) return;  // an infinite interval
    // At 30 per second over 60 x 60 units: 33.3 * (10000 / 3600), about 93 ms per sparkle.
    const double interval = 1000.0 / numberOfGenerate * (100.0 * 100.0 / area);
    while (_carry >= interval) {
        auto sparkle = std::make_shared<ParticleLightImage>();
        images.push_back(sparkle);
        if (container()) container()->addChild(sparkle);
        // With x 0 and a range of 30, a draw of 0.5 lands on 0 and a draw of 0 on -15.
        sparkle->setX(x - generateRangeX / 2 + platform::core::Random::next() * generateRangeX);
        sparkle->setY(y - generateRangeY / 2 + platform::core::Random::next() * generateRangeY);
        sparkle->initialize(nextKind(), speed, alpha, color);
        _carry -= interval;
    }
}

void ParticleLight::removeImage(const std::shared_ptr<ParticleImage>& image) {
    // Sparkles are not reused.
    image->finalize();
    Particle::removeImage(image);
}

void ParticleLight::finalize() {
    for (auto& image : images) {
        image->displayObject()->removeFromParent();
        image->finalize();
    }
    images.clear();
    Particle::finalize();
}

}  // namespace tambrisk::game::particle

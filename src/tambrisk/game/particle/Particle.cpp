/*
 * Runs an emitter's life step by step: while the clock is inside the generation window, update
 * lets the derived class make images, then it steps the live ones, drops those that ended and
 * tests for the finish. The derived class fills images through generateImage and gets each dropped
 * one back through removeImage. finished stays set until rewind, which also leaves the emitter
 * paused, so play has to follow it.
 */
#include "tambrisk/game/particle/Particle.h"

#include <limits>

namespace tambrisk::game::particle {

Particle::Particle(std::shared_ptr<platform::scene::DisplayObjectContainer> container)
    : _container(std::move(container)) {}

void Particle::finalize() {}

void Particle::play() { playing = true; }

void Particle::pause() { playing = false; }

void Particle::rewind() {
    while (!images.empty()) {
        auto image = images.back();
        images.pop_back();
        if (_container) _container->removeChild(image->displayObject());
        removeImage(image);
    }
    elapsedTime = 0;
    playing = false;
    finished = false;
}

void Particle::finalizeImages() {
    auto live = std::move(images);
    images.clear();
    for (auto& image : live) {
        image->displayObject()->removeFromParent();
        image->finalize();
    }
}

double Particle::rateInterval(double perSecond, double rangeX, double rangeY) {
    const double area = rangeX * rangeY;
    // The negated comparisons also catch NaN, which a plain "<= 0" test would let through.
    if (!(perSecond > 0) || !(area > 0)) return std::numeric_limits<double>::infinity();
    // At 30 per second over 30 x 30 units this is 33.3 ms * (10000 / 900), about 370 ms between
    // images.
    return 1000.0 / perSecond * (100.0 * 100.0 / area);
}

bool Particle::checkFinished() { return elapsedTime >= generateTime && images.empty(); }

void Particle::update(int dt) {
    if (!playing) return;
    // Holds the emitter for the whole step, as a callback below may drop the last other reference
    // to it.
    auto keep = weak_from_this().lock();
    curTime = dt;
    elapsedTime += dt;
    if (elapsedTime < generateTime) {
        if (onBeforeGenerate) onBeforeGenerate(*this);
        generateImage();
    }
    for (std::size_t i = images.size(); i-- > 0;) {
        // An image's step may shorten the list, so the index is checked again.
        if (i >= images.size()) continue;
        auto image = images[i];
        image->update(dt);
        if (!image->particleFinished()) continue;
        image->displayObject()->removeFromParent();
        removeImage(image);
        images.erase(images.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!finished) finished = checkFinished();
}

}  // namespace tambrisk::game::particle

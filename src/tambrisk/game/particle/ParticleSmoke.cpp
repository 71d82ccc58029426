/*
 * Emits smoke puffs and recycles them: emit takes one from the idle pool or makes one, and
 * removeImage puts it back with its tween stopped. play picks the texture, either from the atlas
 * of the shared region list while that list lives or one brightened for this emitter, so it has to
 * run before new puffs can get a picture. prepareCache can fill the pool ahead of play.
 */
#include "tambrisk/game/particle/ParticleSmoke.h"

#include <algorithm>
#include <cmath>

#include "platform/codec/Numbers.h"
#include "platform/core/Random.h"
#include "tambrisk/general/AppPictures.h"

namespace tambrisk::game::particle {

using platform::canvas::BitmapData;

namespace {

// Turns the setting into whole channel steps, and play compares these to see whether its texture
// still fits: -1.8 gives -180.
int brightness(double bright) { return platform::codec::toInt32(std::trunc(bright * 100)); }

// A copy with the amount added to red, green and blue; alpha unchanged.
std::shared_ptr<BitmapData> brightened(const BitmapData& source, int amount) {
    auto out = std::make_shared<BitmapData>(source.width(), source.height(), true, 0);
    for (int py = 0; py < source.height(); ++py)
        for (int px = 0; px < source.width(); ++px) {
            const std::uint32_t p = source.getPixel32(px, py);
            auto channel = [&](int shift) {
                // With an amount of -180 a channel of 200 becomes 20 and one of 100 stops at 0;
                // without the clamp it would spill into the neighbouring channels.
                return static_cast<std::uint32_t>(std::clamp(static_cast<int>((p >> shift) & 0xFF) + amount, 0, 255))
                       << shift;
            };
            out->setPixel32(px, py, (p & 0xFF000000u) | channel(16) | channel(8) | channel(0));
        }
    return out;
}

}  // namespace

ParticleSmoke::ParticleSmoke(std::shared_ptr<platform::scene::DisplayObjectContainer> container)
    : Particle(std::move(container)) {}

ParticleSmoke::~ParticleSmoke() {
    for (auto& puff : _idle) puff->stopTween();
    // The cast holds because emit puts only ParticleSmokeImage objects into images.
    for (auto& image : images) static_cast<ParticleSmokeImage&>(*image).stopTween();
}

void ParticleSmoke::prepareTextureRegion(const std::shared_ptr<TextureRegionList>& regions, double bright) {
    _textureRegions = regions;
    if (!regions) return;
    regions->addBitmapData(brightened(*general::AppPictures::get(ATLAS_PICTURE), brightness(bright)), TEXTURE_NAME);
}

void ParticleSmoke::setTextureRegion(const std::shared_ptr<TextureRegionList>& regions) { _textureRegions = regions; }

void ParticleSmoke::releaseOwnTexture() {
    if (_ownTexture) _ownTexture->dispose();
    _ownTexture.reset();
}

void ParticleSmoke::play() {
    if (auto regions = _textureRegions.lock()) {
        texture = regions->textureAtlas ? regions->textureAtlas->getTexture(TEXTURE_NAME) : nullptr;
    } else {
        // One texture per brightness, made when first needed and kept while it serves.
        if (!_ownTexture || _ownBright != brightness(bright)) {
            releaseOwnTexture();
            _ownBright = brightness(bright);
            _ownTexture = platform::scene::Texture::fromImage(
                brightened(*general::AppPictures::get(OWN_PICTURE), _ownBright)->image());
        }
        texture = _ownTexture;
    }
    Particle::play();
    // Each play starts with no time saved up and its burst still to come.
    _carry = 0;
    _burst = false;
}

void ParticleSmoke::prepareCache(int n) {
    images.reserve(static_cast<std::size_t>(n));
    _idle.reserve(static_cast<std::size_t>(n));
    // With an atlas the picture is known now: the puffs show it from their first use.
    std::shared_ptr<platform::scene::Texture> atlasPicture;
    if (auto regions = _textureRegions.lock(); regions && regions->textureAtlas)
        atlasPicture = regions->textureAtlas->getTexture(TEXTURE_NAME);
    while (static_cast<int>(_idle.size()) < n) {
        auto puff = std::make_shared<ParticleSmokeImage>(this);
        puff->preparePicture(atlasPicture);
        puff->prepareTween(lastScale, lastAlpha, imageTime);
        _idle.put(std::move(puff));
    }
}

void ParticleSmoke::emit() {
    std::shared_ptr<ParticleSmokeImage> puff;
    if (!_idle.empty()) {
        puff = _idle.take();
    } else {
        puff = std::make_shared<ParticleSmokeImage>(this);
    }
    images.push_back(puff);
    if (container()) container()->addChild(puff);
    // The point is the middle of the area: x 100 with a range of 30 gives 85 to 115. The position
    // must be set before initialize, which takes it as the start of the drift.
    puff->setX(x - generateRangeX / 2 + platform::core::Random::next() * generateRangeX);
    puff->setY(y - generateRangeY / 2 + platform::core::Random::next() * generateRangeY);
    puff->initialize(firstScale, lastScale, bright, firstAlpha, lastAlpha, xMin, xMax, yMin, yMax, imageTime);
}

void ParticleSmoke::generateImage() {
    if (numberOfGenerate < 0) {
        if (_burst) return;
        // A value of -5 makes five puffs at once, whatever the area.
        for (int n = 0; n < -numberOfGenerate; ++n) emit();
        _burst = true;
        return;
    }
    _carry += curTime;
    const double interval = rateInterval(numberOfGenerate, generateRangeX, generateRangeY);
    // The remainder is carried over, so the rate does not depend on the step length: an interval
    // of 40 and a step of 100 give two puffs and leave 20.
    while (_carry >= interval) {
        emit();
        _carry -= interval;
    }
}

void ParticleSmoke::removeImage(const std::shared_ptr<ParticleImage>& image) {
    auto puff = std::static_pointer_cast<ParticleSmokeImage>(image);
    // A puff taken back early (by rewind) stops moving while it waits.
    puff->stopTween();
    // A puff leaves the pool unfinished; with the mark still set, its next use would count as over
    // at once.
    puff->setParticleFinished(false);
    _idle.put(std::move(puff));
}

void ParticleSmoke::finalize() {
    // Puffs release their pictures before the texture those pictures show is disposed of.
    for (auto& puff : _idle) puff->finalize();
    for (auto& image : images) image->finalize();
    _idle.clear();
    images.clear();
    releaseOwnTexture();
    texture.reset();
    Particle::finalize();
}

}  // namespace tambrisk::game::particle

/*
 * Shows one sparkle that drifts, fades in and out, and may flip through pictures and turn.
 * initialize picks the kind from the table, chooses between atlas textures and textures of its
 * own, and starts a tween for movement and alpha; update handles the picture sequence and the
 * rotation. The tween's completion, not update, marks the sparkle as finished. Pictures reach the
 * atlas through prepareTextureRegion, and resolveTextures fetches them once the atlas exists.
 */
#include "tambrisk/game/particle/ParticleLightImage.h"

#include <numbers>

#include "platform/core/Random.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/particle/ParticleProperties.h"
#include "tambrisk/general/AppPictures.h"

namespace tambrisk::game::particle {

namespace tw = platform::tween;
using P = ParticleProperties;

// The sequence entries index the pictures of the same row, and a sequence may visit a picture more
// than once: 0, 1, 2, 1 swings back and forth over three pictures. A new row needs KIND_COUNT
// raised with it, and a delay above zero if it has several pictures, or the loop in update would
// not end.
const std::array<ParticleLightImage::Kind, ParticleLightImage::KIND_COUNT>& ParticleLightImage::kinds() {
    static const std::array<Kind, KIND_COUNT> table{{
        {{"1_1", "1_2", "1_3", "1_4", "1_5"}, {0, 1, 2, 3, 4, 3, 2, 1}, 30, 0, 0, -60, -30, 1000},
        {{"2_1", "2_2", "2_3"}, {0, 1, 2, 1}, 30, 0, 0, -100, -70, 1500},
        {{"3_1"}, {0}, 100, 0, 0, -30, -20, 2000},
        {{"4_1"}, {0}, 100, 0, 0, -60, -30, 0},
        {{"5_1", "5_2"}, {0, 1}, 30, -10, 10, 30, 60, 0},
    }};
    return table;
}

ParticleLightImage::ParticleLightImage() {
    setTouchable(false);
    createBitmaps();
}

ParticleLightImage::~ParticleLightImage() {
    stopTween();
    releaseOwnTextures();
}

void ParticleLightImage::createBitmaps() {
    if (!_bitmaps.empty()) return;
    // Filled aside and moved in at the end, so _bitmaps is either empty or complete.
    std::map<std::string, std::shared_ptr<platform::canvas::BitmapData>> made;
    for (const auto& kind : kinds())
        for (const auto& key : kind.pictures) made[key] = general::AppPictures::get("sparkle_" + key);
    _bitmaps = std::move(made);
}

// An unknown key gives null rather than an exception.
std::shared_ptr<platform::canvas::BitmapData> ParticleLightImage::bitmap(const std::string& key) {
    createBitmaps();
    auto it = _bitmaps.find(key);
    return it == _bitmaps.end() ? nullptr : it->second;
}

void ParticleLightImage::prepareTextureRegion(const std::shared_ptr<TextureRegionList>& regions) {
    createBitmaps();
    _textureRegions = regions;
    // Earlier textures and names are cleared even when regions is null, so a null list sends later
    // sparkles back to textures of their own.
    for (int k = 0; k < KIND_COUNT; ++k) {
        _textures[k].clear();
        _textureNames[k].clear();
    }
    if (!regions) return;
    for (int k = 0; k < KIND_COUNT; ++k) {
        const std::string name = TEXTURE_NAME + std::to_string(k);
        for (const auto& key : kinds()[k].pictures) {
            // The list keeps the first picture offered under a name: one picture per kind.
            regions->addBitmapData(_bitmaps.at(key), name);
            _textureNames[k].push_back(name);
        }
    }
}

void ParticleLightImage::setTextureRegion(const std::shared_ptr<TextureRegionList>& regions) {
    _textureRegions = regions;
}

const std::vector<std::string>& ParticleLightImage::textureNames(int kind) {
    // The empty list is static, as the function returns a reference that has to outlive the call.
    static const std::vector<std::string> none;
    return kind >= 0 && kind < KIND_COUNT ? _textureNames[kind] : none;
}

const std::vector<std::shared_ptr<platform::scene::Texture>>& ParticleLightImage::resolvedTextures(int kind) {
    static const std::vector<std::shared_ptr<platform::scene::Texture>> none;
    return kind >= 0 && kind < KIND_COUNT ? _textures[kind] : none;
}

void ParticleLightImage::resolveTextures() {
    // The region list is held weakly; once its owner lets go of it, nothing more is resolved.
    auto regions = _textureRegions.lock();
    // Textures found for kind 0 count as everything resolved. While there is no atlas the call
    // does nothing, and the next initialize tries again.
    if (!regions || !_textures[0].empty() || !regions->textureAtlas) return;
    for (int k = 0; k < KIND_COUNT; ++k)
        for (const auto& name : _textureNames[k])
            if (auto texture = regions->textureAtlas->getTexture(name)) _textures[k].push_back(std::move(texture));
}

// Has to count the same source that show draws from, as the result is the modulus for the picture
// index.
std::size_t ParticleLightImage::sourceSize() const {
    return _atlas ? _textures[_imageType].size() : kinds()[_imageType].pictures.size();
}

void ParticleLightImage::stopTween() {
    if (!_tween) return;
    auto tween = std::move(_tween);
    tween->stop();
}

void ParticleLightImage::releaseOwnTextures() {
    // Only textures made here are disposed; those in _textures came from the atlas and are left
    // alone.
    for (auto& texture : _ownTextures)
        if (texture) texture->dispose();
    _ownTextures.clear();
}

void ParticleLightImage::initialize(int kind, double speed, double alpha, std::uint32_t color) {
    // Kinds outside the table would index nothing; the nearest kind stands in.
    _imageType = kind < 0 ? 0 : kind >= KIND_COUNT ? KIND_COUNT - 1 : kind;
    _color = color;
    resolveTextures();
    // Set after resolving and before show, which uses it to choose the texture source.
    _atlas = !_textures[_imageType].empty();
    // These textures are indexed by the pictures of the previous kind, so they must not survive a
    // change of kind.
    releaseOwnTextures();
    const Kind& k = kinds()[_imageType];
    _step = 0;
    _timeLeft = k.delay;
    _particleFinished = false;
    setAlpha(0);
    show();

    // A random point between the two bounds: with dyMin -60 and dyMax -30, a draw of 0.5 gives
    // -45.
    const double dx = k.dxMin + platform::core::Random::next() * (k.dxMax - k.dxMin);
    const double dy = k.dyMin + platform::core::Random::next() * (k.dyMax - k.dyMin);
    stopTween();
    std::weak_ptr<ParticleLightImage> weak = std::static_pointer_cast<ParticleLightImage>(self());
    // speed multiplies the durations, so a larger value is slower. The fades take 0.5 + 1.5 = 2
    // times speed, the same as the movement, so the parts end together: 2 seconds at speed 1, 4 at
    // speed 2.
    _tween = tw::TweenManager::main().create(
        tw::parallel(tw::by(weak, P::X, dx, 2 * speed), tw::by(weak, P::Y, dy, 2 * speed, tw::Ease::QuadIn),
                     tw::sequence(tw::to(weak, P::ALPHA, alpha, 0.5 * speed), tw::to(weak, P::ALPHA, 0, 1.5 * speed))));
    _tween->onComplete([weak] {
        auto sparkle = weak.lock();
        if (!sparkle) return;
        // The tween is released before the flag is set; the emitter reads the flag at its next
        // step and drops the sparkle.
        sparkle->stopTween();
        sparkle->_particleFinished = true;
    });
    _tween->play();
}

void ParticleLightImage::show() {
    if (_picture) {
        removeChild(_picture);
        _picture->dispose();
        _picture.reset();
    }
    const Kind& k = kinds()[_imageType];
    const std::size_t count = sourceSize();
    if (count == 0) return;
    // The atlas may hold fewer pictures of a kind than its sequence names.
    const auto index = static_cast<std::size_t>(k.sequence[static_cast<std::size_t>(_step)]) % count;
    std::shared_ptr<platform::scene::Texture> texture;
    if (_atlas) {
        texture = _textures[_imageType][index];
    } else {
        // Own textures are made when their picture is first shown and then reused each time the
        // sequence returns to it.
        if (_ownTextures.size() < count) _ownTextures.resize(count);
        if (!_ownTextures[index])
            _ownTextures[index] = platform::scene::Texture::fromImage(_bitmaps.at(k.pictures[index])->image());
        texture = _ownTextures[index];
    }
    _picture = std::make_shared<platform::scene::Image>(texture);
    _picture->setTouchable(false);
    // Centred on the sparkle's origin, so that rotation turns it about its middle.
    _picture->setX(-_picture->width() / 2);
    _picture->setY(-_picture->height() / 2);
    // Only the low 24 bits are a colour; NO_COLOR leaves the picture untinted.
    if (_color != NO_COLOR) _picture->setColor(_color & 0xFFFFFFu);
    addChild(_picture);
}

void ParticleLightImage::update(int dt) {
    const Kind& k = kinds()[_imageType];
    // A single picture has nothing to flip to, so it is not rebuilt.
    if (sourceSize() >= 2) {
        const int before = _step;
        const int steps = static_cast<int>(k.sequence.size());
        _timeLeft -= dt;
        // Catches up after a long frame and keeps the remainder: with a delay of 30 and 30 left, a
        // step of 70 gives -40, then -10, then 20, which is two steps on.
        while (_timeLeft <= 0) {
            _step = (_step + 1) % steps;
            _timeLeft += k.delay;
        }
        // Redrawn once however many steps were passed, and not at all when a full cycle led back
        // to the same one.
        if (_step != before) show();
    }
    // One full turn takes turnMs; zero means no rotation, and the test also keeps it out of the
    // division.
    if (k.turnMs > 0) setRotation(rotation() + dt / k.turnMs * 2 * std::numbers::pi);
}

// The tween goes first, so it no longer drives the sparkle, and the picture goes before the
// textures it draws with.
void ParticleLightImage::finalize() {
    stopTween();
    if (_picture) {
        removeChild(_picture);
        _picture->dispose();
        _picture.reset();
    }
    releaseOwnTextures();
}

}  // namespace tambrisk::game::particle

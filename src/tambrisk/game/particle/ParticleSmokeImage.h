#pragma once

#include <cstdint>
#include <memory>

#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "platform/tween/Tween.h"
#include "tambrisk/game/particle/ParticleImage.h"

namespace tambrisk::game::particle {

class ParticleSmoke;

// One smoke puff: grows, drifts, fades in and out over its life and turns once every 2 seconds.
// Its picture, made at its first use from the owner's texture, is kept when it is recycled.
class ParticleSmokeImage : public platform::scene::Sprite, public ParticleImage {
public:
    explicit ParticleSmokeImage(ParticleSmoke* owner);
    ~ParticleSmokeImage() override;

    // The third value (brightness) is not used by the puff.
    void initialize(double firstScale = 0.1, double lastScale = 0.5, double bright = -2, double firstAlpha = 0,
                    double lastAlpha = 0.8, double xMin = -20, double xMax = 20, double yMin = -60, double yMax = -30,
                    double time = 0.75);

    // Makes the kept tween for these values ahead of the first use, without playing it.
    void prepareTween(double lastScale, double lastAlpha, double time);
    // Makes the picture of that texture ahead of the first use; a puff keeps its first picture.
    void preparePicture(const std::shared_ptr<platform::scene::Texture>& texture);

    void update(int dt) override;
    [[nodiscard]] bool particleFinished() const override { return _particleFinished; }
    void setParticleFinished(bool v) { _particleFinished = v; }
    // Stops the tween, leaves its parent and releases its picture; the texture stays with its owner.
    void finalize() override;
    [[nodiscard]] std::shared_ptr<platform::scene::DisplayObject> displayObject() override { return self(); }

    // The tint of the picture: 0 before it exists, and setting it then does nothing.
    [[nodiscard]] std::uint32_t color() const;
    void setColor(std::uint32_t rgb);

    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& picture() const { return _picture; }
    [[nodiscard]] bool tweening() const { return _tween && _tween->playing(); }
    // Ends the running tween without its completion.
    void stopTween();
    // The puff's tween, kept and replayed at each use while its lengths and end values hold.
    [[nodiscard]] const std::shared_ptr<platform::tween::Tween>& tween() const { return _tween; }

private:
    void makeTween(double lastScale, double lastAlpha, double time);

    ParticleSmoke* _owner;
    bool _particleFinished = false;
    std::shared_ptr<platform::scene::Image> _picture;
    std::shared_ptr<platform::tween::Tween> _tween;
    // What the kept tween was made for: its length and end values.
    double _tweenTime = 0, _tweenScale = 0, _tweenAlpha = 0;
    // The drift of this use: from the start point by the amounts, driven by the tween from 0 to 1.
    double _startX = 0, _startY = 0, _dx = 0, _dy = 0, _driftX = 0, _driftY = 0;
};

}  // namespace tambrisk::game::particle

#pragma once

#include <cstdint>
#include <memory>

#include "tambrisk/game/particle/Particle.h"
#include "tambrisk/game/particle/ParticleLightImage.h"

namespace tambrisk::game::particle {

// Sprinkles sparkles over an area at a rate per second and per 100 x 100 units. Unless imageNo
// fixes the kind, each run of ten sparkles is three small ones, five stars and two that are large
// (on a large enough area) or a random small one or star.
class ParticleLight : public Particle {
public:
    explicit ParticleLight(std::shared_ptr<platform::scene::DisplayObjectContainer> container);
    ~ParticleLight() override;

    void play() override;
    // Finalizes every live sparkle.
    void finalize() override;

    [[nodiscard]] double rateCarry() const { return _carry; }
    [[nodiscard]] int sparkleCount() const { return _count; }

    double x = 0;
    double y = 0;
    double numberOfGenerate = 30;
    double generateRangeX = 30;
    double generateRangeY = 30;
    double starRange = 3600;
    double speed = 1;
    int imageNo = -1;
    bool starEnabled = true;
    double alpha = 0.8;
    std::uint32_t color = ParticleLightImage::NO_COLOR;

protected:
    void generateImage() override;
    void removeImage(const std::shared_ptr<ParticleImage>& image) override;

private:
    int nextKind();

    double _carry = 0;
    int _count = 0;
};

}  // namespace tambrisk::game::particle

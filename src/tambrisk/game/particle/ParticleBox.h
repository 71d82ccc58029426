#pragma once

#include <memory>

#include "tambrisk/game/particle/Particle.h"

namespace tambrisk::game::particle {

// Sends out one growing, fading box outline every timeForOne ms of its window.
class ParticleBox : public Particle {
public:
    explicit ParticleBox(std::shared_ptr<platform::scene::DisplayObjectContainer> container);
    ~ParticleBox() override;

    void play() override;
    // Finalizes every live box.
    void finalize() override;

    [[nodiscard]] double rateCarry() const { return _carry; }

    double x = 0;
    double y = 0;
    double width = 100;
    double height = 100;
    double toscale = 2;
    double delay = 0.3;  // seconds
    double timeForOne = 200;
    double alpha = 0.5;

protected:
    void generateImage() override;

private:
    double _carry = 0;
};

}  // namespace tambrisk::game::particle

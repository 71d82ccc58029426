#pragma once

#include <memory>

#include "platform/scene/DisplayObject.h"

namespace tambrisk::game::particle {

// What the base emitter asks of the images it steps: an image animates itself by update, says
// when it has ended, and releases what it made in finalize.
class ParticleImage {
public:
    virtual ~ParticleImage() = default;
    virtual void update(int dt) = 0;
    [[nodiscard]] virtual bool particleFinished() const = 0;
    virtual void finalize() = 0;
    // The image on the GPU layer.
    [[nodiscard]] virtual std::shared_ptr<platform::scene::DisplayObject> displayObject() = 0;
};

}  // namespace tambrisk::game::particle

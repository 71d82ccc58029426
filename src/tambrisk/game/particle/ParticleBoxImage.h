#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Quad.h"
#include "platform/scene/Sprite.h"
#include "platform/tween/Tween.h"
#include "tambrisk/game/particle/ParticleImage.h"

namespace tambrisk::game::particle {

// A white rectangle outline centred on its origin that grows and fades out.
class ParticleBoxImage : public platform::scene::Sprite, public ParticleImage {
public:
    static constexpr int THICKNESS = 2;

    ParticleBoxImage() = default;
    ~ParticleBoxImage() override;

    // time in seconds.
    void initialize(int width, int height, double time, double endScale, double startAlpha);

    void update(int) override {}
    [[nodiscard]] bool particleFinished() const override { return _particleFinished; }
    // Stops the tween, releases the quads and then the box.
    void finalize() override;
    [[nodiscard]] std::shared_ptr<platform::scene::DisplayObject> displayObject() override { return self(); }

    [[nodiscard]] int boxWidth() const { return _width; }
    [[nodiscard]] int boxHeight() const { return _height; }
    [[nodiscard]] const std::vector<std::shared_ptr<platform::scene::Quad>>& quads() const { return _quads; }
    [[nodiscard]] bool tweening() const { return _tween && _tween->playing(); }

private:
    void stopTween();
    void releaseQuads();

    bool _particleFinished = false;
    int _width = 0;
    int _height = 0;
    std::vector<std::shared_ptr<platform::scene::Quad>> _quads;
    std::shared_ptr<platform::tween::Tween> _tween;
};

}  // namespace tambrisk::game::particle

#pragma once

#include <memory>

#include "platform/canvas/Point.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/tween/Tween.h"

namespace tambrisk::game::particle {

class ParticlePanelBreak;

// One piece of a broken panel: it turns, hops, flies sideways, falls and fades, then leaves its
// emitter. Its texture belongs to whoever gave it.
class ParticlePanelBreakImage : public platform::scene::Sprite {
public:
    explicit ParticlePanelBreakImage(const std::shared_ptr<ParticlePanelBreak>& owner);
    ~ParticlePanelBreakImage() override;

    // Shows the texture with its top-left corner at the offset from the piece's origin.
    void initialize(const std::shared_ptr<platform::scene::Texture>& texture, platform::canvas::Point offset);
    // Sends the piece off: d units sideways, starting at alpha a.
    void play(double d, double a);
    // Releases the piece and its image; the texture stays with its owner.
    void finalize();

    [[nodiscard]] bool particleFinished() const { return _particleFinished; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& image() const { return _image; }
    [[nodiscard]] bool tweening() const { return _tween && _tween->playing(); }

private:
    void stopTween();
    void releaseImage();

    std::weak_ptr<ParticlePanelBreak> _owner;
    bool _particleFinished = false;
    std::shared_ptr<platform::scene::Image> _image;
    std::shared_ptr<platform::tween::Tween> _tween;
};

}  // namespace tambrisk::game::particle

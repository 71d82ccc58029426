#pragma once

#include <memory>
#include <vector>

#include "platform/canvas/Rectangle.h"
#include "platform/scene/Texture.h"
#include "tambrisk/game/particle/Particle.h"

namespace tambrisk::game::particle {

class ParticlePanelBreakImage;

// Bursts one panel into its pieces, once per play. The pieces are kept in a list of their own, not
// stepped as images; each leaves the emitter when its flight ends.
class ParticlePanelBreak : public Particle {
public:
    explicit ParticlePanelBreak(std::shared_ptr<platform::scene::DisplayObjectContainer> container);
    ~ParticlePanelBreak() override;

    // Pieces in flight leave the screen and are finalized, as at rewind.
    void finalize() override;
    void play() override;
    // Also takes every piece out and finalizes it.
    void rewind() override;
    // Drops the piece from the list and the container.
    void removeItem(const std::shared_ptr<ParticlePanelBreakImage>& piece);

    [[nodiscard]] const std::vector<std::shared_ptr<ParticlePanelBreakImage>>& pieces() const { return _pieces; }
    [[nodiscard]] bool generated() const { return _generated; }

    double x = 0;
    double y = 0;
    std::vector<std::shared_ptr<platform::scene::Texture>> breakImages;
    std::vector<platform::canvas::Rectangle> breakImageRects;
    double alpha = 1;
    int panelColor = 0;

protected:
    void generateImage() override;
    [[nodiscard]] bool checkFinished() override;

private:
    void dropPieces();

    std::vector<std::shared_ptr<ParticlePanelBreakImage>> _pieces;
    bool _generated = false;
};

}  // namespace tambrisk::game::particle

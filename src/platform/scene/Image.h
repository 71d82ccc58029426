#pragma once

#include <memory>

#include "platform/scene/Quad.h"
#include "platform/scene/Texture.h"

namespace platform::scene {

// A texture on a quad. The vertex colours tint it (0xFFFFFF leaves it as it is); a negative scale
// mirrors it. The image shows the texture without owning it: dispose() leaves the texture alone.
class Image : public Quad {
public:
    explicit Image(std::shared_ptr<Texture> texture);

    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return _texture; }
    // Keeps the image's size; readjustSize() takes the new texture's.
    void setTexture(std::shared_ptr<Texture> texture);
    // The image's own size becomes the texture's (its frame's when trimmed).
    void readjustSize();

    void render(Renderer& renderer, const Matrix& m, double alpha) override;

private:
    std::shared_ptr<Texture> _texture;
};

}  // namespace platform::scene

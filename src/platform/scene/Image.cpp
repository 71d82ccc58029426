/*
 * Draws a texture stretched over the quad's rectangle, which takes the texture's size at
 * construction and in readjustSize() but keeps its size when the texture is swapped.
 */
#include "platform/scene/Image.h"

#include "platform/scene/Renderer.h"

namespace platform::scene {

Image::Image(std::shared_ptr<Texture> texture) : Quad(0, 0), _texture(std::move(texture)) { readjustSize(); }

void Image::setTexture(std::shared_ptr<Texture> texture) {
    if (texture == _texture) return;
    _texture = std::move(texture);
    markChanged();
}

void Image::readjustSize() {
    if (_texture)
        setLocalSize(_texture->width(), _texture->height());
    else
        setLocalSize(0, 0);
}

void Image::render(Renderer& renderer, const Matrix& m, double alpha) {
    // The texture is shared, so it may be disposed elsewhere while the image still holds it;
    // nothing is drawn then.
    if (!_texture || _texture->disposed()) return;
    Rectangle r = localRect();
    if (const auto& f = _texture->frame()) {
        // A trimmed picture: draw only the stored part, placed where the frame puts it and
        // stretched with the image.
        const double sx = f->width != 0 ? r.width / f->width : 0, sy = f->height != 0 ? r.height / f->height : 0;
        const double w = _texture->nativeWidth() / _texture->scale(), h = _texture->nativeHeight() / _texture->scale();
        // With a frame 50 wide at x -5 and an image 100 wide, sx is 2 and the stored part starts
        // 10 right of the image's left edge.
        r = {r.x - f->x * sx, r.y - f->y * sy, w * sx, h * sy};
    }
    renderer.drawQuad(m, r, _texture.get(), vertexColors().data(), vertexAlphas().data(), alpha);
}

}  // namespace platform::scene

/*
 * Builds textures as a tree: a root holds pixels, scale and uploads, and views of it hold a parent
 * pointer and their rectangle. Questions about scale or pixels climb to the root, while the
 * rectangle in root pixels is worked out once, when the view is made.
 */
#include "platform/scene/Texture.h"

#include <cmath>

#include "platform/codec/Numbers.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Renderer.h"

namespace platform::scene {

std::shared_ptr<Texture> Texture::fromImage(const core::Image& image, double scale) {
    return fromImage(core::Image(image), scale);
}

std::shared_ptr<Texture> Texture::fromImage(core::Image&& image, double scale) {
    std::shared_ptr<Texture> t(new Texture());
    // A scale that is zero, negative or not finite becomes 1, as sizes are divided by it.
    t->_scale = scale > 0 && std::isfinite(scale) ? scale : 1.0;
    t->_image = std::move(image);
    t->_region = {0, 0, t->_image.width / t->_scale, t->_image.height / t->_scale};
    t->_rootPixels = {0, 0, static_cast<double>(t->_image.width), static_cast<double>(t->_image.height)};
    t->_version = 1;
    return t;
}

std::shared_ptr<Texture> Texture::fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                              std::optional<Rectangle> frame) {
    if (!parent) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    // The view shares ownership of its parent, so the root and its uploads outlive every view.
    t->_parent = parent;
    t->_region = region;
    t->_frame = frame;
    const double s = parent->scale();
    const Rectangle& pp = parent->_rootPixels;
    // The parent's rectangle is already in root pixels, so views of views add up. At scale 2,
    // region (5, 5, 8, 8) of a parent at pixel (10, 20) becomes (20, 30, 16, 16).
    t->_rootPixels = {pp.x + region.x * s, pp.y + region.y * s, region.width * s, region.height * s};
    return t;
}

Texture::~Texture() {
    if (!_parent) releaseUploads();
}

double Texture::scale() const { return root()._scale; }

Texture& Texture::root() {
    Texture* t = this;
    while (t->_parent) t = t->_parent.get();
    return *t;
}

const Texture& Texture::root() const {
    const Texture* t = this;
    while (t->_parent) t = t->_parent.get();
    return *t;
}

std::uint32_t Texture::pixelAt(double x, double y) const {
    const core::Image& img = image();
    if (img.empty()) return 0;
    const double s = scale();
    // A frame's offset is negative, so it is negated to find the margin: with frame x -3, logical
    // x 5 is 2 units into the region.
    const double lx = x - (_frame ? -_frame->x : 0), ly = y - (_frame ? -_frame->y : 0);
    if (lx < 0 || ly < 0 || lx >= _region.width || ly >= _region.height) return 0;
    const int px = codec::toInt32(std::floor(_rootPixels.x + lx * s));
    const int py = codec::toInt32(std::floor(_rootPixels.y + ly * s));
    // A region may reach past the sheet's edge; such pixels read as 0.
    return img.contains(px, py) ? img.at(px, py) : 0;
}

void Texture::dispose() {
    if (_parent) return;
    releaseUploads();
    if (!_image.empty()) DisplayObject::markChanged();  // what showed it shows nothing now
    _image = core::Image();
    ++_version;
}

void Texture::releaseUploads() {
    for (auto& u : _uploads) {
        if (u.handle) Renderer::releaseUpload(u.rendererId, u.handle);
        // Cleared so that a later call, such as the destructor's after dispose(), does not release
        // the same handle twice.
        u = Upload{};
    }
}

}  // namespace platform::scene

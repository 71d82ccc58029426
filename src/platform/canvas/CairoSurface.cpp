/*
 * Owns a cairo image with its context and converts pixels between straight and premultiplied alpha
 * as they enter and leave. Direct access through row does not flush, so pending drawing has to be
 * flushed before it and the surface marked dirty after writing.
 */
#include "platform/canvas/CairoSurface.h"

#include <algorithm>
#include <stdexcept>

namespace platform::canvas {

namespace {
int side(int v) { return std::clamp(v, 1, core::Image::kMaxSide); }
}  // namespace

CairoSurface::CairoSurface(int width, int height) : _width(side(width)), _height(side(height)) {
    _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, _width, _height);
    _cr = cairo_create(_surface);
    // A context made on a failed surface carries the error, so one check covers both. The
    // destructor does not run when this constructor throws, so both are released here.
    if (cairo_status(_cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(_cr);
        cairo_surface_destroy(_surface);
        throw std::runtime_error("cannot create a drawing surface");
    }
}

CairoSurface::CairoSurface(const core::Image& image) : CairoSurface(image.width, image.height) {
    if (image.empty()) return;
    cairo_surface_flush(_surface);
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* dst = row(y);
        for (int x = 0; x < image.width; ++x) dst[x] = premultiply(image.at(x, y));
    }
    cairo_surface_mark_dirty(_surface);
}

CairoSurface::~CairoSurface() {
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

std::uint32_t* CairoSurface::row(int y) const {
    unsigned char* data = cairo_image_surface_get_data(_surface);
    // The stride counts bytes, so the offset is added before the cast to 32-bit pixels.
    return reinterpret_cast<std::uint32_t*>(data +
                                            static_cast<std::size_t>(y) * cairo_image_surface_get_stride(_surface));
}

core::Image CairoSurface::toImage() const {
    cairo_surface_flush(_surface);
    core::Image img(_width, _height);
    for (int y = 0; y < _height; ++y) {
        const std::uint32_t* src = row(y);
        for (int x = 0; x < _width; ++x) img.at(x, y) = unpremultiply(src[x]);
    }
    return img;
}

std::uint32_t CairoSurface::premultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((p >> 16) & 0xff) << 16) | (mul((p >> 8) & 0xff) << 8) | mul(p & 0xff);
}

std::uint32_t CairoSurface::unpremultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    // Rounding loses detail: that 100 comes back as 25564 / 128 = 199. The cap matters when a
    // colour exceeds its alpha, which would otherwise spill into the next channel.
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
}

}  // namespace platform::canvas

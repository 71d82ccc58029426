#pragma once

#include <cairo.h>

#include "platform/core/Image.h"

namespace platform::canvas {

// An owned cairo ARGB32 surface with its drawing context. cairo keeps premultiplied pixels; the
// rest of the program keeps straight alpha, so pixels are converted on the way in and out.
class CairoSurface {
public:
    // A transparent surface; sides below 1 give a 1 x 1 surface so that drawing stays valid.
    CairoSurface(int width, int height);
    explicit CairoSurface(const core::Image& image);
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;
    ~CairoSurface();

    [[nodiscard]] cairo_t* cr() const { return _cr; }
    [[nodiscard]] cairo_surface_t* surface() const { return _surface; }
    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] core::Image toImage() const;
    // Premultiplied pixel rows, for filters that work in place.
    [[nodiscard]] std::uint32_t* row(int y) const;

    static std::uint32_t premultiply(std::uint32_t argb);
    static std::uint32_t unpremultiply(std::uint32_t argb);

private:
    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
    int _width = 1;
    int _height = 1;
};

}  // namespace platform::canvas

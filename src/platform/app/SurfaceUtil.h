#pragma once

#include <SDL.h>

#include "platform/core/Image.h"
#include "platform/scene/Geometry.h"

namespace platform::app {

// Helpers of the backends for moving pictures between SDL surfaces and core images.
struct SurfaceUtil {
    // A copy of an ARGB8888 surface.
    static core::Image toImage(SDL_Surface* surface);
    // Scales src onto the rectangle of dst (both ARGB8888), replacing what lies there.
    static void stretch(SDL_Surface* src, SDL_Surface* dst, const scene::Rectangle& rect);
    // Blends the picture (straight alpha) over dst at (0, 0).
    static void blendOver(const core::Image& image, SDL_Surface* dst);
    // The integer rectangle of an overlay's area within a picture of width x height.
    static SDL_Rect overlayArea(int x, int y, int width, int height, int pictureWidth, int pictureHeight);
    // The integer rectangle that a viewport covers.
    static SDL_Rect pixelRect(const scene::Rectangle& r);
    // The parts of a width x height picture outside inner (at most four bands: above, below, left
    // and right of it); all of it when inner covers nothing. Returns how many.
    static int around(const SDL_Rect& inner, int width, int height, SDL_Rect (&out)[4]);
};

}  // namespace platform::app

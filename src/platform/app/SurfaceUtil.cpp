#include "platform/app/SurfaceUtil.h"

#include <cmath>
#include <cstring>

namespace platform::app {

core::Image SurfaceUtil::toImage(SDL_Surface* surface) {
    core::Image img(surface->w, surface->h);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(&img.pixels[static_cast<std::size_t>(y) * surface->w],
                    static_cast<const char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    static_cast<std::size_t>(surface->w) * 4);
    SDL_UnlockSurface(surface);
    return img;
}

SDL_Rect SurfaceUtil::pixelRect(const scene::Rectangle& r) {
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
}

void SurfaceUtil::stretch(SDL_Surface* src, SDL_Surface* dst, const scene::Rectangle& rect) {
    SDL_Rect d = pixelRect(rect);
    if (d.w <= 0 || d.h <= 0) return;
    if (d.w == src->w && d.h == src->h) {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(src, nullptr, dst, &d);
        return;
    }
    // The linear stretch refuses rectangles that leave the surface; clip first by a scaled blit.
    SDL_Rect clipped;
    const SDL_Rect whole{0, 0, dst->w, dst->h};
    if (SDL_IntersectRect(&d, &whole, &clipped) && SDL_RectEquals(&clipped, &d)) {
        if (SDL_SoftStretchLinear(src, nullptr, dst, &d) == 0) return;
    }
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(src, nullptr, dst, &d);
}

void SurfaceUtil::blendOver(const core::Image& image, SDL_Surface* dst) {
    if (image.empty()) return;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()),
                                                          image.width, image.height, 32, image.width * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!src) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    SDL_FreeSurface(src);
}

}  // namespace platform::app

#include "platform/app/SurfaceUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/codec/Numbers.h"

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
    return {codec::toInt32(std::round(r.x)), codec::toInt32(std::round(r.y)), codec::toInt32(std::round(r.width)),
            codec::toInt32(std::round(r.height))};
}

int SurfaceUtil::around(const SDL_Rect& inner, int width, int height, SDL_Rect (&out)[4]) {
    const SDL_Rect whole{0, 0, width, height};
    SDL_Rect in{};
    if (!SDL_IntersectRect(&inner, &whole, &in)) {
        out[0] = whole;
        return width > 0 && height > 0 ? 1 : 0;
    }
    int n = 0;
    const auto add = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) out[n++] = {x, y, w, h};
    };
    add(0, 0, width, in.y);
    add(0, in.y + in.h, width, height - in.y - in.h);
    add(0, in.y, in.x, in.h);
    add(in.x + in.w, in.y, width - in.x - in.w, in.h);
    return n;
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

SDL_Rect SurfaceUtil::overlayArea(int x, int y, int width, int height, int pictureWidth, int pictureHeight) {
    if (width < 0 || height < 0) return {0, 0, pictureWidth, pictureHeight};
    const int x0 = std::clamp(x, 0, pictureWidth), y0 = std::clamp(y, 0, pictureHeight);
    const int x1 = std::clamp(x + width, x0, pictureWidth), y1 = std::clamp(y + height, y0, pictureHeight);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform::app

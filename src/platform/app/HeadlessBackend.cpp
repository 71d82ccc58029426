/*
 * Draws frames into memory surfaces in place of a window. present renders the stage in software,
 * paints the bands beside the viewport black, stretches the picture into the viewport and blends
 * the overlay on top; screenshot then reads the same surface. resize swaps that surface, asks for
 * a redraw and queues an event, which the next pollEvents hands over.
 */
#include "platform/app/HeadlessBackend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/app/SignalWatch.h"
#include "platform/app/SurfaceUtil.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/GpuLayer.h"

namespace platform::app {

namespace {
// A size below 1 becomes 1, so 0 by 600 gives a 1 by 600 surface; it starts opaque black.
SDL_Surface* makeWindow(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
    SDL_FillRect(s, nullptr, 0xFF000000);
    return s;
}
}  // namespace

HeadlessBackend::HeadlessBackend(int width, int height) : _window(makeWindow(width, height)) {}

HeadlessBackend::~HeadlessBackend() {
    _composer.reset();
    // SDL_FreeSurface accepts null, so an overlay that was never wrapped needs no check; the
    // wrapped pixels belong to the picture and are not freed here.
    SDL_FreeSurface(_overlay);
    SDL_FreeSurface(_window);
}

void HeadlessBackend::pollEvents(std::vector<system::InputEvent>& out) {
    out.insert(out.end(), _pending.begin(), _pending.end());
    _pending.clear();
    if (SignalWatch::takeSignal()) out.emplace_back(system::Deactivate{});
}

void HeadlessBackend::resize(int width, int height) {
    SDL_FreeSurface(_window);
    _window = makeWindow(width, height);
    _redraw = true;
    // Reports the size the surface really has, after the clamp to 1, not the size asked for.
    _pending.push_back(system::WindowResized{_window->w, _window->h});
}

void HeadlessBackend::present(scene::GpuLayer& layer, const OverlayProvider& overlay) {
    _redraw = false;
    scene::Stage& stage = *layer.stage();
    const int w = std::max(1, codec::toInt32(std::round(stage.stageWidth())));
    const int h = std::max(1, codec::toInt32(std::round(stage.stageHeight())));
    if (!_composer || _composer->width() != w || _composer->height() != h)
        _composer = std::make_unique<scene::SoftwareRenderer>(w, h);
    _composer->render(stage);
    // The stage replaces every pixel of its viewport: only the bands beside it are cleared.
    SDL_Rect bars[4];
    SDL_Rect view = SurfaceUtil::pixelRect(stage.viewPort());
    if (view.w <= 0 || view.h <= 0) view = {};
    SDL_FillRects(_window, bars, SurfaceUtil::around(view, _window->w, _window->h, bars), 0xFF000000);
    SurfaceUtil::stretch(_composer->surface(), _window, stage.viewPort(), _scaler);
    if (overlay) {
        const OverlayFrame f = overlay(_window->w, _window->h);
        if (f.image && !f.image->empty() && f.image->width == _window->w && f.image->height == _window->h) {
            auto* pixels = const_cast<std::uint32_t*>(f.image->pixels.data());
            // The surface borrows the picture's pixels without a copy, so new content at the same
            // address needs no new wrapper; another address or size does.
            if (!_overlay || _overlay->pixels != pixels || _overlay->w != f.image->width ||
                _overlay->h != f.image->height) {
                SDL_FreeSurface(_overlay);
                _overlay = SDL_CreateRGBSurfaceWithFormatFrom(pixels, f.image->width, f.image->height, 32,
                                                              f.image->width * 4, SDL_PIXELFORMAT_ARGB8888);
                if (_overlay) SDL_SetSurfaceBlendMode(_overlay, SDL_BLENDMODE_BLEND);
            }
            SDL_Rect area = SurfaceUtil::overlayArea(f.area.x, f.area.y, f.area.width, f.area.height, f.image->width,
                                                     f.image->height);
            // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so
            // it gets a copy; the offsets match because picture and window have the same size.
            SDL_Rect to = area;
            if (_overlay && area.w > 0 && area.h > 0) SDL_BlitSurface(_overlay, &area, _window, &to);
        }
    }
}

core::Image HeadlessBackend::screenshot() { return SurfaceUtil::toImage(_window); }

}  // namespace platform::app

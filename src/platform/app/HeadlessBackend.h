#pragma once

#include <memory>

#include <SDL.h>

#include "platform/app/Backend.h"
#include "platform/app/SurfaceUtil.h"
#include "platform/scene/Renderer.h"

namespace platform::app {

// No window: the software renderer composes the stage at its logical size, which is then scaled
// once onto a window-sized surface at the viewport, with the overlay on top. The same run gives
// the same pixels on every machine.
class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(int width, int height);
    ~HeadlessBackend() override;

    [[nodiscard]] bool isHeadless() const override { return true; }
    [[nodiscard]] int windowWidth() const override { return _window->w; }
    [[nodiscard]] int windowHeight() const override { return _window->h; }
    void pollEvents(std::vector<system::InputEvent>& out) override;
    void present(scene::GpuLayer& layer, const OverlayProvider& overlay) override;
    [[nodiscard]] core::Image screenshot() override;
    [[nodiscard]] bool needsRedraw() const override { return _redraw; }

    // Changes the window's size, as a resize of the device's screen would; reported as input.
    void resize(int width, int height);

private:
    SDL_Surface* _window;
    std::unique_ptr<scene::SoftwareRenderer> _composer;
    LinearStretch _scaler;
    SDL_Surface* _overlay = nullptr;  // over the overlay picture's pixels, kept while they stay
    std::vector<system::InputEvent> _pending;
    bool _redraw = true;  // the window's surface is new
};

}  // namespace platform::app

#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "platform/app/Backend.h"
#include "platform/app/SurfaceUtil.h"
#include "platform/scene/Renderer.h"

namespace platform::app {

// A resizable SDL2 window as the device's screen. The stage is drawn by the accelerated renderer
// at the viewport's resolution when one is available; otherwise it is composed by the software
// renderer at its logical size and scaled once onto the window.
class SdlWindowBackend final : public Backend {
public:
    // The smallest window the player can make; below it the game's pictures become unreadable.
    static constexpr int MIN_WIDTH = 240;
    static constexpr int MIN_HEIGHT = 320;

    // Which SDL renderer draws the window. AUTO takes the accelerated one on a real GPU and the
    // software one where OpenGL is itself a software rasteriser (or there is no GPU device).
    enum class RendererChoice { AUTO, SOFTWARE, ACCELERATED };
    // nullptr with the reason in error when no window can be opened (no display).
    static std::unique_ptr<SdlWindowBackend> open(int width, int height, std::string& error,
                                                  RendererChoice choice = RendererChoice::AUTO);
    // Whether an OpenGL renderer string names one of Mesa's software rasterisers.
    static bool isSoftwareRasterizer(const std::string& glRenderer);
    ~SdlWindowBackend() override;

    [[nodiscard]] bool isHeadless() const override { return false; }
    [[nodiscard]] int windowWidth() const override { return _width; }
    [[nodiscard]] int windowHeight() const override { return _height; }
    void pollEvents(std::vector<system::InputEvent>& out) override;
    [[nodiscard]] bool contextLost() const override { return _lost; }
    void present(scene::GpuLayer& layer, const OverlayProvider& overlay) override;
    [[nodiscard]] core::Image screenshot() override { return _lastFrame; }
    void pace() override;
    [[nodiscard]] bool needsRedraw() const override { return _redraw || _lost; }
    void waitForInput(double ms) override;
    void setTextInput(bool on) override;
    void setFullScreen(bool on) override;
    void setTitle(const std::string& title) override;
    void setIcon(const core::Image& icon) override;
    [[nodiscard]] std::string clipboardText() const override;
    void setClipboardText(const std::string& utf8) override;

    // A message box over the window that waits for its OK; for a start-up that cannot go on.
    // The text is wrapped (messageLines) first: the box itself never wraps.
    void showError(const std::string& title, const std::string& text);
    // The text broken into lines of a readable width at the places its language allows (a long
    // file name where it must), joined by line ends.
    static std::string messageLines(const std::string& text);
    // The same before any window is open.
    static void showErrorBox(const std::string& title, const std::string& text);
    // Keeps each frame it presents for screenshot(); costs a read-back per frame.
    void setKeepFrames(bool keep) { _captureNext = keep; }
    [[nodiscard]] SDL_Renderer* sdlRenderer() const { return _renderer; }
    [[nodiscard]] bool accelerated() const { return _accelerated != nullptr; }
    // Runtime key code for an SDL key, 0 for keys the program does not know.
    static std::uint32_t keyCode(SDL_Keycode key);

private:
    SdlWindowBackend() = default;
    void updateSize();
    void drawOverlay(const OverlayProvider& overlay);
    // Scales the composed stage onto the viewport with our own stretch; false where SDL's must.
    bool drawScaledStage(SDL_Surface* composed, const SDL_Rect& vp);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<scene::AcceleratedRenderer> _accelerated;
    std::unique_ptr<scene::SoftwareRenderer> _composer;
    SDL_Texture* _stageTexture = nullptr;  // the composed stage, software path
    SDL_Texture* _overlayTexture = nullptr;
    // The composed stage scaled to its viewport by our own stretch; it keeps the rows that did not change.
    SDL_Texture* _viewTexture = nullptr;
    bool _viewKept = false;
    LinearStretch _scaler;
    std::uint64_t _overlayVersion = 0;
    bool _overlayEmpty = true;
    int _width = 0, _height = 0;                // output pixels
    double _pointScaleX = 1, _pointScaleY = 1;  // window points to output pixels
    bool _lost = false;
    bool _captureNext = false;
    core::Image _lastFrame;
    bool _redraw = true;
    std::uint64_t _nextFrame = 0;  // performance-counter time the next frame is due
};

}  // namespace platform::app

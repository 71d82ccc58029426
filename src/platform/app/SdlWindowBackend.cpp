/*
 * Opens an SDL window, turns SDL events into the program's input events and puts the stage, with
 * an optional overlay on top, on the screen. open() settles whether the accelerated renderer or
 * the software composer draws, and present() follows that choice for the life of the object.
 * updateSize() keeps the output size and point scale that input, drawing and overlay share, so it
 * runs before a resize is reported. pollEvents() notes lost textures and exposed windows in flags
 * that present() acts on and clears. pace() and waitForInput() share the due time of the next
 * frame.
 */
#include "platform/app/SdlWindowBackend.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/app/SignalWatch.h"
#include "platform/app/SurfaceUtil.h"
#include "platform/canvas/HtmlText.h"
#include "platform/canvas/TextLayout.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/GpuLayer.h"

namespace platform::app {

namespace {
// Without a GPU device node OpenGL can only be a software rasteriser: choosing the software
// renderer then spares loading OpenGL at all.
bool hasGpuDevice() {
    std::error_code ec;
    // With an error code passed in, a missing /dev/dri yields an empty range instead of an
    // exception, and the check moves on to the NVIDIA node.
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
}

std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // The six-letter prefix accepts "opengl" as well as "opengles2". For another kind of renderer
    // the result is empty, which isSoftwareRasterizer() answers with false, so that renderer is
    // kept.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time, so the program needs no link to an OpenGL library. It
    // answers for the current context, so the renderer must exist before this is called.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
    const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}
}  // namespace

bool SdlWindowBackend::isSoftwareRasterizer(const std::string& glRenderer) {
    std::string lower = glRenderer;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("llvmpipe") != std::string::npos || lower.find("softpipe") != std::string::npos ||
           lower.find("swrast") != std::string::npos;
}

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::open(int width, int height, std::string& error,
                                                         RendererChoice choice) {
    // The environment is looked at before SDL starts, so a machine without a display fails early
    // with a plain reason. A driver asked for by name skips the check, as it may need neither
    // variable; a variable that is set but empty counts as unset.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool named = asked && *asked;
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!named && !(x11 && *x11) && !(wayland && *wayland)) {
        error = "no display";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL falls back on its window-less drivers when there is no display; only someone who asks
    // for one by name (the tests) gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) && !named) {
        // No backend object exists yet whose destructor would undo the SDL_InitSubSystem above, so
        // it is undone here by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display";
        return nullptr;
    }
    // From here on the object owns the video subsystem: each early return below destroys it, and
    // its destructor releases whatever was created so far. The SDL error is copied into the string
    // first, before that cleanup can change it.
    std::unique_ptr<SdlWindowBackend> b(new SdlWindowBackend());
    b->_window = SDL_CreateWindow("dolvek", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->_window) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(b->_window, MIN_WIDTH, MIN_HEIGHT);
    // SDL reads this hint while it creates a renderer, so it has to be set before either
    // SDL_CreateRenderer call.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const bool tryAccelerated = choice == RendererChoice::ACCELERATED ||
                                (choice == RendererChoice::AUTO && hasGpuDevice());
    // A failure here is not an error: _renderer stays null and the software branch below takes
    // over, even when ACCELERATED was asked for.
    if (tryAccelerated)
        b->_renderer = SDL_CreateRenderer(b->_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // A software rasteriser behind OpenGL costs more memory and time than SDL's own renderer.
    if (b->_renderer && choice == RendererChoice::AUTO && isSoftwareRasterizer(glRendererName(b->_renderer))) {
        // A window can have only one renderer at a time, so this one must go before the software
        // renderer is created on the same window.
        SDL_DestroyRenderer(b->_renderer);
        b->_renderer = nullptr;
    }
    if (b->_renderer) {
        b->_accelerated = std::make_unique<scene::AcceleratedRenderer>(b->_renderer);
    } else {
        // The window's own framebuffer, not one that SDL would keep in an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        b->_renderer = SDL_CreateRenderer(b->_window, -1, SDL_RENDERER_SOFTWARE);
        if (!b->_renderer) {
            error = SDL_GetError();
            return nullptr;
        }
    }
    b->updateSize();
    SDL_StopTextInput();  // on while an input field has the focus
    return b;
}

// The order runs from dependents to what they depend on: the accelerated renderer was built on
// _renderer, the textures belong to it, and it draws into _window. The null checks matter because
// open() may drop a half-built object. The last call pairs with the SDL_InitSubSystem in open().
SdlWindowBackend::~SdlWindowBackend() {
    _accelerated.reset();
    _composer.reset();
    if (_stageTexture) SDL_DestroyTexture(_stageTexture);
    if (_overlayTexture) SDL_DestroyTexture(_overlayTexture);
    if (_viewTexture) SDL_DestroyTexture(_viewTexture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindowBackend::updateSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(_renderer, &pw, &ph);
    SDL_GetWindowSize(_window, &ww, &wh);
    // At least one pixel each way, so that image and texture sizes made from these are never zero.
    _width = std::max(1, pw);
    _height = std::max(1, ph);
    // Mouse events arrive in window points while the rest of the program works in output pixels. A
    // window 400 points wide with 800 pixels of output gives 2.0, so a click at point 100 is
    // reported at pixel 200. A window size of zero falls back to 1.0 instead of dividing by it.
    _pointScaleX = ww > 0 ? static_cast<double>(_width) / ww : 1.0;
    _pointScaleY = wh > 0 ? static_cast<double>(_height) / wh : 1.0;
}

std::uint32_t SdlWindowBackend::keyCode(SDL_Keycode key) {
    // Escape is the Back key of this platform.
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return system::KEY_BACK;
    // SDL names letter keys by their lower-case character, while the runtime codes are the
    // upper-case ones: SDLK_c is two past SDLK_a and gives 'A' + 2 = 67. Digits have the same
    // value in both.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>(key);
    switch (key) {
        case SDLK_SPACE: return system::KEY_SPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_DELETE: return 46;
        case SDLK_END: return system::KEY_END;
        case SDLK_HOME: return system::KEY_HOME;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        default: return 0;
    }
}

// Empties SDL's queue and appends to out without clearing it, keeping the order of arrival.
// Resizes, exposures and texture losses also change the state that needsRedraw(), contextLost()
// and present() read.
void SdlWindowBackend::pollEvents(std::vector<system::InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            // Closing the window does not end anything here; it is handed on as a Deactivate, the
            // same event a signal produces below.
            case SDL_APP_WILLENTERBACKGROUND: out.emplace_back(system::Deactivate{}); break;
            case SDL_APP_DIDENTERFOREGROUND: out.emplace_back(system::Activate{}); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    out.emplace_back(system::PointerDown{e.button.x * _pointScaleX, e.button.y * _pointScaleY});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    out.emplace_back(system::PointerUp{e.button.x * _pointScaleX, e.button.y * _pointScaleY});
                break;
            case SDL_MOUSEMOTION:
                out.emplace_back(system::PointerMove{e.motion.x * _pointScaleX, e.motion.y * _pointScaleY,
                                                     (e.motion.state & SDL_BUTTON_LMASK) != 0});
                break;
            case SDL_KEYDOWN: {
                const std::uint32_t code = keyCode(e.key.keysym.sym);
                // A held editing key repeats; a held Escape or Space does not.
                const bool editing = code == 8 || code == system::KEY_DELETE || code == system::KEY_LEFT ||
                                     code == system::KEY_RIGHT || code == system::KEY_HOME || code == system::KEY_END;
                // A code of 0 marks a key the program does not know, and it is dropped. Either
                // Ctrl or the GUI key sets the first flag, so shortcuts work with both.
                if (code && (e.key.repeat == 0 || editing))
                    out.emplace_back(system::KeyDown{code, (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0,
                                                     (e.key.keysym.mod & KMOD_SHIFT) != 0});
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The size must be refreshed first, since the event carries the new _width
                        // and _height and later mouse events in the same queue are scaled by the
                        // new factors.
                        updateSize();
                        _redraw = true;
                        out.emplace_back(system::WindowResized{_width, _height});
                        break;
                    case SDL_WINDOWEVENT_EXPOSED: _redraw = true; break;
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED: out.emplace_back(system::WindowShown{false}); break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                        _redraw = true;
                        out.emplace_back(system::WindowShown{true});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: out.emplace_back(system::WindowFocus{false}); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: out.emplace_back(system::WindowFocus{true}); break;
                    default: break;
                }
                break;
            case SDL_TEXTINPUT:
                if (textInput()) deliverText(e.text.text);
                break;
            case SDL_RENDER_DEVICE_RESET:
            // The textures are not touched here; present() drops them at the start of the next
            // frame, and needsRedraw() reports true until then.
            case SDL_RENDER_TARGETS_RESET: _lost = true; break;
            default: break;
        }
    }
    // The signal is asked for after the queue is empty, so its Deactivate comes behind the input
    // that was already waiting.
    if (SignalWatch::takeSignal()) out.emplace_back(system::Deactivate{});
}

// Draws the overlay picture over the frame, uploading it only when its version changed or the
// texture is new. The picture must have exactly the size of the output; one made for another size
// is skipped for this frame.
void SdlWindowBackend::drawOverlay(const OverlayProvider& overlay) {
    if (!overlay) return;
    const OverlayFrame f = overlay(_width, _height);
    if (!f.image || f.image->width != _width || f.image->height != _height) return;
    int tw = 0, th = 0;
    if (_overlayTexture) SDL_QueryTexture(_overlayTexture, nullptr, nullptr, &tw, &th);
    if (!_overlayTexture || tw != _width || th != _height) {
        if (_overlayTexture) SDL_DestroyTexture(_overlayTexture);
        _overlayTexture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, _width,
                                            _height);
        if (!_overlayTexture) return;
        SDL_SetTextureBlendMode(_overlayTexture, SDL_BLENDMODE_BLEND);
        // A new texture holds nothing yet, whatever the version of the next picture.
        _overlayEmpty = true;
    }
    const SDL_Rect area = SurfaceUtil::overlayArea(f.area.x, f.area.y, f.area.width, f.area.height, _width, _height);
    if (area.w <= 0 || area.h <= 0) return;
    if (f.version != _overlayVersion || _overlayEmpty) {
        // The source pointer is moved to the first pixel of the area while the pitch stays that of
        // the whole picture. In an 800-pixel-wide picture an area at (10, 2) starts at pixel 2 *
        // 800 + 10 = 1610.
        const std::uint32_t* from = f.image->pixels.data() + static_cast<std::size_t>(area.y) * _width + area.x;
        SDL_UpdateTexture(_overlayTexture, &area, from, _width * 4);
        _overlayVersion = f.version;
        _overlayEmpty = false;
    }
    // The copy is made even when nothing was uploaded, because the stage has just been drawn over
    // the whole frame. Only the area is copied, since the rest of the texture may never have been
    // filled.
    SDL_RenderCopy(_renderer, _overlayTexture, &area, &area);
}

bool SdlWindowBackend::drawScaledStage(SDL_Surface* composed, const SDL_Rect& vp) {
    // SDL's copy at one to one is a plain copy already, and one that reaches past the window
    // clips its source in its own way.
    const SDL_Rect whole{0, 0, _width, _height};
    SDL_Rect inside{};
    // The stretch is used only when there is something to scale, the viewport lies wholly inside
    // the window, and both sizes are within what the tables can hold. In the other cases present()
    // copies _stageTexture instead.
    if ((vp.w == composed->w && vp.h == composed->h) || !SDL_IntersectRect(&vp, &whole, &inside) ||
        !SDL_RectEquals(&inside, &vp) || !LinearStretch::handles(composed->w, composed->h, vp.w, vp.h))
        return false;
    int tw = 0, th = 0;
    if (_viewTexture) SDL_QueryTexture(_viewTexture, nullptr, nullptr, &tw, &th);
    if (!_viewTexture || tw != vp.w || th != vp.h) {
        if (_viewTexture) SDL_DestroyTexture(_viewTexture);
        // In the window's own format where its bytes are ARGB8888's less the alpha, which the
        // copy drops anyway: the copy is then a plain one instead of a conversion per pixel.
        const Uint32 format = SDL_GetWindowPixelFormat(_window) == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                                          : SDL_PIXELFORMAT_ARGB8888;
        _viewTexture = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_STREAMING, vp.w, vp.h);
        if (!_viewTexture) return false;
        SDL_SetTextureBlendMode(_viewTexture, SDL_BLENDMODE_NONE);
        // The new texture holds none of the earlier rows, so the next stretch has to write them
        // all.
        _viewKept = false;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(_viewTexture, nullptr, &pixels, &pitch) != 0) return false;
    // The software renderer's streaming texture is its own surface: what the last frame wrote stays.
    _viewKept = _scaler.stretch(composed, static_cast<std::uint32_t*>(pixels), pitch, vp.w, vp.h, _viewKept);
    SDL_UnlockTexture(_viewTexture);
    if (!_viewKept) return false;
    SDL_RenderCopy(_renderer, _viewTexture, nullptr, &vp);
    return true;
}

// Draws one frame in a fixed order: renew what was lost, draw the stage, lay the overlay on top,
// read the frame back if wanted, then show it.
void SdlWindowBackend::present(scene::GpuLayer& layer, const OverlayProvider& overlay) {
    scene::Stage& stage = *layer.stage();
    if (_lost) {
        if (_accelerated) _accelerated->deviceReset();
        if (_stageTexture) SDL_DestroyTexture(_stageTexture);
        if (_overlayTexture) SDL_DestroyTexture(_overlayTexture);
        if (_viewTexture) SDL_DestroyTexture(_viewTexture);
        // The pointers are cleared so that the code below makes each texture again on demand; a
        // new overlay or view texture also resets its own "nothing kept" flag.
        _stageTexture = _overlayTexture = _viewTexture = nullptr;
        _lost = false;
    }
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    if (_accelerated) {
        SDL_RenderClear(_renderer);
        _accelerated->render(stage);
    } else {
        const int w = std::max(1, codec::toInt32(std::round(stage.stageWidth())));
        const int h = std::max(1, codec::toInt32(std::round(stage.stageHeight())));
        // Composer and stage texture share the stage's logical size and are replaced together. A
        // lost texture alone does not bring this branch about, as the composer's size is unchanged
        // then.
        if (!_composer || _composer->width() != w || _composer->height() != h) {
            _composer = std::make_unique<scene::SoftwareRenderer>(w, h);
            if (_stageTexture) SDL_DestroyTexture(_stageTexture);
            _stageTexture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
            if (_stageTexture) SDL_SetTextureScaleMode(_stageTexture, SDL_ScaleModeLinear);
            // The composed frame is the picture, as in a screenshot: its alpha blends with nothing.
            if (_stageTexture) SDL_SetTextureBlendMode(_stageTexture, SDL_BLENDMODE_NONE);
        }
        _composer->render(stage);
        // The frame replaces every pixel of its viewport: only the bands beside it are cleared.
        SDL_Rect vp = SurfaceUtil::pixelRect(stage.viewPort());
        // With nothing to show, an empty rectangle makes around() return the whole window as one
        // bar, so the frame is cleared to black.
        if (!_stageTexture || vp.w <= 0 || vp.h <= 0) vp = {};
        SDL_Rect bars[4];
        SDL_RenderFillRects(_renderer, bars, SurfaceUtil::around(vp, _width, _height, bars));
        SDL_Surface* s = _composer->surface();
        if (_stageTexture && !drawScaledStage(s, vp)) {
            SDL_UpdateTexture(_stageTexture, nullptr, s->pixels, s->pitch);
            SDL_RenderCopy(_renderer, _stageTexture, nullptr, &vp);
        }
    }
    drawOverlay(overlay);
    // The read-back comes after the overlay, so that it is part of the picture, and before
    // SDL_RenderPresent, after which the contents of the back buffer are no longer defined.
    if (_captureNext) {
        _lastFrame = core::Image(_width, _height);
        SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, _lastFrame.pixels.data(), _width * 4);
    }
    SDL_RenderPresent(_renderer);
    _redraw = false;
}

void SdlWindowBackend::setTextInput(bool on) {
    Backend::setTextInput(on);
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlWindowBackend::setFullScreen(bool on) {
    Backend::setFullScreen(on);
    // The desktop variant keeps the display's current mode and stretches the window over it, so
    // only the window's size changes.
    SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindowBackend::setTitle(const std::string& title) {
    Backend::setTitle(title);
    SDL_SetWindowTitle(_window, title.c_str());
}

void SdlWindowBackend::setIcon(const core::Image& icon) {
    Backend::setIcon(icon);
    // SDL will read width * height pixels through the bare pointer, so a pixel array of another
    // length must not reach it.
    if (icon.empty() || icon.pixels.size() != static_cast<std::size_t>(icon.width) * icon.height) return;
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.pixels.data()), icon.width,
                                                        icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(_window, s);
    SDL_FreeSurface(s);
}

std::string SdlWindowBackend::clipboardText() const {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // The text belongs to the caller and was allocated by SDL, so it is copied first and then
    // released with SDL's own free.
    SDL_free(text);
    return out;
}

void SdlWindowBackend::setClipboardText(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

std::string SdlWindowBackend::messageLines(const std::string& text) {
    // About 60 letters of the box's 12-pixel face.
    canvas::TextFormat format("_sans", 12, 0, false);
    const canvas::TextLayout layout(canvas::HtmlText::plain(text, format), format, 400);
    std::string out;
    for (const std::string& line : layout.lineTexts()) out += (out.empty() ? "" : "\n") + line;
    return out;
}

void SdlWindowBackend::showError(const std::string& title, const std::string& text) {
    // Without a window system to show it the line on stderr has to do.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), messageLines(text).c_str(), _window);
}

void SdlWindowBackend::showErrorBox(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), messageLines(text).c_str(), nullptr);
}

void SdlWindowBackend::pace() {
    // Frames are due every 1/60 s on the counter, each from the one before, so the rate stays
    // exact; a late frame starts the count again rather than rushing the next ones. A renderer
    // that waits for the display has waited already and finds its frame due.
    const std::uint64_t hz = SDL_GetPerformanceFrequency();
    const std::uint64_t period = hz / 60;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // The schedule restarts on the first call, or when a whole period or more was missed. A frame
    // late by less than that skips the sleep but keeps the schedule, so the next wait is shorter.
    // With a counter of 1,000,000 per second the period is 16,666: due at 100,000 and called at
    // 95,000, it sleeps 5 ms and sets the next frame to 116,666.
    if (_nextFrame == 0 || now >= _nextFrame + period) {
        _nextFrame = now + period;
        return;
    }
    if (now < _nextFrame) {
        const auto ns = static_cast<long long>((_nextFrame - now) * 1000000000.0 / static_cast<double>(hz));
        std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
    }
    _nextFrame += period;
}

void SdlWindowBackend::waitForInput(double ms) {
    // With a null event pointer SDL leaves the event in its queue, where the next pollEvents()
    // finds it. The limits turn 0.2 ms into 1 and 5000 ms into 1000, so the caller regains control
    // at least about once a second.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(ms, 1.0, 1000.0)));
    // Time spent waiting says nothing about the frame rate; zero makes the next pace() start a new
    // schedule without sleeping.
    _nextFrame = 0;
}

}  // namespace platform::app

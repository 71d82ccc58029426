#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/app/Backend.h"
#include "platform/app/InputRouter.h"
#include "platform/core/Clock.h"
#include "platform/scene/GpuLayer.h"

namespace platform::app {

// Owns the backend and the GPU layer and drives the frames. One frame: measure the elapsed time
// (in a headless run virtual time, advanced by the frame length), pump the timers, step the frame
// hub, route the input, run the application's frame callback, send ENTER_FRAME on the stage and
// draw. The loop is a plain driver: capping the elapsed time or skipping frames while the
// graphics context is lost is the application's business, through the hooks.
class Runtime {
public:
    // frameMs is the virtual length of a frame in a headless run (ignored with a window).
    Runtime(std::unique_ptr<Backend> backend, double frameMs = 16);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    [[nodiscard]] Backend& backend() { return *_backend; }
    [[nodiscard]] scene::GpuLayer& layer() { return _layer; }
    [[nodiscard]] scene::Stage& stage() { return *_layer.stage(); }
    [[nodiscard]] InputRouter& router() { return _router; }

    using FrameCallback = std::function<void(double passedMs)>;
    void setFrameCallback(FrameCallback cb) { _frameCallback = std::move(cb); }
    // Activate, Deactivate, WindowShown and WindowFocus go here (after the pre-handlers saw
    // them); a Deactivate then ends the loop after its frame, as the platform ends the process.
    using LifecycleHandler = std::function<void(const InputEvent&)>;
    void setLifecycleHandler(LifecycleHandler h) { _lifecycle = std::move(h); }
    void setOverlay(OverlayProvider overlay) { _overlay = std::move(overlay); }
    // Test tooling: more input for a frame (before routing) and a look after it is drawn.
    using InputSource = std::function<void(long frame, std::vector<InputEvent>& events)>;
    void setInputSource(InputSource s) { _inputSource = std::move(s); }
    using AfterDraw = std::function<void(long frame)>;
    void setAfterDraw(AfterDraw a) { _afterDraw = std::move(a); }

    // Frames until quit() (or Deactivate), at most maxFrames when it is 0 or more; the frames run.
    long run(long maxFrames = -1);
    void runFrame();
    void quit() { _quit = true; }
    [[nodiscard]] bool quitting() const { return _quit; }
    [[nodiscard]] long frameCount() const { return _frames; }
    // Draws and shows the current state now (the layer's drawNow goes here).
    void drawNow();

    static Runtime* current();

private:
    std::unique_ptr<Backend> _backend;
    scene::GpuLayer _layer;
    InputRouter _router;
    double _frameMs;
    std::shared_ptr<core::ManualClock> _manualClock;  // headless runs
    double _previousMs = 0;
    long _frames = 0;
    bool _quit = false;
    FrameCallback _frameCallback;
    LifecycleHandler _lifecycle;
    OverlayProvider _overlay;
    InputSource _inputSource;
    AfterDraw _afterDraw;
    std::vector<InputEvent> _events;
};

}  // namespace platform::app

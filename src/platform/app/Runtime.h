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
    using LifecycleHandler = std::function<void(const system::InputEvent&)>;
    void setLifecycleHandler(LifecycleHandler h) { _lifecycle = std::move(h); }
    void setOverlay(OverlayProvider overlay) { _overlay = std::move(overlay); }
    // Whether the application has nothing to do until input or a timer (a paused game): after a
    // frame that changed nothing the loop then sleeps instead of pacing the next one.
    void setIdleCheck(std::function<bool()> check) { _idleCheck = std::move(check); }
    // Test tooling: more input for a frame (before routing) and a look after it is drawn.
    using InputSource = std::function<void(long frame, std::vector<system::InputEvent>& events)>;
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
    // Frames that presented a picture; the others found nothing changed.
    [[nodiscard]] long presentedFrames() const { return _presented; }
    // How long the loop would sleep after the last frame, in ms (0: it paces the next frame).
    [[nodiscard]] double idleWaitMs() const;

    // The longest sleep: a window left alone still notices what it was not told of.
    static constexpr double MAX_IDLE_MS = 250;
    // The longest sleep while sound plays: the mixer keeps its channels fed well ahead of it.
    static constexpr double MAX_IDLE_MS_WITH_SOUND = 40;

    static Runtime* current();

private:
    // Presents unless the stage, the overlay and the window are as they were at the last present.
    void drawIfChanged();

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
    std::function<bool()> _idleCheck;
    std::vector<system::InputEvent> _events;
    long _presented = 0;
    bool _changedLastFrame = true;
    bool _hidden = false;
    // What the last present showed.
    std::uint64_t _drawnChanges = 0;
    const core::Image* _drawnOverlay = nullptr;
    std::uint64_t _drawnOverlayVersion = 0;
};

}  // namespace platform::app

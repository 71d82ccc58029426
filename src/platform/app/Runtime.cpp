#include "platform/app/Runtime.h"

#include <algorithm>
#include <cmath>

#include "platform/app/SignalWatch.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/ErrorBarrier.h"
#include "platform/core/FrameHub.h"
#include "platform/core/Timer.h"
#include "platform/net/HttpClient.h"
#include "platform/tween/TweenManager.h"

namespace platform::app {

namespace {
Runtime*& currentSlot() {
    static Runtime* r = nullptr;
    return r;
}
}  // namespace

Runtime::Runtime(std::unique_ptr<Backend> backend, double frameMs)
    : _backend(std::move(backend)), _frameMs(std::isfinite(frameMs) && frameMs > 0 ? frameMs : 16) {
    if (_backend->isHeadless()) {
        _manualClock = std::make_shared<core::ManualClock>(0);
        core::Clock::install(_manualClock);
    }
    _previousMs = core::Clock::current().nowMs();
    _layer.stage()->setViewPort(
        {0, 0, static_cast<double>(_backend->windowWidth()), static_cast<double>(_backend->windowHeight())});
    _layer.setDrawHook([this] { drawNow(); });
    scene::GpuLayer::setCurrent(&_layer);
    currentSlot() = this;
    SignalWatch::install();
}

Runtime::~Runtime() {
    // The frames opened the sound device; SDL's audio has to be down before the window's video.
    audio::AudioMixer::releaseHeldAudio();
    if (currentSlot() == this) currentSlot() = nullptr;
    if (_manualClock) core::Clock::install(nullptr);
}

Runtime* Runtime::current() { return currentSlot(); }

void Runtime::drawNow() {
    core::ErrorBarrier::run("draw", [&] {
        _backend->present(_layer, _overlay);
        ++_presented;
    });
    // A later frame compares with this picture only once it is known what it showed.
    _drawnOverlay = nullptr;
}

void Runtime::drawIfChanged() {
    core::ErrorBarrier::run("draw", [&] {
        const OverlayFrame overlay = _overlay ? _overlay(_backend->windowWidth(), _backend->windowHeight())
                                              : OverlayFrame{};
        _changedLastFrame = _backend->needsRedraw() || scene::DisplayObject::changeCount() != _drawnChanges ||
                            overlay.image != _drawnOverlay || overlay.version != _drawnOverlayVersion ||
                            _presented == 0;
        if (!_changedLastFrame) return;
        _drawnOverlay = nullptr;
        _backend->present(_layer, [&overlay](int, int) { return overlay; });
        ++_presented;
        // Drawing itself may count changes (text rasterised on first use): they are shown now.
        _drawnChanges = scene::DisplayObject::changeCount();
        _drawnOverlay = overlay.image;
        _drawnOverlayVersion = overlay.version;
    });
}

double Runtime::idleWaitMs() const {
    if (_backend->isHeadless() || _quit) return 0;
    const bool appIdle = !_changedLastFrame && _idleCheck && _idleCheck();
    if (!appIdle && !_hidden) return 0;
    double wait = MAX_IDLE_MS;
    if (auto mixer = audio::AudioMixer::current(); mixer && mixer->activeCount() > 0) wait = MAX_IDLE_MS_WITH_SOUND;
    // Replies are taken in as they come.
    if (net::HttpClient::main().pendingCount() > 0) return 0;
    // A hidden window's running tweens still step, only less often.
    wait = std::min(wait, core::TimerService::main().nextDueMs() - core::Clock::current().nowMs());
    return std::max(0.0, wait);
}

void Runtime::runFrame() {
    if (_manualClock) _manualClock->advance(_frameMs);
    const double now = core::Clock::current().nowMs();
    const double passed = now - _previousMs;
    _previousMs = now;

    _events.clear();
    _backend->pollEvents(_events);
    if (_inputSource) _inputSource(_frames, _events);
    _layer.setContextLost(_backend->contextLost());

    core::TimerService::main().pump();
    // Replies, tween steps and sample requests are all answered here, on the main thread.
    net::HttpClient::main().pump();
    // A stall (a slow load, a stop in a debugger) moves tweens by a second at most.
    tween::TweenManager::main().advance(std::min(passed, 1000.0) / 1000.0);
    core::FrameHub::main().dispatch(passed);
    for (const system::InputEvent& e : _events) {
        const bool lifecycle = std::holds_alternative<system::Deactivate>(e) ||
                               std::holds_alternative<system::Activate>(e) ||
                               std::holds_alternative<system::WindowShown>(e) ||
                               std::holds_alternative<system::WindowFocus>(e);
        // Lifecycle events are facts, not requests: a pre-handler sees them but cannot stop them.
        _router.route(e, stage());
        if (!lifecycle) continue;
        if (const auto* shown = std::get_if<system::WindowShown>(&e)) _hidden = !shown->shown;
        if (_lifecycle) core::ErrorBarrier::run("lifecycle", [&] { _lifecycle(e); });
        if (std::holds_alternative<system::Deactivate>(e)) _quit = true;
    }
    if (_frameCallback) core::ErrorBarrier::run("frame", [&] { _frameCallback(passed); });
    core::ErrorBarrier::run("enter frame", [&] { stage().advanceTime(passed); });
    if (!_layer.contextLost()) drawIfChanged();
    if (_afterDraw) _afterDraw(_frames);
    ++_frames;
    if (auto mixer = audio::AudioMixer::current()) mixer->pump();
    if (const double wait = idleWaitMs(); wait > 0)
        _backend->waitForInput(wait);
    else
        _backend->pace();
}

long Runtime::run(long maxFrames) {
    const long start = _frames;
    while (!_quit && (maxFrames < 0 || _frames - start < maxFrames)) runFrame();
    return _frames - start;
}

}  // namespace platform::app

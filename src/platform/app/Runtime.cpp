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
    core::ErrorBarrier::run("draw", [&] { _backend->present(_layer, _overlay); });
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
    for (const InputEvent& e : _events) {
        const bool lifecycle = std::holds_alternative<Deactivate>(e) || std::holds_alternative<Activate>(e) ||
                               std::holds_alternative<WindowShown>(e) || std::holds_alternative<WindowFocus>(e);
        // Lifecycle events are facts, not requests: a pre-handler sees them but cannot stop them.
        _router.route(e, stage());
        if (!lifecycle) continue;
        if (_lifecycle) core::ErrorBarrier::run("lifecycle", [&] { _lifecycle(e); });
        if (std::holds_alternative<Deactivate>(e)) _quit = true;
    }
    if (_frameCallback) core::ErrorBarrier::run("frame", [&] { _frameCallback(passed); });
    core::ErrorBarrier::run("enter frame", [&] { stage().advanceTime(passed); });
    if (!_layer.contextLost()) drawNow();
    if (_afterDraw) _afterDraw(_frames);
    ++_frames;
    if (auto mixer = audio::AudioMixer::current()) mixer->pump();
    _backend->pace();
}

long Runtime::run(long maxFrames) {
    const long start = _frames;
    while (!_quit && (maxFrames < 0 || _frames - start < maxFrames)) runFrame();
    return _frames - start;
}

}  // namespace platform::app

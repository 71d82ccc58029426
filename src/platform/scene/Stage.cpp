/*
 * Runs the root of the display list, taking pointer, key, resize and frame input from its caller
 * and sending it on as events. A pointer press is hit-tested once and stored in _touches under its
 * id; later moves and the end look that record up and go to the object where the press began,
 * wherever the pointer is by then. A frame is sent in two passes, first gathering the listening
 * objects and then dispatching to them. Sizes are cleaned on the way in, so the coordinate code
 * can divide and compare without meeting NaN or infinity.
 */
#include "platform/scene/Stage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/TouchEvent.h"

namespace platform::scene {

namespace {
// Beyond this a stage or viewport is a mistake, and converting it to pixels would overflow.
constexpr double kMaxSide = 16384;
double positive(double v, double fallback) { return std::isfinite(v) && v > 0 ? std::min(v, kMaxSide) : fallback; }
// NaN and infinity become 0, so a viewport with an infinite width ends up empty rather than huge.
double bounded(double v) { return std::isfinite(v) ? std::clamp(v, -kMaxSide, kMaxSide) : 0; }
}  // namespace

// A size that is not finite and positive falls back to 320 x 430. The viewport is built from the
// cleaned sides, which relies on _width and _height being declared before it, and so starts at one
// pixel per unit.
Stage::Stage(double width, double height, std::uint32_t color)
    : _width(positive(width, 320)),
      _height(positive(height, 430)),
      _color(color & 0xFFFFFF),
      _viewPort{0, 0, _width, _height} {
    // Room for the listeners of a busy scene, so that a peak of effects does not grow the list mid-game.
    _frameListeners.reserve(FRAME_LISTENERS_RESERVED);
}

// A side that is not finite and positive leaves the present one as it was.
void Stage::setStageSize(double width, double height) {
    assign(_width, positive(width, _width));
    assign(_height, positive(height, _height));
}

void Stage::setColor(std::uint32_t color) { assign(_color, color & 0xFFFFFF); }

void Stage::setViewPort(const Rectangle& viewPort) {
    const Rectangle r{bounded(viewPort.x), bounded(viewPort.y), std::max(0.0, bounded(viewPort.width)),
                      std::max(0.0, bounded(viewPort.height))};
    if (r.x == _viewPort.x && r.y == _viewPort.y && r.width == _viewPort.width && r.height == _viewPort.height) return;
    _viewPort = r;
    markChanged();
}

void Stage::setViewPortAndSize(const Rectangle& viewPort, double width, double height) {
    setViewPort(viewPort);
    setStageSize(width, height);
}

// An empty viewport would divide by zero, so it yields (-1, -1), a point hitTest rejects as
// outside. With a 640 x 860 viewport at the origin and a 320 x 430 stage, pixel (320, 430) becomes
// (160, 215).
Point Stage::windowToStage(double px, double py) const {
    if (_viewPort.width <= 0 || _viewPort.height <= 0) return {-1, -1};
    return {(px - _viewPort.x) * _width / _viewPort.width, (py - _viewPort.y) * _height / _viewPort.height};
}

Rectangle Stage::getBounds(const DisplayObject* targetSpace) const {
    (void)targetSpace;
    return {0, 0, _width, _height};
}

std::shared_ptr<DisplayObject> Stage::hitTest(Point local, bool forTouch) {
    if (forTouch && (!visible() || !touchable())) return nullptr;
    // The right and bottom edges are outside: on a stage 320 wide, 319.9 hits and 320 misses.
    if (local.x < 0 || local.y < 0 || local.x >= _width || local.y >= _height) return nullptr;
    if (auto hit = DisplayObjectContainer::hitTest(local, forTouch)) return hit;
    // Empty places still have a target, so a press on the background reaches listeners on the
    // stage.
    return self();
}

void Stage::dispatchTouch(Touch& touch) {
    std::shared_ptr<DisplayObject> target = touch.target.lock();
    // The touch holds its target weakly; once that object is gone the event is dropped.
    if (!target) return;
    // Listeners see the event only while it is sent, so its list's buffer serves the next one; a
    // touch sent from inside a listener makes its own.
    std::vector<Touch> list = std::move(_sent);
    list.assign(1, touch);
    TouchEvent e(std::move(list));
    // A listener may let go of the last owner of the stage, and _sent is still written after the
    // dispatch.
    auto keep = weak_from_this().lock();
    target->dispatchEvent(e);
    _sent = e.releaseTouches();
    _sent.clear();
}

void Stage::touchBegan(int id, double x, double y) {
    // A repeated begin replaces the earlier touch of that id without sending ENDED for it, even
    // when the new point hits nothing.
    std::erase_if(_touches, [&](const Touch& t) { return t.id == id; });
    std::shared_ptr<DisplayObject> target = hitTest({x, y}, true);
    if (!target) return;
    Touch t;
    t.id = id;
    t.phase = TouchPhase::BEGAN;
    t.globalX = t.previousGlobalX = x;
    t.globalY = t.previousGlobalY = y;
    t.timestamp = core::Clock::current().nowMs();
    t.target = target;
    // Stored before the dispatch, so a listener that ends or cancels touches finds this one.
    _touches.push_back(t);
    dispatchTouch(t);
}

void Stage::touchMoved(int id, double x, double y) {
    auto it = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.id == id; });
    if (it == _touches.end()) return;
    it->previousGlobalX = it->globalX;
    it->previousGlobalY = it->globalY;
    it->globalX = x;
    it->globalY = y;
    it->phase = TouchPhase::MOVED;
    it->timestamp = core::Clock::current().nowMs();
    Touch copy = *it;  // listeners may start or end touches
    dispatchTouch(copy);
}

void Stage::touchEnded(int id, double x, double y) {
    auto it = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.id == id; });
    if (it == _touches.end()) return;
    Touch t = *it;
    // Removed before the dispatch, so listeners see activeTouches() without it and may begin the
    // same id again.
    _touches.erase(it);
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = x;
    t.globalY = y;
    t.phase = TouchPhase::ENDED;
    t.timestamp = core::Clock::current().nowMs();
    dispatchTouch(t);
}

// Walks the tree depth first, a parent before its children. The list owns what it gathers, so an
// object released by an earlier listener stays alive until the frame is over.
void Stage::collectFrameListeners(DisplayObject& obj) {
    if (obj.hasEventListener(SceneEvent::ENTER_FRAME)) _frameListeners.push_back(obj.self());
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&obj))
        for (const auto& child : c->children()) collectFrameListeners(*child);
}

void Stage::advanceTime(double passedMs) {
    _frameListeners.clear();
    // Gathered before anything is sent, so an object added by a listener gets its first frame
    // event on the next call.
    collectFrameListeners(*this);
    EnterFrameEvent e(passedMs);
    // Listeners may take objects off the stage; those are passed over from then on.
    for (std::size_t i = 0; i < _frameListeners.size(); ++i) {
        DisplayObject& obj = *_frameListeners[i];
        if (obj.stage() == this) obj.dispatchEvent(e);
    }
    _frameListeners.clear();
}

void Stage::dispatchResize(int width, int height) {
    ResizeEvent e(width, height);
    dispatchEvent(e);
}

bool Stage::dispatchKeyDown(std::uint32_t keyCode) {
    KeyboardEvent e(keyCode);
    return dispatchEvent(e);
}

}  // namespace platform::scene

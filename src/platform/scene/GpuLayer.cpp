#include "platform/scene/GpuLayer.h"

namespace platform::scene {

namespace {
GpuLayer*& currentSlot() {
    static GpuLayer* layer = nullptr;
    return layer;
}
}  // namespace

GpuLayer::GpuLayer(double stageWidth, double stageHeight, std::uint32_t color)
    : _stage(std::make_shared<Stage>(stageWidth, stageHeight, color)) {}

GpuLayer::~GpuLayer() {
    if (currentSlot() == this) currentSlot() = nullptr;
    // Children and listeners may hold each other; the layer's end is the display list's end.
    _stage->dispose();
    _stage->removeChildren();
}

void GpuLayer::start(const std::shared_ptr<DisplayObject>& root) {
    _running = true;
    _root = root;
    if (root) _stage->addChild(root);
}

std::string GpuLayer::driverInfo() const { return _contextLost ? "Disposed" : "SDL2"; }

void GpuLayer::drawNow() {
    if (_drawHook) _drawHook();
}

GpuLayer* GpuLayer::current() { return currentSlot(); }

void GpuLayer::setCurrent(GpuLayer* layer) { currentSlot() = layer; }

}  // namespace platform::scene

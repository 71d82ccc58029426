#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/DisplayObject.h"
#include "platform/scene/Stage.h"

namespace platform::scene {

// The GPU display layer as the application sees it: the stage with its viewport, the root object
// that the layer puts on the stage when it starts, whether the graphics context is lost, and a
// way to have a frame drawn at once. The backend that runs the layer installs the drawing hook
// and reports context loss.
class GpuLayer {
public:
    explicit GpuLayer(double stageWidth = 320, double stageHeight = 430, std::uint32_t color = 0x000000);
    ~GpuLayer();
    GpuLayer(const GpuLayer&) = delete;
    GpuLayer& operator=(const GpuLayer&) = delete;

    [[nodiscard]] const std::shared_ptr<Stage>& stage() const { return _stage; }
    [[nodiscard]] const Rectangle& viewPort() const { return _stage->viewPort(); }
    void setViewPort(const Rectangle& viewPort) { _stage->setViewPort(viewPort); }

    // Puts the root on the stage (its added-to-stage listeners run now) and marks the layer running.
    void start(const std::shared_ptr<DisplayObject>& root);
    void stop() { _running = false; }
    [[nodiscard]] bool isRunning() const { return _running; }
    [[nodiscard]] const std::shared_ptr<DisplayObject>& root() const { return _root; }

    [[nodiscard]] bool contextLost() const { return _contextLost; }
    void setContextLost(bool lost) { _contextLost = lost; }
    // "Disposed" while the context is lost (the frame skips its work then), else "SDL2".
    [[nodiscard]] std::string driverInfo() const;

    // Draws and shows one frame now, outside the main loop's rhythm.
    void drawNow();
    void setDrawHook(std::function<void()> hook) { _drawHook = std::move(hook); }

    // The layer of the running program, or nullptr.
    static GpuLayer* current();
    static void setCurrent(GpuLayer* layer);

private:
    std::shared_ptr<Stage> _stage;
    std::shared_ptr<DisplayObject> _root;
    bool _running = false;
    bool _contextLost = false;
    std::function<void()> _drawHook;
};

}  // namespace platform::scene

#pragma once

#include <memory>

#include "platform/app/Backend.h"
#include "platform/canvas/NativeStage.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Image.h"

namespace platform::app {

class Runtime;
class WebViewNotices;

// Puts the native stage over the GPU view of a runtime: it hears every input first, steps on the
// frame hub, is drawn over the stage while it shows anything (drawn again only after a change),
// takes typed text, and switches the window's text input and full screen. It also gives the GPU layer's text objects
// their rasteriser (pango, through the canvas).
class NativeStageBinding {
public:
    explicit NativeStageBinding(Runtime& runtime);
    ~NativeStageBinding();
    NativeStageBinding(const NativeStageBinding&) = delete;
    NativeStageBinding& operator=(const NativeStageBinding&) = delete;

    [[nodiscard]] const std::shared_ptr<canvas::NativeStage>& stage() const { return _stage; }
    // Counts the pictures of the native stage drawn so far.
    [[nodiscard]] std::uint64_t pictureVersion() const { return _version; }

    // The binding of the running program, or nullptr.
    static NativeStageBinding* current();
    // The GPU text objects draw with the canvas's text layout from now on.
    static void installTextRasterizer();

private:
    Runtime& _runtime;
    std::shared_ptr<canvas::NativeStage> _stage;
    std::unique_ptr<WebViewNotices> _notices;
    core::ListenerToken _preHandler = core::NO_LISTENER;
    core::ListenerToken _frame = core::NO_LISTENER;
    core::Image _picture;
    std::uint64_t _version = 0;
    std::uint64_t _drawnChanges = 0;  // the canvas's change count when the picture was drawn
    OverlayFrame::Area _area;
    bool _shown = false;
    bool _touchOnWebView = false;
};

}  // namespace platform::app

/*
 * Wires the native stage into a Runtime: the constructor registers callbacks for input, frames,
 * text, clipboard, full screen and the overlay, and the destructor takes them back. Runtime
 * dispatches the frame hub before it routes input, so the stage steps first and sees that frame's
 * events afterwards. The overlay callback then renders the canvas into a kept picture and raises
 * the version, which helps Runtime decide whether to present. The destructor still uses the
 * Runtime, which must therefore outlive the binding.
 */
#include "platform/app/NativeStageBinding.h"

#include <algorithm>

#include "platform/app/Runtime.h"
#include "platform/app/WebViewNotices.h"
#include "platform/canvas/TextStyle.h"
#include "platform/core/FrameHub.h"
#include "platform/scene/TextField.h"
#include "platform/web/WebView.h"

namespace platform::app {

namespace {
NativeStageBinding*& currentSlot() {
    static NativeStageBinding* b = nullptr;
    return b;
}

const char* alignName(scene::HAlign a) {
    return a == scene::HAlign::LEFT ? "left" : a == scene::HAlign::RIGHT ? "right" : "center";
}
const char* alignName(scene::VAlign a) {
    return a == scene::VAlign::TOP ? "top" : a == scene::VAlign::BOTTOM ? "bottom" : "center";
}

// The box around the picture's pixels that are not wholly transparent (none: an empty area).
OverlayFrame::Area paintedArea(const core::Image& picture) {
    // The box starts inside out, so a picture with no painted pixel leaves x1 at 0 and is caught
    // below. Painted pixels at (3,2) and (7,5) alone give x0 3, x1 8, y0 2 and y1 6, so the area
    // is {3, 2, 5, 4}.
    int x0 = picture.width, y0 = picture.height, x1 = 0, y1 = 0;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        int first = 0;
        while (first < picture.width && (row[first] >> 24) == 0) ++first;
        if (first == picture.width) continue;
        // Needs no lower bound: the pixel at first is painted, so the scan stops there at the
        // latest.
        int last = picture.width - 1;
        while ((row[last] >> 24) == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    if (x1 <= x0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

NativeStageBinding::NativeStageBinding(Runtime& runtime)
    : _runtime(runtime),
      _stage(canvas::NativeStage::create(runtime.backend().windowWidth(), runtime.backend().windowHeight())),
      _notices(std::make_unique<WebViewNotices>(_stage)) {
    _preHandler = runtime.router().addPreHandler([this](const system::InputEvent& e) {
        // A shown web view with a notice lies over everything and keeps the touches that begin on
        // it (and the rest of that touch); everything else goes to the native stage first.
        if (const auto* down = std::get_if<system::PointerDown>(&e)) {
            // Decided once, when the touch begins; its moves and release follow this choice even
            // if the pointer leaves the notice.
            _touchOnWebView = web::WebView::anyCovers(down->x, down->y);
            if (_touchOnWebView) return true;
        } else if (std::holds_alternative<system::PointerMove>(e) || std::holds_alternative<system::PointerUp>(e)) {
            if (_touchOnWebView) {
                if (std::holds_alternative<system::PointerUp>(e)) _touchOnWebView = false;
                return true;
            }
        }
        return _stage->handleInput(e);
    });
    _frame = core::FrameHub::main().subscribe([this](double ms) { _stage->enterFrame(ms); });
    _stage->onTextInputFocus = [this](bool on) { _runtime.backend().setTextInput(on); };
    _stage->onDisplayStateChange = [this](const std::string& state) {
        _runtime.backend().setFullScreen(state != canvas::StageDisplayState::NORMAL);
    };
    runtime.backend().setTextHandler([this](const std::string& text) { _stage->handleTextInput(text); });
    _stage->clipboardRead = [this] { return _runtime.backend().clipboardText(); };
    _stage->clipboardWrite = [this](const std::string& text) { _runtime.backend().setClipboardText(text); };
    runtime.setOverlay([this](int width, int height) -> OverlayFrame {
        // The desktop shows no page inside the window; the web views' notices are native objects.
        _notices->update();
        if (!_stage->hasVisibleContent()) {
            // Forces a fresh render, with a new version, when content becomes visible again.
            _shown = false;
            return {};
        }
        if (_stage->stageWidth() != width || _stage->stageHeight() != height) _stage->setSize(width, height);
        // Drawn again only after a change of the canvas.
        if (_shown && _drawnChanges == canvas::DisplayObject::changeCount() && _picture.width == width &&
            _picture.height == height)
            return {&_picture, _version, _area};
        // Read before rendering, so a change counted while drawing makes the next call draw again.
        _drawnChanges = canvas::DisplayObject::changeCount();
        _stage->render(_picture);
        _area = paintedArea(_picture);
        _shown = true;
        // The picture's address stays the same, so the higher version is what shows Runtime that
        // the pixels are new.
        return {&_picture, ++_version, _area};
    });
    installTextRasterizer();
    currentSlot() = this;
}

NativeStageBinding::~NativeStageBinding() {
    // A binding created later may have taken the slot; it is left alone then.
    if (currentSlot() == this) currentSlot() = nullptr;
    _runtime.router().removePreHandler(_preHandler);
    core::FrameHub::main().unsubscribe(_frame);
    _runtime.setOverlay(nullptr);
    _notices.reset();
    _runtime.backend().setTextHandler(nullptr);
    // The stage is shared and may outlive the binding, so the callbacks that capture this must go.
    _stage->onTextInputFocus = nullptr;
    _stage->onDisplayStateChange = nullptr;
    _stage->clipboardRead = nullptr;
    _stage->clipboardWrite = nullptr;
    _stage->removeChildren();
    _stage->removeEventListeners();
}

NativeStageBinding* NativeStageBinding::current() { return currentSlot(); }

void NativeStageBinding::installTextRasterizer() {
    // The lambda captures nothing, so it stays usable after the binding is gone.
    scene::TextField::setRasterizer(
        [](const scene::TextFormat& f, const std::string& text, int boxW, int boxH, double scale) {
            canvas::TextStyle style;
            style.fontName = f.font;
            style.fontSize = f.size;
            style.color = f.color;
            style.bold = f.bold;
            style.hAlign = alignName(f.hAlign);
            style.vAlign = alignName(f.vAlign);
            return canvas::rasterizeText(style, text, boxW, boxH, scale);
        });
}

}  // namespace platform::app

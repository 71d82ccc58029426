#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/InputEvent.h"
#include "platform/core/Image.h"

namespace platform::scene {
class GpuLayer;
}

namespace platform::app {

// The native layer's picture for one frame: window-sized, straight alpha. version changes
// whenever the picture does, so an unchanged one is not sent to the screen again. Outside area
// the picture is wholly transparent: only area is blended.
struct OverlayFrame {
    struct Area {
        int x = 0, y = 0;
        int width = -1, height = -1;  // below 0: the whole picture
    };
    const core::Image* image = nullptr;
    std::uint64_t version = 0;
    Area area;
};
// Asked after the GPU stage is drawn, with the window's size in pixels.
using OverlayProvider = std::function<OverlayFrame(int width, int height)>;

// Where frames go and input comes from: a window, or nothing (headless).
class Backend {
public:
    virtual ~Backend() = default;

    [[nodiscard]] virtual bool isHeadless() const = 0;
    // The window (the device's screen) in pixels.
    [[nodiscard]] virtual int windowWidth() const = 0;
    [[nodiscard]] virtual int windowHeight() const = 0;
    // Appends the input that arrived since the last call.
    virtual void pollEvents(std::vector<system::InputEvent>& out) = 0;
    // True while the graphics device has lost its textures; the next present rebuilds them.
    [[nodiscard]] virtual bool contextLost() const { return false; }
    // Draws the GPU stage into its viewport, the overlay over the whole window, and shows it.
    virtual void present(scene::GpuLayer& layer, const OverlayProvider& overlay) = 0;
    // The last frame presented, as the window shows it.
    [[nodiscard]] virtual core::Image screenshot() = 0;
    // Waits out the rest of a frame where nothing else paces the loop.
    virtual void pace() {}
    // True while the window's picture must be drawn again though nothing in it changed: nothing
    // was presented yet, or the window was exposed, resized or restored, or its device reset.
    [[nodiscard]] virtual bool needsRedraw() const { return true; }
    // Sleeps until input arrives, at most ms; without a window, returns at once.
    virtual void waitForInput(double ms) { (void)ms; }

    // Typed text (UTF-8) goes here while text input is on; the input method follows the switch.
    virtual void setTextInput(bool on) { _textInput = on; }
    [[nodiscard]] bool textInput() const { return _textInput; }
    void setTextHandler(std::function<void(const std::string&)> h) { _textHandler = std::move(h); }
    // The clipboard's text; a backend without a system clipboard keeps its own.
    [[nodiscard]] virtual std::string clipboardText() const { return _clipboard; }
    virtual void setClipboardText(const std::string& utf8) { _clipboard = utf8; }
    // The window covers the screen (the native stage's full-screen display states).
    virtual void setFullScreen(bool on) { _fullScreen = on; }
    [[nodiscard]] bool fullScreen() const { return _fullScreen; }
    // The window's title (UTF-8) and icon (straight alpha).
    virtual void setTitle(const std::string& title) { _title = title; }
    [[nodiscard]] const std::string& title() const { return _title; }
    virtual void setIcon(const core::Image& icon) { _iconSize = icon.empty() ? 0 : icon.width; }
    [[nodiscard]] bool hasIcon() const { return _iconSize > 0; }
    // The width of the icon last set, 0 for none.
    [[nodiscard]] int iconSize() const { return _iconSize; }

protected:
    void deliverText(const std::string& utf8) {
        if (_textHandler) _textHandler(utf8);
    }

private:
    bool _textInput = false;
    bool _fullScreen = false;
    int _iconSize = 0;
    std::string _title;
    std::string _clipboard;
    std::function<void(const std::string&)> _textHandler;
};

}  // namespace platform::app

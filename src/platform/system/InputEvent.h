#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace platform::system {

// What the window (or a script) reports, in window pixels. The backend hands each one first to the
// native stage, which lies over the GPU view, and then, unless it was consumed, to the GPU stage.
struct PointerDown {
    double x, y;
};
struct PointerMove {
    double x, y;
    bool pressed;
};
struct PointerUp {
    double x, y;
};
// Key codes are the framework's own, not SDL's: capital letters and digits as their ASCII codes,
// 27 Escape, 32 Space, 0x01000016 the Back key (Escape on the desktop).
struct KeyDown {
    std::uint32_t keyCode;
    bool ctrl = false;  // Control (or Command) held
    bool shift = false;
};
struct WindowResized {
    int width, height;
};
// Closing the window, SIGINT, SIGTERM, a script's "deactivate": the application saves and exits.
struct Deactivate {};
struct Activate {};
// The window was hidden or minimised (shown false), or shown again.
struct WindowShown {
    bool shown;
};
// The window lost or regained the keyboard focus.
struct WindowFocus {
    bool focused;
};

using InputEvent = std::variant<PointerDown, PointerMove, PointerUp, KeyDown, WindowResized, Deactivate, Activate,
                                WindowShown, WindowFocus>;

constexpr std::uint32_t KEY_ESCAPE = 27;
constexpr std::uint32_t KEY_SPACE = 32;
constexpr std::uint32_t KEY_END = 35;
constexpr std::uint32_t KEY_HOME = 36;
constexpr std::uint32_t KEY_LEFT = 37;
constexpr std::uint32_t KEY_RIGHT = 39;
constexpr std::uint32_t KEY_DELETE = 46;
constexpr std::uint32_t KEY_BACK = 0x01000016;

}  // namespace platform::system

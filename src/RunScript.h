#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/InputEvent.h"

namespace dolvek {

// A scripted run's input: one command per line, "at F tap|press|move|release X Y" (window
// pixels), "at F key back|space|escape", "at F shot NAME", "at F deactivate", "at F hide|show"
// (the window minimised or hidden, then shown), "at F focus-out|focus-in"; "#" starts a comment.
// Frames count from 0.
struct RunScript {
    enum class Kind { Tap, Press, Move, Release, Key, Shot, Deactivate, Hide, Show, FocusOut, FocusIn };
    struct Command {
        long frame = 0;
        Kind kind = Kind::Tap;
        double x = 0, y = 0;
        std::uint32_t keyCode = 0;
        std::string name;  // of a shot
        int line = 0;
    };

    std::vector<Command> commands;  // in the order of the text

    // Bounds of a script: more is refused like a malformed line.
    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;
    static constexpr int kMaxLines = 1'000'000;

    // Empty error when it parsed; otherwise "line L: what is wrong".
    static RunScript parse(const std::string& text, std::string& error);
    static RunScript load(const std::string& path, std::string& error);

    // The input of a frame, in script order; a move is pressed between a press and its release.
    void eventsFor(long frame, std::vector<platform::system::InputEvent>& out);
    [[nodiscard]] std::vector<std::string> shotsFor(long frame) const;
    [[nodiscard]] bool hasShots() const;
    [[nodiscard]] long lastFrame() const;

private:
    bool _pressed = false;
};

}  // namespace dolvek

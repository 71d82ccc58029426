#pragma once

namespace tambrisk::game {

// Wires the message box and the speech balloon into GameScreen's panel factories.
class FramePanels {
public:
    FramePanels() = delete;
    // createMesBox / createBaloon put a new, initialised panel on top of the overlay layer; the
    // deletes take it off and finalize it; the re-layout re-places the message box.
    static void install();
};

}  // namespace tambrisk::game

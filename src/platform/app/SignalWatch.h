#pragma once

namespace platform::app {

// SIGINT and SIGTERM ask the program to deactivate (save) and end, as closing the window does;
// a second one ends it at once. SIGXFSZ is ignored: a write past a file-size limit fails instead.
class SignalWatch {
public:
    static void install();
    // True once per signal received since the last call.
    static bool takeSignal();
};

}  // namespace platform::app

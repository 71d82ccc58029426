#pragma once

#include <functional>
#include <string>

namespace platform::core {

// The game's rule is that an error no handler catches simply ends the step in which it arose.
// Every dispatch boundary (frame, event, timer, tween completion, reply) runs its handler through
// here; with DOLVEK_DEBUG=1 the text goes to stderr, otherwise the player sees nothing.
class ErrorBarrier {
public:
    // Called with the text of every caught error; the program's own hook (the application's
    // "uncaught error" handler) and tests install one.
    using Hook = std::function<void(const std::string& where, const std::string& what)>;

    static void setHook(Hook hook);
    // always: the error ended something the player sees (the game's command sequence), so its
    // line goes to stderr even without DOLVEK_DEBUG; still once.
    static void report(const char* where, const std::string& what, bool always = false) noexcept;

    // Number of errors caught since start or the last reset: tests read it.
    static long caughtCount() noexcept;
    static std::string lastError();
    static void resetCount() noexcept;

    // Runs f; an exception ends f and is reported. Returns false when one was caught.
    template <class F>
    static bool run(const char* where, F&& f) noexcept {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            report(where, e.what());
        } catch (...) {
            report(where, "unknown error");
        }
        return false;
    }
};

}  // namespace platform::core

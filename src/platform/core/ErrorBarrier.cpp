/*
 * Takes in errors that have been caught elsewhere: counts them, keeps the latest text, prints it
 * to stderr when asked or in debug mode, and hands it to one installed hook. All of this state is
 * process-wide.
 */
#include "platform/core/ErrorBarrier.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::core {

namespace {
ErrorBarrier::Hook& hookSlot() {
    static ErrorBarrier::Hook hook;
    return hook;
}
long g_caught = 0;
std::string& lastSlot() {
    static std::string last;
    return last;
}
bool debugOn() {
    // The environment is read once, on first use; later changes to it have no effect.
    static const bool on = [] {
        const char* v = std::getenv("DOLVEK_DEBUG");
        return v != nullptr && std::strcmp(v, "1") == 0;
    }();
    return on;
}
}  // namespace

void ErrorBarrier::setHook(Hook hook) { hookSlot() = std::move(hook); }

void ErrorBarrier::report(const char* where, const std::string& what, bool always) noexcept {
    // Counted outside the try, so the error still counts if copying its text throws.
    ++g_caught;
    try {
        lastSlot() = what;
        if (always || debugOn()) std::fprintf(stderr, "dolvek: error in %s: %s\n", where ? where : "?", what.c_str());
        if (hookSlot()) hookSlot()(where ? where : "", what);
    } catch (...) {
        // A failing hook must not take the program down with it.
    }
}

long ErrorBarrier::caughtCount() noexcept { return g_caught; }
std::string ErrorBarrier::lastError() { return lastSlot(); }
void ErrorBarrier::resetCount() noexcept {
    g_caught = 0;
    lastSlot().clear();
}

}  // namespace platform::core

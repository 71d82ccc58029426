#include "platform/app/SignalWatch.h"

#include <csignal>

namespace platform::app {

namespace {
volatile std::sig_atomic_t pending = 0;
extern "C" void onSignal(int) { pending = 1; }
}  // namespace

void SignalWatch::install() {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

bool SignalWatch::takeSignal() {
    if (!pending) return false;
    pending = 0;
    return true;
}

}  // namespace platform::app

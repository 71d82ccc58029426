#include "platform/app/SignalWatch.h"

#include <csignal>

namespace platform::app {

namespace {
volatile std::sig_atomic_t pending = 0;
volatile std::sig_atomic_t received = 0;
extern "C" void onSignal(int sig) {
    // The first asks for the orderly save and exit between frames; a second means a frame is
    // stuck or the user will not wait: end now, as the signal would without a handler.
    if (received) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    received = 1;
    pending = 1;
}
}  // namespace

void SignalWatch::install() {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Past a file-size limit a write fails with EFBIG, reported as a full disk is, instead of
    // the signal ending the program halfway through saving.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool SignalWatch::takeSignal() {
    if (!pending) return false;
    pending = 0;
    return true;
}

}  // namespace platform::app

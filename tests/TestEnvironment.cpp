// Every test program runs with no display, no sound card and no browser, however it is started
// (ctest's per-test environment holds one variable of a list, so it is set here instead).
#include <cstdlib>

namespace {

const bool environmentSet = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The web backend records what a test would open instead of starting the system browser.
    setenv("DOLVEK_TEST", "1", 1);
    return true;
}();

}  // namespace

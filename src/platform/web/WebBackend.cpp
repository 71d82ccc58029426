/*
 * Gives web views a shared backend: the installed one, or one made on the first call to current()
 * and kept from then on.
 */
#include "platform/web/WebBackend.h"

#include <cstdlib>

#include "platform/web/DesktopWebBackend.h"
#include "platform/web/RecordingWebBackend.h"

namespace platform::web {

namespace {

std::shared_ptr<WebBackend>& installed() {
    static std::shared_ptr<WebBackend> backend;
    return backend;
}

}  // namespace

std::shared_ptr<WebBackend> WebBackend::current() {
    auto& backend = installed();
    if (!backend) {
        if (std::getenv("DOLVEK_TEST")) {
            backend = std::make_shared<RecordingWebBackend>();
        } else {
            backend = std::make_shared<DesktopWebBackend>();
        }
    }
    return backend;
}

// Views already created keep the backend they hold. Installing null makes the next current()
// choose afresh.
void WebBackend::install(std::shared_ptr<WebBackend> backend) { installed() = std::move(backend); }

}  // namespace platform::web

#include "platform/web/DesktopWebBackend.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "platform/codec/Codec.h"
#include "platform/web/SystemBrowser.h"
#include "platform/web/WebView.h"

namespace platform::web {

DesktopWebBackend::DesktopWebBackend() : DesktopWebBackend(Options{}) {}

DesktopWebBackend::DesktopWebBackend(Options options) : _options(std::move(options)) {}

void DesktopWebBackend::created(const std::shared_ptr<WebView>&) {}

void DesktopWebBackend::load(WebView& view, const std::string& url) {
    const bool local = codec::asciiLower(url.substr(0, 5)) == "file:";
    // A page that goes nowhere cannot be shown in the window: the view stays empty and untouchable.
    if (!isBrowsableUrl(url) || (local ? !_options.openLocalFiles : !_options.openWebAddresses)) {
        view.setStandIn(WebView::StandIn::None);
        return;
    }
    if (!_opened.emplace(&view, url).second) return;
    const bool started = openInBrowser(url);
    // A browser that did not start may be tried again by the next load.
    if (!started) _opened.erase({&view, url});
    view.setStandIn(started ? WebView::StandIn::OpenedInBrowser : WebView::StandIn::BrowserFailed, url);
}

void DesktopWebBackend::reload(WebView&) {}

void DesktopWebBackend::placed(WebView&) {}

void DesktopWebBackend::disposed(WebView& view) {
    std::erase_if(_opened, [&](const auto& entry) { return entry.first == &view; });
}

bool DesktopWebBackend::openInBrowser(const std::string& url) {
    if (!isBrowsableUrl(url)) return false;
    std::vector<std::string> argv{_options.opener, url};
    return _options.launcher ? _options.launcher(argv) : spawn(argv);
}

bool DesktopWebBackend::spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    // Everything the children need is made before fork: after it only async-signal-safe calls.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) return false;
    // The program that cannot be started says so through this pipe; a started one closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(devNull);
        return false;
    }

    const pid_t child = ::fork();
    if (child < 0) {
        ::close(devNull);
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
            ::execvp(args[0], args.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(devNull);
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n = 0;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace platform::web

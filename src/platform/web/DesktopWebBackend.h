#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/web/WebBackend.h"

namespace platform::web {

// The desktop stand-in: draws no page; the addresses web views load go to the system browser
// (xdg-open, started with an argument list, never through a shell), each once per view, so a
// reload or a re-layout that loads the same page again opens nothing new. Each view is told what
// its rectangle shows instead: a notice naming the address, or nothing for a page kept here.
class DesktopWebBackend : public WebBackend {
public:
    // Starts a program with the given arguments (argv[0] is the program); true when started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    struct Options {
        bool openWebAddresses = true;  // http and https loads
        // The generated ad pages are local files; a browser window full of ads at every start
        // would be worse than the blank band the desktop shows in their place.
        bool openLocalFiles = false;
        std::string opener = "xdg-open";
        Launcher launcher;  // empty: spawn()
    };

    DesktopWebBackend();
    explicit DesktopWebBackend(Options options);

    void created(const std::shared_ptr<WebView>& view) override;
    void load(WebView& view, const std::string& url) override;
    void reload(WebView& view) override;
    void placed(WebView& view) override;
    void disposed(WebView& view) override;
    bool openInBrowser(const std::string& url) override;

    // Starts argv detached from this process (double fork, execvp, output to /dev/null); the
    // program does not wait for it and leaves no zombie. False when the program could not be run.
    static bool spawn(const std::vector<std::string>& argv);

private:
    Options _options;
    std::set<std::pair<const WebView*, std::string>> _opened;
};

}  // namespace platform::web

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::app {

// What a scripted run prints at its end, after "frames=N": key=value pairs, in the order the
// providers were added. A value is asked for when the line is made.
class StateRegistry {
public:
    using Provider = std::function<std::string()>;

    static StateRegistry& main();

    // A second provider for a key replaces the first.
    void add(const std::string& key, Provider provider);
    void remove(const std::string& key);
    void clear() { _providers.clear(); }
    // " key=value" for each provider; blanks in values become "_" so the line splits on blanks.
    [[nodiscard]] std::string pairs() const;

private:
    std::vector<std::pair<std::string, Provider>> _providers;
};

}  // namespace platform::app

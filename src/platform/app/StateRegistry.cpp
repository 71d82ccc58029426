/*
 * Keeps an ordered list of named callbacks and turns it into one line of text on request. Nothing
 * is computed until pairs() calls each callback.
 */
#include "platform/app/StateRegistry.h"

#include <algorithm>

#include "platform/core/ErrorBarrier.h"

namespace platform::app {

StateRegistry& StateRegistry::main() {
    static StateRegistry registry;
    return registry;
}

void StateRegistry::add(const std::string& key, Provider provider) {
    for (auto& p : _providers)
        if (p.first == key) {
            // Replaced in place, so the key keeps its position in the line.
            p.second = std::move(provider);
            return;
        }
    _providers.emplace_back(key, std::move(provider));
}

void StateRegistry::remove(const std::string& key) {
    std::erase_if(_providers, [&](const auto& p) { return p.first == key; });
}

std::string StateRegistry::pairs() const {
    std::string out;
    for (const auto& [key, provider] : _providers) {
        std::string value;
        // Named, not captured: clang 14 cannot capture a structured binding.
        const auto& get = provider;
        // An empty function cannot be called; its key is still printed, with nothing after the
        // "=".
        if (get) core::ErrorBarrier::run("state provider", [&] { value = get(); });
        std::replace_if(
            value.begin(), value.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t'; }, '_');
        out += " " + key + "=" + value;
    }
    return out;
}

}  // namespace platform::app

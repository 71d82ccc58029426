#pragma once

#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/Mutex.h"

namespace platform::core {

// Work started on a thread of its own ahead of need (decoding what a start-up reads), so that the
// main thread does not wait for it where it is needed. take() gives what the work returned, or
// throws what it threw, once per start; without a start it gives nothing and the caller does the
// work itself.
template <class T>
class Preload {
public:
    Preload() = default;
    Preload(const Preload&) = delete;
    Preload& operator=(const Preload&) = delete;
    // Waits for work still running: it may use what its starter handed it.
    ~Preload() = default;

    // A key already started keeps its first work. Without a thread to spare nothing starts.
    void start(const std::string& key, std::function<T()> work) {
        const MutexLock g(_lock);
        if (_pending.count(key)) return;
        try {
            _pending.emplace(key, std::async(std::launch::async, std::move(work)));
        } catch (const std::system_error&) {
        }
    }

    // Waits for the key's work when it is still running.
    std::optional<T> take(const std::string& key) {
        std::future<T> result;
        {
            const MutexLock g(_lock);
            const auto it = _pending.find(key);
            if (it == _pending.end()) return std::nullopt;
            result = std::move(it->second);
            _pending.erase(it);
        }
        return result.get();
    }

private:
    Mutex _lock;
    std::map<std::string, std::future<T>> _pending GUARDED_BY(_lock);
};

}  // namespace platform::core

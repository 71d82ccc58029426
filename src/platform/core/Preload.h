#pragma once

#include <pthread.h>

#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Mutex.h"

namespace platform::core {

namespace preload_detail {

// Every preload of the process. A fork waits until their threads have ended: a library that
// forks (the desktop bus or the sound server started on demand) while a worker holds a lock of
// the allocator would leave the child waiting on that lock for ever.
struct Registry {
    std::mutex lock;
    std::vector<std::function<void()>*> waits;  // each finishes one preload's running work

    static Registry& get() {
        static Registry* registry = [] {
            auto* r = new Registry;  // never destroyed: a fork may come during the exit
            pthread_atfork([] { get().finishAll(); }, nullptr, nullptr);
            return r;
        }();
        return *registry;
    }
    void finishAll() {
        std::lock_guard<std::mutex> g(lock);
        for (auto* wait : waits) (*wait)();
    }
    void add(std::function<void()>* wait) {
        std::lock_guard<std::mutex> g(lock);
        waits.push_back(wait);
    }
    void remove(std::function<void()>* wait) {
        std::lock_guard<std::mutex> g(lock);
        std::erase(waits, wait);
    }
};

}  // namespace preload_detail

// Work started on a thread of its own ahead of need (decoding what a start-up reads), so that the
// main thread does not wait for it where it is needed. take() gives what the work returned, or
// throws what it threw, once per start; without a start it gives nothing and the caller does the
// work itself. A fork in any thread waits for the running work to end.
template <class T>
class Preload {
public:
    Preload() { preload_detail::Registry::get().add(&_finish); }
    Preload(const Preload&) = delete;
    Preload& operator=(const Preload&) = delete;
    // Waits for work still running: it may use what its starter handed it.
    ~Preload() { preload_detail::Registry::get().remove(&_finish); }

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
            // Ended before it leaves the list that a fork waits on.
            it->second.wait();
            result = std::move(it->second);
            _pending.erase(it);
        }
        return result.get();
    }

private:
    // A wait on an asynchronous future returns once its thread has ended.
    void finishRunning() {
        const MutexLock g(_lock);
        for (auto& [key, result] : _pending) result.wait();
    }

    Mutex _lock;
    std::map<std::string, std::future<T>> _pending GUARDED_BY(_lock);
    std::function<void()> _finish = [this] { finishRunning(); };
};

}  // namespace platform::core

#pragma once

// A mutex that clang's thread-safety analysis (-Wthread-safety) knows, and the attributes that
// say which lock guards what: a member read without its lock, or a function called without the
// lock it needs, fails a clang build. Other compilers see plain code.
#include <mutex>

#if defined(__clang__)
#define DOLVEK_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define DOLVEK_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(x) DOLVEK_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY DOLVEK_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(x) DOLVEK_THREAD_ATTRIBUTE(guarded_by(x))
#define PT_GUARDED_BY(x) DOLVEK_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define REQUIRES(...) DOLVEK_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) DOLVEK_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) DOLVEK_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define EXCLUDES(...) DOLVEK_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))

namespace platform::core {

// std::mutex, which libstdc++ does not annotate.
class CAPABILITY("mutex") Mutex {
public:
    void lock() ACQUIRE() { _m.lock(); }
    void unlock() RELEASE() { _m.unlock(); }

private:
    std::mutex _m;
};

// Holds a Mutex for its scope.
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& m) ACQUIRE(m) : _m(m) { _m.lock(); }
    ~MutexLock() RELEASE() { _m.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& _m;
};

}  // namespace platform::core

#pragma once

// Replaces the C library's allocation functions with counting ones that hand the work on to its
// own, so that a benchmark or a test can show that a steady frame does not touch the heap: every
// thread, every library (SDL, cairo, pango, the C++ library's operator new) and every form of
// allocation counts. Include it in exactly one file of a program, and not in a sanitizer build
// (the sanitizers bring their own allocator). Linux with the GNU C library only.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace bench {
inline std::atomic<long> allocationCounter{0};
// Allocations since the program started, on any thread.
inline long allocations() { return allocationCounter.load(std::memory_order_relaxed); }
inline void counted() { allocationCounter.fetch_add(1, std::memory_order_relaxed); }
}  // namespace bench

extern "C" {
void* malloc(std::size_t n) noexcept {
    bench::counted();
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) noexcept {
    bench::counted();
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) noexcept {
    bench::counted();
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) noexcept {
    bench::counted();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
    bench::counted();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    bench::counted();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

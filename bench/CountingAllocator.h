#pragma once

// Replaces the global allocation operators, every form of them, with counting ones, so that a
// benchmark or a test can show that a steady frame does not touch the heap. Include it in exactly
// one file of a program, and not in a sanitizer build (the sanitizers bring their own).
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long> allocationCounter{0};
// Allocations since the program started, on any thread.
inline long allocations() { return allocationCounter.load(std::memory_order_relaxed); }

inline void* countedAllocation(std::size_t n, std::size_t alignment) noexcept {
    allocationCounter.fetch_add(1, std::memory_order_relaxed);
    if (n == 0) n = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(n);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
}
inline void* countedOrThrow(std::size_t n, std::size_t alignment) {
    if (void* p = countedAllocation(n, alignment)) return p;
    throw std::bad_alloc();
}
}  // namespace bench

// The replaced operators hand out malloc memory and free it; g++ 12 sees free() behind delete and
// takes it for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) { return bench::countedOrThrow(n, 0); }
void* operator new[](std::size_t n) { return bench::countedOrThrow(n, 0); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return bench::countedAllocation(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return bench::countedAllocation(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return bench::countedOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) {
    return bench::countedOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return bench::countedAllocation(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return bench::countedAllocation(n, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#pragma once

// Replaces the global allocation operators with counting ones, so a benchmark can show that a
// steady frame does not touch the heap. Include it in exactly one file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long> allocationCounter{0};
// Allocations since the program started.
inline long allocations() { return allocationCounter.load(std::memory_order_relaxed); }
}  // namespace bench

// The replaced operators hand out malloc memory and free it; g++ 12 sees free() behind delete and
// takes it for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    bench::allocationCounter.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

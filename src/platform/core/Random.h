#pragma once

#include <cstdint>

namespace platform::core {

// A uniform generator: unseeded in the program, seeded by tests and scripted runs.
class Random {
public:
    // Uniform in [0, 1).
    static double next();
    static void seed(std::uint64_t s);
    // Back to a seed taken from the system.
    static void unseed();
};

}  // namespace platform::core

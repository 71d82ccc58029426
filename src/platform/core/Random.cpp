#include "platform/core/Random.h"

#include <random>

namespace platform::core {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}
}  // namespace

double Random::next() {
    // 53 random bits, a double's precision: every multiple of 2^-53 in [0, 1), equally likely.
    return static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740992.0);
}

void Random::seed(std::uint64_t s) { engine().seed(s); }

void Random::unseed() { engine().seed(std::random_device{}()); }

}  // namespace platform::core

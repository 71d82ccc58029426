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
    // 53 random bits give every double in [0, 1) that the runtime's generator could.
    return static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740992.0);
}

void Random::seed(std::uint64_t s) { engine().seed(s); }

void Random::unseed() { engine().seed(std::random_device{}()); }

}  // namespace platform::core

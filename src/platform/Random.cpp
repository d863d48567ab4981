/*
 * Draws from one shared engine, so results depend on the seed and on the order of calls to both
 * Range functions.
 */
#include "platform/Random.h"

#include <random>

namespace eng::Random {

namespace {
std::mt19937& Engine() {
    static std::mt19937 engine(5489u);
    return engine;
}
std::optional<uint32_t> gForced;
} // namespace

void Seed(uint32_t seed) { Engine().seed(gForced.value_or(seed)); }

void ForceSeed(std::optional<uint32_t> seed) {
    gForced = seed;
    if (seed) Engine().seed(*seed);
}

int Range(int lowest, int highest) {
    if (highest <= lowest) return lowest;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(lowest, highest - 1)(Engine());
}

float Range(float lowest, float highest) {
    if (highest <= lowest) return lowest;
    // Closed range: draw over [0, 1] inclusive.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    return lowest + (highest - lowest) * (static_cast<float>(d(Engine())) / float(1u << 24));
}

} // namespace eng::Random

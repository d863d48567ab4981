#pragma once
// The shared random generator: seeded once at start-up.
#include <cstdint>
#include <optional>

namespace eng::Random {

// Seeds the generator. When a fixed seed was forced (headless runs with
// --seed), that seed is used instead, so runs repeat exactly.
void Seed(uint32_t seed);
void ForceSeed(std::optional<uint32_t> seed);

// Whole number in [lowest, highest); lowest when the range is empty.
int Range(int lowest, int highest);
// Real number in [lowest, highest].
float Range(float lowest, float highest);

} // namespace eng::Random

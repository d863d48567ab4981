/*
 * Collects reset callbacks and runs them in order of registration; they stay listed, so each later
 * ResetAll repeats them.
 */
#include "core/Singleton.h"

namespace SingletonRegistry {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

void Add(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetAll() {
    for (auto& reset : Resets()) reset();
}

} // namespace SingletonRegistry

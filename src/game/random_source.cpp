// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/random_source.h"

#include <chrono>

namespace parlino {

namespace {

// SplitMix64's finaliser: neighbouring inputs give unrelated outputs.
std::uint64_t Mix(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

void ClockRandom::Reseed() {
    if (fixed_) {
        // The seed and the number of the shuffle are mixed, so seed S and seed S + 1 deal
        // unrelated decks rather than the same decks one round apart.
        engine_.seed(Mix(Mix(seed_) ^ shuffles_++));
        return;
    }
    std::random_device entropy;
    const auto clock = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seq{static_cast<std::uint32_t>(clock), static_cast<std::uint32_t>(clock >> 32),
                      entropy(), entropy()};
    engine_.seed(seq);
}

// 53 random bits scaled into [0, 1): never 1.0, unlike some library helpers.
double ClockRandom::Next() {
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace parlino

/*
 * Seeds a 64-bit engine and turns its output into fractions; Reseed must run before Next for the
 * chosen seed to take effect.
 */
#include "game/random_source.h"

#include <chrono>

namespace parlino {

void ClockRandom::Reseed() {
    if (fixed_) {
        // Moving the seed on gives successive shuffles different seeds while the whole sequence
        // stays repeatable.
        engine_.seed(seed_++);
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

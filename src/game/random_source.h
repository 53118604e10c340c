// SPDX-License-Identifier: GPL-3.0-or-later
// The generator behind the shuffle: reals in [0, 1), re-seeded before every shuffle.
#pragma once

#include <cstdint>
#include <random>

namespace parlino {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void Reseed() = 0;
    virtual double Next() = 0;  // in [0, 1)
};

// Seeds from a high-resolution clock mixed with the operating system's entropy; with a fixed
// seed every shuffle sequence is reproducible, and different seeds give independent decks.
class ClockRandom : public RandomSource {
public:
    ClockRandom() = default;
    explicit ClockRandom(std::uint64_t fixedSeed) : fixed_(true), seed_(fixedSeed) {}
    void Reseed() override;
    double Next() override;

private:
    bool fixed_ = false;
    std::uint64_t seed_ = 0;
    std::uint64_t shuffles_ = 0;
    std::mt19937_64 engine_;
};

}  // namespace parlino

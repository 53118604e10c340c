// SPDX-License-Identifier: GPL-3.0-or-later
// The seeded generator behind the shuffle: the same seed gives the same shuffles, and seeds
// next to each other give decks unrelated to each other's, not the same decks a round apart.
#include "game/random_source.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace parlino {
namespace {

// The first draws after each of `shuffles` re-seeds.
std::vector<std::vector<double>> Shuffles(std::uint64_t seed, int shuffles) {
    ClockRandom r(seed);
    std::vector<std::vector<double>> out;
    for (int s = 0; s < shuffles; ++s) {
        r.Reseed();
        out.emplace_back();
        for (int i = 0; i < 8; ++i) out.back().push_back(r.Next());
    }
    return out;
}

TEST(SeededShuffle, TheSameSeedRepeatsAndNeighbouringSeedsShareNoDeck) {
    constexpr int kRounds = 12;
    EXPECT_EQ(Shuffles(5, kRounds), Shuffles(5, kRounds));
    std::set<std::vector<double>> decks;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        for (const auto& d : Shuffles(seed, kRounds)) decks.insert(d);
    }
    EXPECT_EQ(decks.size(), 20u * kRounds) << "every seed and round its own deck";
}

}  // namespace
}  // namespace parlino

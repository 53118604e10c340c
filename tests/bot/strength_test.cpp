// The strong level against the default level over seeded games (label "strength": long under
// the sanitizers, so left out of the quick runs).
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <vector>

#include "bot/local_match.h"
#include "bot/search.h"

namespace parlino::bot::testing {
namespace {

SearchBudget Worlds(int n) {
    SearchBudget b;
    b.minWorlds = b.maxWorlds = n;
    return b;
}

TEST(BotStrength, StrongBeatsDefaultInAClearMajorityOfGames) {
    constexpr int kGames = 16;
    std::vector<std::future<int>> games;
    for (int seed = 1; seed <= kGames; ++seed) {
        games.push_back(std::async(std::launch::async, [seed] {
            const bool strongServes = seed % 2 == 1;
            LocalMatch match(strongServes ? Level::Strong : Level::Default,
                             strongServes ? Level::Default : Level::Strong, seed);
            match.SetBudget(Worlds(32));
            match.Connect();
            const MatchResult r = match.Play(1);
            EXPECT_EQ(r.fault, "") << "seed " << seed;
            EXPECT_EQ(r.refusals + r.errors, 0) << "seed " << seed;
            return strongServes ? r.serverWins : r.clientWins;
        }));
    }
    int wins = 0;
    for (auto& g : games) wins += g.get();
    std::printf("strong level (32 worlds) against default: %d of %d games won\n", wins, kGames);
    // 14 of 16 when this was written: the bar leaves a margin of three games.
    EXPECT_GE(wins, 11);
}

}  // namespace
}  // namespace parlino::bot::testing

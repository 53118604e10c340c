// SPDX-License-Identifier: GPL-3.0-or-later
// How well the levels play, over many seeded games in memory: the default level beats the
// random one, and the strong level beats the default one in a clear majority of games.
// Statistical and slow under the sanitizers, so these run in the optimised build.
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <vector>

#include "bot/local_match.h"
#include "bot/search.h"

namespace parlino::bot {
namespace {

SearchBudget Worlds(int n) {
    SearchBudget b;
    b.minWorlds = b.maxWorlds = n;
    b.threads = 1;
    return b;
}

TEST(BotStrength, DefaultBeatsRandomInAtLeastNineGamesOfTen) {
    constexpr int kGames = 200;
    int wins = 0;
    for (int seed = 1; seed <= kGames; ++seed) {
        // The default level is the server in odd games and the client in even ones.
        const bool defaultServes = seed % 2 == 1;
        LocalMatch match(defaultServes ? Level::Default : Level::Random,
                         defaultServes ? Level::Random : Level::Default, seed);
        match.Connect();
        const MatchResult r = match.Play(1);
        ASSERT_EQ(r.fault, "") << "seed " << seed;
        ASSERT_EQ(r.refusals, 0) << "seed " << seed;
        ASSERT_EQ(r.errors, 0) << "seed " << seed;
        wins += defaultServes ? r.serverWins : r.clientWins;
    }
    std::printf("default level against random: %d of %d games won (%.1f %%)\n", wins, kGames,
                100.0 * wins / kGames);
    EXPECT_GE(wins, kGames * 9 / 10);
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
}  // namespace parlino::bot

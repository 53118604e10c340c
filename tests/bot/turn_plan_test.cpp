// SPDX-License-Identifier: GPL-3.0-or-later
// The strong level plans the rest of its turn after the draw in one search (none when the
// default level's turn goes out), then plays the planned moves while the hand is as planned,
// and searches again when it is not.
#include <gtest/gtest.h>

#include <algorithm>

#include "bot/search.h"
#include "bot/strategy.h"
#include "bot_position.h"

namespace parlino::bot::testing {
namespace {

TEST(BotTurnPlan, ATurnOfMeldsAndADiscardIsSearchedOnceAndOneThatGoesOutIsMadeAtOnce) {
    const struct {
        const char* name;
        Spot spot;
        bool goesOut;
    } cases[] = {
        {"a set, then a discard",
         {.hand = {"JS", "JC", "JH", "4C", "9D", "KS"},
          .melds = {{"2H", "3H", "4H", "5H", "6H", "7H", "8H"}},
          .stack = 25,
          .remote = 14,
          .drawn = true},
         false},
        // Against a big hand, where a round played on is cut early and guessed at, holding the
        // melds can look better than going out: the turn goes out all the same.
        {"a set and a run, then the last card",
         {.hand = {"5S", "5D", "5H", "8C", "9C", "TC", "2D"},
          .stack = 20,
          .remote = 25,
          .drawn = true},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Core core(Make(c.spot));
        ASSERT_TRUE(PlayerView::Of(core.game).Consistent());
        SearchBudget budget;
        budget.minWorlds = budget.maxWorlds = 32;
        Player player(Level::Strong, 3, budget);
        int searches = 0, moves = 0;
        const Integer round = core.game.State().GamesPlayed;
        auto inTurn = [&] {
            return core.game.State().MyTurn != 0 && core.game.State().GamesPlayed == round &&
                   !core.game.RoundSettled();
        };
        for (int n = 0; n < 20 && inTurn(); ++n) {
            const std::optional<Move> m = player.Choose(core.game);
            ASSERT_TRUE(m);
            const std::vector<Move> legal = LegalPlays(View::Of(core.game));
            ASSERT_NE(std::find(legal.begin(), legal.end(), *m), legal.end()) << Describe(*m);
            searches += player.LastSearch().worlds > 0;
            ++moves;
            Perform(core.game, *m);
        }
        EXPECT_GT(moves, 1);
        EXPECT_EQ(searches, c.goesOut ? 0 : 1);
        // This side deals: going out ends the round and the next one is dealt at once.
        EXPECT_EQ(core.game.State().GamesPlayed != round || core.game.RoundSettled(), c.goesOut);
    }
}

TEST(BotTurnPlan, APlannedMoveIsMadeOnlyInThePositionItWasPlannedFor) {
    const Spot drawn{.hand = {"JS", "JC", "JH", "4C", "9D"}, .stack = 25, .drawn = true};
    Spot toDraw = drawn;
    toDraw.drawn = false;
    Spot otherHand = drawn;
    otherHand.hand = {"JS", "JC", "JH", "4C", "8D"};
    const Move meld{Move::Kind::Meld, -1, Cs({"JS", "JC", "JH"})};
    const Move discard{Move::Kind::Discard, -1, Cs({"9D"})};
    auto handOf = [](const Spot& s) {
        CardSet h = 0;
        for (Integer c : Cs(s.hand)) h |= BitOf(c);
        return h;
    };
    const struct {
        const char* name;
        Spot position;
        bool played;
    } cases[] = {
        {"the hand as planned", drawn, true},
        {"another hand", otherHand, false},
        {"before the draw", toDraw, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PlannedMove> plan{{meld, handOf(drawn)}, {discard, 0}};
        Core core(Make(c.position));
        const std::optional<Move> next = NextPlanned(plan, PlayerView::Of(core.game));
        EXPECT_EQ(next.has_value(), c.played);
        if (c.played) {
            EXPECT_EQ(*next, meld);
            EXPECT_EQ(plan.size(), 1u);
        } else {
            EXPECT_TRUE(plan.empty()) << "the plan is dropped";
        }
    }
}

TEST(BotTurnPlan, TheMeldsTheDefaultLevelLaysAreNeverHeldBackInTheHand) {
    // A discard with the set still held may lead on a few deals; it is no candidate.
    const struct {
        const char* name;
        Spot spot;
    } cases[] = {
        {"a set of Jacks against a big hand",
         {.hand = {"JS", "JC", "JH", "4C", "9D", "KS"},
          .melds = {{"2H", "3H", "4H", "5H", "6H", "7H", "8H"}},
          .stack = 25,
          .remote = 14,
          .drawn = true}},
        {"a run of clubs against a small hand",
         {.hand = {"5C", "6C", "7C", "QD", "2S", "9H"}, .stack = 40, .remote = 6, .drawn = true}},
    };
    for (const auto& c : cases) {
        Core core(Make(c.spot));
        const PlayerView v = PlayerView::Of(core.game);
        ASSERT_TRUE(v.Consistent()) << c.name;
        SearchBudget budget;
        budget.minWorlds = budget.maxWorlds = 32;
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            const std::optional<Move> m = SearchMove(v, budget, seed);
            ASSERT_TRUE(m) << c.name;
            EXPECT_NE(m->kind, Move::Kind::Discard)
                << c.name << ", seed " << seed << ": " << Describe(*m);
        }
    }
}

TEST(BotTurnPlan, ATurnWithNothingElseToWeighIsMadeWithoutASearch) {
    // After the set only 4C can go (9D was just taken from the top of the up pile), and there
    // is no other meld: the one candidate left is the default level's turn, however many
    // deals the budget allows.
    Core core(
        Make({.hand = {"JS", "JC", "JH", "4C", "9D"}, .stack = 25, .remote = 22, .drawn = true}));
    core.game.MutableState().NoDiscardCard = C("9D");
    const PlayerView v = PlayerView::Of(core.game);
    ASSERT_TRUE(v.Consistent());
    SearchBudget budget;
    budget.minWorlds = budget.maxWorlds = 200;
    SearchStats stats;
    std::vector<PlannedMove> rest;
    const std::optional<Move> m = SearchMove(v, budget, 1, &stats, &rest);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (Move{Move::Kind::Meld, -1, Cs({"JS", "JC", "JH"})})) << Describe(*m);
    EXPECT_EQ(stats.candidates, 1);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest.front().move, (Move{Move::Kind::Discard, -1, Cs({"4C"})}));
}

}  // namespace
}  // namespace parlino::bot::testing

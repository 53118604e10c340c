// SPDX-License-Identifier: GPL-3.0-or-later
// Positions from recorded games in which the strong level once threw the round away: a hand
// that could go out or keep a finished meld, and a discard that feeds a known collector. The
// strong level, on several seeds, must play them as a strong player would.
#include <gtest/gtest.h>

#include <algorithm>

#include "bot/search.h"
#include "bot/strategy.h"
#include "bot_position.h"

namespace parlino::bot::testing {
namespace {

struct Recorded {
    const char* name;
    Spot spot;
    bool goesOut;                       // the turn ends the round with every card laid down
    std::vector<std::string> keep;      // cards that must go onto the table this turn
    std::vector<std::string> neverOut;  // cards that must not be the discard
};

void PrintTo(const Recorded& r, std::ostream* os) {
    *os << r.name;
}

// A table and an up pile that hold every card the positions name nowhere else.
const std::vector<std::vector<std::string>> kClubsSpadesKings = {
    {"AC", "2C", "3C", "4C", "5C", "6C", "7C"}, {"8S", "9S", "TS", "JS", "QS"}, {"KD", "KC", "KH"}};
const std::vector<std::string> kBigUpPile = {"KD", "8S", "KC", "9S", "TS", "KH", "JS", "QS"};

const Recorded kRecorded[] = {
    {"FiveSetAndSevenGoOut",
     {.hand = {"5S", "5D", "5H", "7H"},
      .up = kBigUpPile,
      .melds = {kClubsSpadesKings[0]},
      .stack = 21,
      .remote = 12,
      .drawn = true},
     true,
     {"5S", "5D", "5H"},
     {}},
    {"JackSetIsKept",
     {.hand = {"JS", "JC", "JH", "4C", "9D"},
      .melds = {{"2H", "3H", "4H", "5H", "6H", "7H", "8H"}, {"2D", "3D", "4D", "5D", "6D", "7D"}},
      .stack = 25,
      .remote = 9,
      .drawn = true},
     false,
     {"JS", "JC", "JH"},
     {"JC"}},
    {"DiamondRunGoesOut",
     {.hand = {"5D", "6D", "7D", "7H"},
      .up = kBigUpPile,
      .melds = {kClubsSpadesKings[0]},
      .stack = 23,
      .remote = 10,
      .drawn = true},
     true,
     {"5D", "6D", "7D"},
     {}},
    {"KingNotFedToACollector",
     {.hand = {"3S", "4D", "6H", "7D", "KD"},
      .up = {"2H", "8H", "TS", "4H", "9C", "AS", "3C", "TD", "5C", "JH"},
      .melds = {{"9S", "9D", "9H"}, {"6C", "7C", "8C"}},
      .stack = 19,
      .remote = 12,
      .drawn = true,
      .known = {"KH", "QD"}},
     false,
     {},
     {"KD"}},
    {"EightRunGoesOut",
     {.hand = {"8D", "8H", "9D", "TD"},
      .melds = {kClubsSpadesKings[0], kClubsSpadesKings[1]},
      .stack = 24,
      .remote = 12,
      .drawn = true},
     true,
     {"8D", "9D", "TD"},
     {}},
};

class BotRecordedPosition : public ::testing::TestWithParam<Recorded> {};

TEST_P(BotRecordedPosition, TheStrongLevelPlaysItOnEverySeed) {
    const Recorded& r = GetParam();
    for (std::uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Core core(Make(r.spot));
        ASSERT_TRUE(PlayerView::Of(core.game).Consistent()) << "every card in one place";
        SearchBudget budget;
        budget.minWorlds = budget.maxWorlds = 40;
        Player player(Level::Strong, seed, budget);
        const Integer round = core.game.State().GamesPlayed;
        std::vector<Integer> laid, discarded;
        for (int n = 0; n < 20 && core.game.State().MyTurn != 0 &&
                        core.game.State().GamesPlayed == round && !core.game.RoundSettled();
             ++n) {
            const std::optional<Move> m = player.Choose(core.game);
            ASSERT_TRUE(m);
            auto& into = m->kind == Move::Kind::Discard ? discarded : laid;
            into.insert(into.end(), m->cards.begin(), m->cards.end());
            Perform(core.game, *m);
        }
        // Going out ends the round, and this side, the dealer, deals the next one at once.
        const bool out = core.game.State().GamesPlayed != round || core.game.RoundSettled();
        EXPECT_TRUE(out || !r.goesOut) << "went out";
        for (Integer c : Cs(r.keep))
            EXPECT_NE(std::find(laid.begin(), laid.end(), c), laid.end()) << "laid " << int(c);
        for (Integer c : Cs(r.neverOut))
            EXPECT_EQ(std::find(discarded.begin(), discarded.end(), c), discarded.end())
                << "discarded " << int(c);
    }
}

INSTANTIATE_TEST_SUITE_P(BotSearch, BotRecordedPosition, ::testing::ValuesIn(kRecorded),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlino::bot::testing

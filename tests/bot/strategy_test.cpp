// SPDX-License-Identifier: GPL-3.0-or-later
// The default level's choices in small positions that show one habit each, and whole turns
// played through the core without a refusal; and the random level's spread over the legal
// moves.
#include "bot/strategy.h"

#include <gtest/gtest.h>

#include <map>

#include "bot_position.h"

namespace parlino::bot::testing {
namespace {

int Refusals(const Core& core) {
    int n = 0;
    for (const std::string& c : core.screen.calls) {
        n += c.rfind("MsgBox|", 0) == 0 && c.find("|Ok|") != std::string::npos;
    }
    return n;
}

// Plays the side's turn to its end (a round that ends is dealt again at once, this side being
// the server); returns the moves made.
std::vector<Move> PlayTurn(Core& core) {
    Player player(Level::Default, 1);
    std::vector<Move> made;
    const Integer round = core.game.State().GamesPlayed;
    for (int n = 0;
         n < 50 && core.game.State().MyTurn != 0 && core.game.State().GamesPlayed == round; ++n) {
        const std::optional<Move> m = player.Choose(core.game);
        if (!m) break;
        made.push_back(*m);
        Perform(core.game, *m);
    }
    return made;
}

struct DrawCase {
    const char* name;
    Spot spot;
    Move expected;
    bool same = true;  // false: anything but `expected`
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<std::string> kLoose = {"2S", "9C", "JD", "KS", "4C"};

std::vector<std::string> With(std::vector<std::string> cards) {
    cards.insert(cards.end(), kLoose.begin(), kLoose.end());
    return cards;
}

const DrawCase kDraws[] = {
    {"TopCardThatMakesASet",
     {.hand = With({"7S", "7D"}), .up = {"3D", "7H"}},
     {Move::Kind::TakeUp, 1, {}}},
    {"CardBelowTheTopThatMakesARun",
     {.hand = With({"6H", "7H"}), .up = {"5H", "KD", "3S"}},
     {Move::Kind::TakeUp, 0, {}}},
    {"UpPileOfNoUse", {.hand = With({"6H", "7H"}), .up = {"8S"}}, {Move::Kind::DrawStack, -1, {}}},
    {"IssueFourKingThatFitsNoMeld",
     {.hand = {"QH", "5S", "9D"}, .up = {"KH", "9C"}, .melds = {{"AH", "2H", "3H"}}},
     {Move::Kind::TakeUp, 0, {}},
     false},
    {"IssueFourTwoThatFitsNoMeld",
     {.hand = {"3H", "9D", "5S"}, .up = {"2H", "9C"}, .melds = {{"QH", "KH", "AH"}}},
     {Move::Kind::TakeUp, 0, {}},
     false},
};

class DefaultDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DefaultDraw, ChoosesTheDraw) {
    const DrawCase& c = GetParam();
    const Position p = Make(c.spot);
    const std::optional<Move> m = ChooseDraw(ViewOf(p));
    ASSERT_TRUE(m.has_value());
    if (c.same) {
        EXPECT_EQ(Describe(*m), Describe(c.expected));
    } else {
        EXPECT_NE(Describe(*m), Describe(c.expected));
    }
    // And the whole turn goes through without a refusal.
    Core core(p);
    PlayTurn(core);
    EXPECT_EQ(Refusals(core), 0) << ::testing::PrintToString(core.screen.boxes);
    EXPECT_TRUE(core.game.State().MyTurn == 0 || core.game.State().GamesPlayed != 1);
}

INSTANTIATE_TEST_SUITE_P(BotStrategy, DefaultDraw, ::testing::ValuesIn(kDraws),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BotStrategy, RemembersTheUpPileCardsItTookUntilTheRoundEnds) {
    // The run's makings: the take from below the top brings 5H and the two above it.
    Core core(Make({.hand = With({"6H", "7H"}), .up = {"5H", "KD", "3S"}}));
    Player player(Level::Default, 1);
    const std::optional<Move> take = player.Choose(core.game);
    ASSERT_TRUE(take.has_value());
    ASSERT_EQ(take->kind, Move::Kind::TakeUp);
    Perform(core.game, *take);
    EXPECT_EQ(player.Observe(core.game).weTook, BitOf(C("5H")) | BitOf(C("KD")) | BitOf(C("3S")));
    // The next round starts with nothing taken.
    core.game.MutableState().GamesPlayed = 2;
    EXPECT_EQ(player.Observe(core.game).weTook, CardSet{0});
}

TEST(BotStrategy, LaysEverythingDownAndGoesOutWithTheLastCard) {
    Core core(Make({.hand = {"5H", "6H", "7H", "8S", "8D", "8C", "2S", "TC"},
                    .up = {"3D"},
                    .melds = {{"JC", "QC", "KC"}},
                    .drawn = true}));
    PlayTurn(core);
    EXPECT_EQ(Refusals(core), 0);
    // The discard of the last card ends the round, and the server deals the next one.
    ASSERT_EQ(core.screen.results.size(), 1u);
    EXPECT_EQ(core.screen.results.front(), "You won that round");
    EXPECT_EQ(core.link.sent.size(), 5u) << "two melds, a lay-off, the discard and the next deal";
}

TEST(BotStrategy, LaysOffALastCardThatFitsRatherThanOfferIt) {
    Core core(Make({.hand = {"8H"}, .up = {"3D"}, .melds = {{"5H", "6H", "7H"}}, .drawn = true}));
    const std::vector<Move> made = PlayTurn(core);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Describe(made[0]), "lay off 8H on column 0");
    EXPECT_EQ(Refusals(core), 0);
    EXPECT_NE(core.game.State().LocalFloating, 0);
}

TEST(BotStrategy, LaysTheCardTakenFromBelowTheTopFirst) {
    Position p =
        Make({.hand = {"5H", "6H", "7H", "9S", "9D", "9C", "KD"}, .up = {"3D"}, .drawn = true});
    p.st.MustMeldCard = C("5H");
    const std::optional<Move> m = ChoosePlay(ViewOf(p));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->kind, Move::Kind::Meld);
    EXPECT_NE(std::find(m->cards.begin(), m->cards.end(), C("5H")), m->cards.end());
}

TEST(BotStrategy, KeepsPairsAndNearRunsAndDiscardsTheCostlyLoneCard) {
    const Position p =
        Make({.hand = {"KS", "KD", "5H", "6H", "JC", "9D", "2S"}, .up = {"3D"}, .drawn = true});
    const std::optional<Move> m = ChoosePlay(ViewOf(p));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(Describe(*m), "discard JC");
}

TEST(BotStrategy, WithOnlyTheCardTakenFromTheTopLeftItDiscardsIt) {
    // Floating with an empty stack: the top card of the up pile is the only draw, and then the
    // only card.
    Position p = Make({.up = {"4D", "KS"}, .melds = {{"5H", "6H", "7H"}}, .stack = 0});
    p.st.LocalFloating = kTrue;
    Core core(p);
    const std::vector<Move> made = PlayTurn(core);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Describe(made[1]), "discard KS");
    EXPECT_EQ(Refusals(core), 0);
    EXPECT_EQ(core.screen.results.size(), 1u) << "the round ends with that discard";
}

TEST(BotStrategy, RandomLevelPicksEveryLegalMoveAndNothingElse) {
    const Position p = Make({.hand = {"5H", "6H", "7H", "KD"}, .up = {"3D"}, .drawn = true});
    Core core(p);
    const std::vector<Move> legal = LegalPlays(View::Of(core.game));
    ASSERT_EQ(legal.size(), 5u);  // the meld and four discards
    Player player(Level::Random, 42);
    std::map<std::string, int> seen;
    for (int n = 0; n < 1000; ++n) seen[Describe(*player.Choose(core.game))]++;
    EXPECT_EQ(seen.size(), legal.size());
    for (const Move& m : legal) EXPECT_GT(seen[Describe(m)], 120) << Describe(m);
}

}  // namespace
}  // namespace parlino::bot::testing

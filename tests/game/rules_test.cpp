// SPDX-License-Identifier: GPL-3.0-or-later
// The rules module on its own: the questions a move asks, for the cases that decide them, and
// the moves applied for either side.
#include "game/rules.h"

#include <gtest/gtest.h>

#include "support/table_builder.h"

namespace parlino::testing {
namespace {

// Checks the rules functions directly on a TableState or a MeldTable, without a Game, screen or
// link. Discarding and laying down are table driven: a case holds the facts and the expected
// refusal, and its name becomes the test name, so it must be unique and contain only characters
// that gtest accepts. The Moves tests run once for either side and work out what to expect from
// the side. The last test follows one meld table as columns are added and filled, so its steps
// depend on their order.
struct DiscardCase {
    const char* name;
    rules::DiscardFacts facts;
    bool meldable;
    rules::DiscardRefusal expected;
};

// A failing case is named in the output by its name.
void PrintTo(const DiscardCase& c, std::ostream* os) {
    *os << c.name;
}

class Discard : public ::testing::TestWithParam<DiscardCase> {};

TEST_P(Discard, Rule) {
    const DiscardCase& c = GetParam();
    int asked = 0;
    // The rule gets the meld question as a callback, so the test can count how often it is asked.
    const auto refusal = rules::DiscardRule(Code("9H"), c.facts, [&] {
        ++asked;
        return c.meldable;
    });
    EXPECT_EQ(refusal, c.expected);
    // At most, not exactly, once for a last card: the rule may reach its answer from the other
    // facts. With more cards in hand it must not ask at all.
    EXPECT_LE(asked, c.facts.handCount == 1 ? 1 : 0) << "the meld test is for the last card";
}

// The card that the Rule test discards. A case with it as the second fact says that this very card
// was just taken from the up pile.
const Integer k9H = Code("9H");

// The facts are, in order, the card that must be melded, the card taken from the top (0 for none
// in both) and the hand count. AnyCard is meldable and still allowed, because three cards are in
// hand; the same answer with one card is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Discard,
    ::testing::Values(
        DiscardCase{"AnyCard", {0, 0, 3}, true, rules::DiscardRefusal::None},
        DiscardCase{"WhileACardMustBeMelded",
                    {Code("2S"), 0, 3},
                    false,
                    rules::DiscardRefusal::MustMeldFirst},
        DiscardCase{"TheCardJustTakenFromTheTop",
                    {0, k9H, 3},
                    false,
                    rules::DiscardRefusal::TakenFromTheTop},
        DiscardCase{
            "TheCardJustTakenAsTheLastCard", {0, k9H, 1}, false, rules::DiscardRefusal::None},
        DiscardCase{"AMeldableLastCard", {0, 0, 1}, true, rules::DiscardRefusal::MeldableLastCard},
        DiscardCase{"AnUnmeldableLastCard", {0, 0, 1}, false, rules::DiscardRefusal::None}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayDownCase {
    const char* name;
    const char* hand;
    const char* column;  // empty: a new meld
    rules::LayDownRefusal expected;
    const char* meld;  // the whole meld, in meld order, when allowed
    // The default lets a case that binds no card leave this field out.
    const char* mustMeld = "";
};

void PrintTo(const LayDownCase& c, std::ostream* os) {
    *os << c.name;
}

class LayDown : public ::testing::TestWithParam<LayDownCase> {};

TEST_P(LayDown, Rule) {
    const LayDownCase& c = GetParam();
    const std::vector<Integer> column = Codes(c.column);
    const std::vector<Integer> must = Codes(c.mustMeld);
    MeldCards meld;
    // An empty mustMeld string gives no codes and is passed as 0, meaning that no card is owed.
    // The flag tells a new meld from laying off onto the column.
    EXPECT_EQ(rules::MayLayDown(Codes(c.hand), must.empty() ? 0 : must[0], !column.empty(),
                                MeldCards(column.begin(), column.end()), &meld),
              c.expected);
    // The meld is compared only when the move is allowed; after a refusal the test expects nothing
    // of its content.
    if (c.expected == rules::LayDownRefusal::None) {
        EXPECT_EQ(Names(meld), c.meld);
    }
}

// The Ace has the lowest code of its suit, so AS after KS shows that the meld is put in run order
// and not in code order.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayDown,
    ::testing::Values(
        LayDownCase{"ARun", "7S 5S 6S", "", rules::LayDownRefusal::None, "5S 6S 7S"},
        LayDownCase{"TwoCardsAreNoMeld", "5S 6S", "", rules::LayDownRefusal::TooFewCards, ""},
        LayDownCase{"OneCardLaysOff", "8S", "5S 6S 7S", rules::LayDownRefusal::None, "5S 6S 7S 8S"},
        LayDownCase{"AnAceAboveTheKing", "AS", "JS QS KS", rules::LayDownRefusal::None,
                    "JS QS KS AS"},
        LayDownCase{"ACardOfAnotherValueOnASet", "TS", "9H 9D 9C 9S",
                    rules::LayDownRefusal::NotAMeld, ""},
        LayDownCase{"WithoutTheCardThatMustGo", "5S 6S 7S", "",
                    rules::LayDownRefusal::MustMeldLeftOut, "", "KD"},
        LayDownCase{"WithTheCardThatMustGo", "5S 6S 7S", "", rules::LayDownRefusal::None,
                    "5S 6S 7S", "7S"}),
    [](const auto& info) { return std::string(info.param.name); });

class Moves : public ::testing::TestWithParam<parlino::Side> {};

TEST_P(Moves, TakeFromBelowMovesTheCardsAboveAndMarksWhatIsKnown) {
    const parlino::Side side = GetParam();
    TableState st;
    Put(rules::Hand(st, side), rules::HandCount(st, side), "5S 6S");
    Put(st.UpPile, st.UpPileCount, "7S KD 2C");
    // Position 0 is the bottom of the pile, so the whole pile is taken. The cards come off from
    // the top, hence 2C KD 7S, and 7S, the card asked for, is the one that must be melded.
    EXPECT_EQ(Names(rules::ApplyTake(st, side, 0)), "2C KD 7S");
    EXPECT_EQ(Names(Contents(rules::Hand(st, side), rules::HandCount(st, side))), "5S 6S 2C KD 7S");
    EXPECT_EQ(st.UpPileCount, 0);
    EXPECT_EQ(st.HasDrawn, 1);
    const bool local = side == parlino::Side::Local;
    EXPECT_EQ(st.MustMeld(side), Code("7S")) << "the taker's seat must meld it";
    EXPECT_EQ(st.MustMeld(Other(side)), 0) << "the other seat is not bound";
    // KnownCards holds what the local player saw the opponent take, so a local take adds nothing
    // to it.
    EXPECT_EQ(Names(Contents(st.KnownCards, st.KnownCount)), local ? "" : "2C KD 7S");
}

TEST_P(Moves, DiscardPassesTheTurnAndEndsFloating) {
    const parlino::Side side = GetParam();
    TableState st;
    Put(rules::Hand(st, side), rules::HandCount(st, side), "5S 6S");
    (side == parlino::Side::Local ? st.LocalFloating : st.RemoteFloating) = kTrue;
    st.MyTurn = side == parlino::Side::Local ? kTrue : kFalse;
    st.HasDrawn = 1;
    rules::ApplyDiscard(st, side, 1);
    EXPECT_EQ(Names(Contents(st.UpPile, st.UpPileCount)), "6S");
    EXPECT_EQ(rules::HandCount(st, side), 1);
    EXPECT_EQ(st.MyTurn, side == parlino::Side::Local ? kFalse : kTrue);
    EXPECT_EQ(st.HasDrawn, 0);
    // Or-ing the flags checks both seats at once.
    EXPECT_EQ(st.LocalFloating | st.RemoteFloating, kFalse);
}

TEST_P(Moves, LaidCardsScoreForTheMoverOnce) {
    const parlino::Side side = GetParam();
    TableState st;
    const std::vector<Integer> meld = Codes("AS 2S 3S");
    // Positive points belong to the local player, so for either mover 3S has already scored for
    // the local side.
    st.MeldPoints[Code("3S")] = 5;  // already on the table
    std::vector<Integer> laid;
    EXPECT_EQ(rules::ScoreLaid(st, side, MeldCards(meld.begin(), meld.end()), &laid), 10)
        << "the Two makes the Ace low";
    EXPECT_EQ(Names(laid), "AS 2S");
    // The Ace and the Two add 5 each. The local mover has them on top of the earlier 5, making 15;
    // the remote mover has only the new 10, because 3S keeps its owner.
    EXPECT_EQ(rules::MeldedPoints(st, side), side == parlino::Side::Local ? 15 : 10);
}

INSTANTIATE_TEST_SUITE_P(EitherSide, Moves,
                         ::testing::Values(parlino::Side::Local, parlino::Side::Remote),
                         [](const auto& info) {
                             return info.param == parlino::Side::Local ? "Local" : "Remote";
                         });

TEST(MeldTableRules, ColumnsGrowOneAtATimeAndALongMeldChangesNothing) {
    MeldTable t;
    EXPECT_EQ(rules::NextMeldColumn(t), 0);
    EXPECT_EQ(rules::AddMeldColumn(t, parlino::Side::Local), 0);
    EXPECT_EQ(rules::AddMeldColumn(t, parlino::Side::Remote), 1);
    EXPECT_EQ(t.ImageCount(), 2 * kMeldRows);
    EXPECT_EQ(t.Owner(1), parlino::Side::Remote);
    const std::vector<Integer> run = Codes("AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS KS AH");
    // Compared after the throw, to show that a refused meld leaves none of its cards behind in the
    // column.
    const MeldTable before = t;
    EXPECT_THROW(rules::PlaceMeld(t, 0, MeldCards(run.begin(), run.end())), RuntimeError);
    EXPECT_EQ(t.Tags, before.Tags);
    // Only columns 0 and 1 have been added, so 2 is out of range even for a short meld.
    EXPECT_THROW(rules::PlaceMeld(t, 2, MeldCards{1, 2, 3}), RuntimeError);
    EXPECT_TRUE(rules::PlaceMeld(t, 1, MeldCards{1, 2, 3}));
    EXPECT_EQ(Names(ColumnCards(t, 1)), "AS 2S 3S");
}

}  // namespace
}  // namespace parlino::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// Could a card be laid on the table? The pattern test with its up-pile carry and one pass per
// meld column, and the stricter search that a take from below the top needs.
#include <gtest/gtest.h>

#include <vector>

#include "game/melds.h"
#include "support/table_builder.h"

namespace parlino {
namespace {

using testing::Code;

// A position: the up pile bottom first, the hand, and the meld columns in the order laid.
struct Position {
    const char* name;
    const char* upPile;
    const char* hand;
    std::vector<const char*> columns;
    const char* card;
};

void Build(const Position& p, TableState& st, MeldTable& table) {
    testing::Put(st.UpPile, st.UpPileCount, p.upPile);
    testing::Put(st.LocalHand, st.LocalCount, p.hand);
    table = MeldTable{};
    for (const char* column : p.columns) testing::AddColumn(table, column);
}

struct CheckCase {
    Position position;
    bool meldable;
};

// A failing case is named in the output by its name.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.position.name;
}

const CheckCase kChecks[] = {
    // Sets and runs out of the hand and the card.
    {{"SetOfThree", "7H", "7S 7D 2C", {}, "7H"}, true},
    {{"OnlyTwoOfAValue", "7H", "7S 2C", {}, "7H"}, false},
    {{"KingWithAceAndTwo", "", "KH AH 2H", {}, "KH"}, false},
    {{"KingWithQueenAndAce", "", "KH QH AH", {}, "KH"}, true},
    {{"AceWithKingAndTwo", "", "AH KH 2H", {}, "AH"}, false},
    {{"AceWithTwoAndThree", "", "AH 2H 3H", {}, "AH"}, true},
    {{"AceWithQueenAndKing", "", "AH QH KH", {}, "AH"}, true},
    {{"TwoWithAceAndKing", "", "2H AH KH", {}, "2H"}, false},
    {{"RunNeedsOneSuit", "", "8H 6S 7S", {}, "8H"}, false},
    // The cards above the card on the up pile come along; those below it do not.
    {{"CarriedCardsMakeARun", "3C 9D 4C 5C", "2S 8S KH", {}, "3C"}, true},
    {{"CarriedCardsOfNoUse", "3C 9D 4C 5C", "2S 8S KH", {}, "9D"}, false},
    {{"CardsBelowStayBehind", "3C 9D 4C 5C", "2S 8S KH", {}, "4C"}, false},
    {{"CarriedCardsMakeASet", "7H 7S 7D", "2C", {}, "7H"}, true},
    // Melds on the table.
    {{"EightAboveTableRun", "", "8H 2C", {"5H 6H 7H"}, "8H"}, true},
    {{"FourBelowTableRun", "", "4H 2C", {"5H 6H 7H"}, "4H"}, true},
    {{"NineNotTouchingTableRun", "", "9H 2C", {"5H 6H 7H"}, "9H"}, false},
    {{"AceAfterTableKing", "", "AS", {"JS QS KS"}, "AS"}, true},
    {{"JackBeforeTableQueenKingAce", "", "JH", {"QH KH AH"}, "JH"}, true},
    {{"FourthOfTableSet", "", "7H KS", {"7S 7D 7C"}, "7H"}, true},
    // The last pass tests the hand alone.
    {{"HandRunBesideTableSet", "6D", "4D 5D 2S", {"9S 9D 9C"}, "6D"}, true},
    // A set column only counts towards a set, a run column only towards a run.
    {{"SetColumnGivesNoRun", "4H", "6H 2C", {"5S 5D 5H"}, "4H"}, false},
    {{"RunColumnGivesNoSet", "7C", "7S 2C", {"7H 8H 9H"}, "7C"}, false},
    {{"FitFoundInALaterColumn", "", "8H", {"9S 9D 9C", "JC QC KC", "5H 6H 7H"}, "8H"}, true},
    {{"CrowdedTableNoFit", "", "3D 2S", {"9S 9D 9C", "5H 6H 7H", "JC QC KC"}, "3D"}, false},
};

class CheckMeldCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckMeldCases, Pattern) {
    const CheckCase& c = GetParam();
    TableState st;
    MeldTable table;
    Build(c.position, st, table);
    EXPECT_EQ(CheckMeld(st, table, Code(c.position.card)), c.meldable);
}

INSTANTIATE_TEST_SUITE_P(Positions, CheckMeldCases, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.position.name); });

// Takes from below the top of the up pile. The pattern test can say yes where no meld can
// actually be made; the take is allowed only when a real meld or lay-off exists.
struct TakeCase {
    Position position;
    bool meldable;  // the pattern test
    bool layDown;   // a real meld or lay-off with the card
};

void PrintTo(const TakeCase& c, std::ostream* os) {
    *os << c.position.name;
}

const TakeCase kTakes[] = {
    // King of Hearts between the Queen in hand and the table's Ace: laid off it would give
    // Two, Three, King, Ace.
    {{"KingBetweenHandQueenAndTableAce", "8C KH 9D", "QH 5S", {"AH 2H 3H"}, "KH"}, true, false},
    // Two of Hearts between the table's Ace and the Three in hand, with no Four coming along.
    {{"TwoBetweenTableAceAndHandThree", "8C 2H 9D", "3H 5S", {"QH KH AH"}, "2H"}, true, false},
    {{"TwoWithTheFourComingAlong", "8C 2H 4H", "3H 5S", {"QH KH AH"}, "2H"}, true, true},
    {{"LayOffWithAHandCard", "8C 5H 9D", "4H 9S", {"AH 2H 3H"}, "5H"}, true, true},
    {{"LayOffAlone", "8C 2H 9D", "9S", {"3H 4H 5H"}, "2H"}, true, true},
    {{"LayOffWithACarriedCard", "9H 8H 3D", "2C", {"5H 6H 7H"}, "9H"}, true, true},
    {{"AceHighLayOff", "AS 9D", "2C", {"JS QS KS"}, "AS"}, true, true},
    {{"FourthOfASet", "8C 7H 9D", "9S", {"7S 7D 7C"}, "7H"}, true, true},
    {{"NewSetFromTheHand", "8H 5D", "8S 8D 2C", {"JC QC KC"}, "8H"}, true, true},
    {{"NewRunFromTheCarry", "3C 9D 4C 5C", "2S 8S KH", {}, "3C"}, true, true},
    {{"NothingFits", "3C 9D 4C 5C", "2S 8S KH", {}, "9D"}, false, false},
};

class TakeCases : public ::testing::TestWithParam<TakeCase> {};

TEST_P(TakeCases, PatternAndRealMeld) {
    const TakeCase& c = GetParam();
    TableState st;
    MeldTable table;
    Build(c.position, st, table);
    const Integer card = Code(c.position.card);
    EXPECT_EQ(CheckMeld(st, table, card), c.meldable);
    EXPECT_EQ(CanLayDownAfterTake(st, table, card), c.layDown);
}

INSTANTIATE_TEST_SUITE_P(Positions, TakeCases, ::testing::ValuesIn(kTakes),
                         [](const auto& info) { return std::string(info.param.position.name); });

}  // namespace
}  // namespace parlino

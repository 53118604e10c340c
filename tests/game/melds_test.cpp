// SPDX-License-Identifier: GPL-3.0-or-later
// Meld order and meld validity: ValidMeld judges a run only in the order SortMeld gives it.
#include "game/melds.h"

#include <gtest/gtest.h>

#include "support/table_builder.h"

namespace parlino {
namespace {

using testing::Codes;
using testing::Names;

// The cards are given in a scrambled or plain order, followed by the order SortMeld must give them
// and the verdict on that order.
struct MeldCase {
    const char* name;
    const char* cards;
    const char* sorted;
    bool valid;
};

// A failing case is named in the output by its name.
void PrintTo(const MeldCase& c, std::ostream* os) {
    *os << c.name;
}

// The Ace's place depends on the King: AC 2C 3C has it first, while QH KH AH has it last. With
// both a Two and a King, as in 2S KS AS, it still goes last, and the gap between Two and King
// makes the run invalid.
const MeldCase kMelds[] = {
    {"AceHighAfterKing", "KH AH QH", "QH KH AH", true},
    {"AceLowBeforeTwo", "3C AC 2C", "AC 2C 3C", true},
    {"NoWrapPastTheAce", "2S 3S KS AS", "2S 3S KS AS", false},
    {"KingAceTwo", "AS 2S KS", "2S KS AS", false},
    {"JackToAce", "AD JD KD QD", "JD QD KD AD", true},
    {"AceInTheMiddleOfALongRun", "QH 3H AH KH 2H", "2H 3H QH KH AH", false},
    {"SetInSuitOrder", "7H 7S 7C", "7S 7C 7H", true},
    {"SetOfFour", "7H 7D 7S 7C", "7S 7D 7C 7H", true},
    {"SetOfAces", "AH AC AD", "AD AC AH", true},
    {"SetWithAnAceAndAKing", "KS AD KD", "AD KD KS", false},
    {"GapInARun", "5D 8D 6D", "5D 6D 8D", false},
    {"MixedSuitsNotOneValue", "6C 7D 5D", "5D 7D 6C", false},
    {"TwoOfAValueMixed", "7S 8S 7D", "7S 8S 7D", false},
    {"ThirteenCardRun", "9H 4H KH AH 2H 7H TH 3H QH 6H 5H JH 8H",
     "2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH AH", true},
    {"TwelveAceLow", "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS", "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS",
     true},
    // No lower limit here: the callers require three cards for a new meld.
    {"OneCard", "QC", "QC", true},
    {"TwoOfAValue", "4H 4S", "4S 4H", true},
};

class Melds : public ::testing::TestWithParam<MeldCase> {};

TEST_P(Melds, SortThenJudge) {
    const MeldCase& c = GetParam();
    MeldCards cards = Codes(c.cards);
    SortMeld(cards);
    // A wrong order does not stop the test, so the verdict is reported too.
    EXPECT_EQ(Names(cards), c.sorted);
    EXPECT_EQ(ValidMeld(cards), c.valid);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Examples, Melds, ::testing::ValuesIn(kMelds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValidMeld, JudgesTheOrderItIsGiven) {
    struct Case {
        const char* cards;
        bool valid;
    };
    // A run fails as soon as it is out of order, even when sorting would make it valid. A set
    // passes in whatever order it stands, as 7C 7H 7S shows, because its values are equal.
    const Case cases[] = {
        {"AC 2C 3C", true},  {"3C AC 2C", false}, {"QH KH AH", true},
        {"AH QH KH", false}, {"KH AH QH", false}, {"7C 7H 7S", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidMeld(Codes(c.cards)), c.valid) << c.cards;
}

}  // namespace
}  // namespace parlino

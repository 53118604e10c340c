// SPDX-License-Identifier: GPL-3.0-or-later
// Card codes: suit and value, the two names, the two-digit wire form and the point values.
#include "game/cards.h"

#include <gtest/gtest.h>

#include <set>

#include "support/table_builder.h"

namespace parlino {
namespace {

using testing::Code;

// Each code is (suit - 1) * 13 + value with the suits in the order Spades, Diamonds, Clubs,
// Hearts, so 22 is 1 * 13 + 9, the Nine of Diamonds. A ten is written T, which keeps every short
// name here at two characters.
TEST(CardNames, NamedCodes) {
    struct Case {
        Integer code;
        const char* longName;
        const char* shortName;
    };
    const Case cases[] = {
        {1, "Ace of Spades", "AS"},      {2, "Two of Spades", "2S"},
        {10, "Ten of Spades", "TS"},     {12, "Queen of Spades", "QS"},
        {13, "King of Spades", "KS"},    {14, "Ace of Diamonds", "AD"},
        {20, "Seven of Diamonds", "7D"}, {22, "Nine of Diamonds", "9D"},
        {26, "King of Diamonds", "KD"},  {27, "Ace of Clubs", "AC"},
        {36, "Ten of Clubs", "TC"},      {38, "Queen of Clubs", "QC"},
        {40, "Ace of Hearts", "AH"},     {47, "Eight of Hearts", "8H"},
        {49, "Ten of Hearts", "TH"},     {50, "Jack of Hearts", "JH"},
        {52, "King of Hearts", "KH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetCardName(c.code, true), c.longName);
        EXPECT_EQ(GetCardName(c.code, false), c.shortName);
    }
}

// 0 and 53 lie just outside the deck on either side; -32768 and 32767 are the ends of the signed
// 16-bit range. Both name forms must answer the same way for a code that is no card.
TEST(CardNames, NoCardIsQuestionMarks) {
    for (Integer code : {0, 53, -1, -32768, 32767}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(GetCardName(code, true), "??");
        EXPECT_EQ(GetCardName(code, false), "??");
    }
}

// Over the whole deck: the code is (suit - 1) * 13 + value, the short name is two characters
// ending in the suit letter, and no two cards share a name.
TEST(CardNames, WholeDeckIsConsistent) {
    // Indexed by suit - 1, so the order here must match the suit numbers.
    const char* const suitNames[] = {"Spades", "Diamonds", "Clubs", "Hearts"};
    std::set<std::string> longNames, shortNames;
    for (Integer code = 1; code <= 52; ++code) {
        SCOPED_TRACE(code);
        const Integer suit = GetCardSuit(code);
        const Integer value = GetCardValue(code);
        // These range checks are ASSERTs because suit - 1 indexes two arrays below; going on with
        // a bad suit would read outside them.
        ASSERT_GE(suit, 1);
        ASSERT_LE(suit, 4);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 13);
        EXPECT_EQ((suit - 1) * 13 + value, code);
        const std::string shortName = GetCardName(code, false);
        // Stops the test before shortName[1] is read from a name that is too short.
        ASSERT_EQ(shortName.size(), 2u);
        EXPECT_EQ(shortName[1], testing::kSuitLetters[static_cast<std::size_t>(suit - 1)]);
        // The round trip: the helper must turn the short name back into the code it came from.
        EXPECT_EQ(Code(shortName), code);
        const std::string longName = GetCardName(code, true);
        const std::string ending = std::string(" of ") + suitNames[suit - 1];
        EXPECT_TRUE(longName.ends_with(ending)) << longName;
        longNames.insert(longName);
        shortNames.insert(shortName);
    }
    // A set drops duplicates, so two cards sharing a name would leave fewer than 52 entries.
    EXPECT_EQ(longNames.size(), 52u);
    EXPECT_EQ(shortNames.size(), 52u);
}

TEST(CardCodes, SuitAndValueAtTheEdges) {
    struct Case {
        Integer code, suit, value;
    };
    // The King ends a suit and the Ace begins the next; code 0 has suit 0 and value 13.
    const Case cases[] = {{0, 0, 13}, {1, 1, 1},   {13, 1, 13}, {14, 2, 1}, {26, 2, 13},
                          {27, 3, 1}, {39, 3, 13}, {40, 4, 1},  {47, 4, 8}, {52, 4, 13}};
    // Code 0 still fits the deck's formula: (0 - 1) * 13 + 13 = 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetCardSuit(c.code), c.suit);
        EXPECT_EQ(GetCardValue(c.code), c.value);
    }
}

// Padding goes by the length of the text, not the size of the number: -3 already has two
// characters and gets no zero, and 123 is not cut.
TEST(CardCodes, NformatPadsOnlyOneCharacter) {
    struct Case {
        long number;
        const char* text;
    };
    const Case cases[] = {{0, "00"},  {1, "01"},  {7, "07"},  {9, "09"},    {10, "10"},
                          {12, "12"}, {52, "52"}, {-3, "-3"}, {123, "123"}, {-10, "-10"}};
    for (const Case& c : cases) EXPECT_EQ(nformat(c.number), c.text) << c.number;
}

TEST(CardPoints, ByValue) {
    for (Integer code = 1; code <= 52; ++code) {
        SCOPED_TRACE(code);
        // Worked out here without GetCardValue, so an error there cannot hide in the expected
        // points: code 13 gives 12 % 13 + 1 = 13, code 14 gives 13 % 13 + 1 = 1.
        const int v = (code - 1) % 13 + 1;
        // Ace 15, Ten to King 10, Two to Nine 5.
        const Integer laid = v == 1 ? 15 : v >= 10 ? 10 : 5;
        EXPECT_EQ(MeldValue(code, false), laid);
        EXPECT_EQ(HandValue(code), laid);
        // Only the Ace changes when the meld holds a Two.
        EXPECT_EQ(MeldValue(code, true), v == 1 ? 5 : laid);
    }
}

}  // namespace
}  // namespace parlino

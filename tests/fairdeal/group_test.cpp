// SPDX-License-Identifier: GPL-3.0-or-later
// The card points and the masks: distinct cards, masks that commute and come off.
#include "fairdeal/group.h"

#include <gtest/gtest.h>

#include <set>

namespace parlino::fairdeal {
namespace {

// Checks the arithmetic that the fair deal rests on: cards as group points, scalars as masks over
// them, and the hex text of both. Each card point must lead back to its own number, masks must
// come off whatever order they went on in, and the parsers must refuse text that is not a
// canonical value.
TEST(FairDealGroup, TheCardsAreFiftyTwoDistinctPointsThatNameThemselves) {
    std::set<Point> points;
    for (int card = 0; card < kDeckSize; ++card) {
        points.insert(CardPoint(card));
        EXPECT_EQ(CardOf(CardPoint(card)), card);
        EXPECT_EQ(PointFromHex(Hex(CardPoint(card).data(), kPointSize)), CardPoint(card));
    }
    EXPECT_EQ(points.size(), 52u);
    EXPECT_THROW(CardPoint(52), std::out_of_range);
    EXPECT_THROW(CardPoint(-1), std::out_of_range);
}

TEST(FairDealGroup, MasksCommuteAndTheInverseTakesThemOff) {
    const Scalar a = RandomScalar();
    const Scalar b = RandomScalar();
    const Point& card = CardPoint(17);
    const Point ab = *Mask(b, *Mask(a, card));
    EXPECT_EQ(ab, *Mask(a, *Mask(b, card)));
    EXPECT_NE(ab, card);
    EXPECT_FALSE(CardOf(ab).has_value());
    // The mask put on first, a, is also taken off first, which works only because masks commute.
    EXPECT_EQ(*Mask(Invert(b), *Mask(Invert(a), ab)), card);
}

TEST(FairDealGroup, RefusesNonCanonicalIdentityAndMalformedValues) {
    const std::string zeros(64, '0');
    EXPECT_FALSE(PointFromHex(zeros));                 // the identity
    EXPECT_FALSE(PointFromHex(std::string(64, 'f')));  // not canonical
    EXPECT_FALSE(PointFromHex(zeros.substr(1)));
    EXPECT_FALSE(PointFromHex(zeros + "00"));
    // The length is right here, but the last character is no hex digit.
    EXPECT_FALSE(PointFromHex(std::string(63, '0') + "g"));
    EXPECT_FALSE(ScalarFromHex(zeros));
    // The group order itself is not canonical; one below it is.
    const std::string order = "edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010";
    // The low byte comes first in this text, so ec in place of ed makes the order minus one.
    const std::string below = "ecd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010";
    EXPECT_FALSE(ScalarFromHex(order));
    EXPECT_TRUE(ScalarFromHex(below));
    EXPECT_FALSE(ScalarFromHex(std::string(64, 'f')));
    const Scalar s = RandomScalar();
    EXPECT_EQ(ScalarFromHex(Hex(s.data(), s.size())), s);
}

}  // namespace
}  // namespace parlino::fairdeal

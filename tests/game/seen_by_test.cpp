// SPDX-License-Identifier: GPL-3.0-or-later
// The table from one chair: the same state type, with what that chair may not see unknown.
#include "game/seen_by.h"

#include <gtest/gtest.h>

#include "support/cards.h"

namespace parlino::testing {
namespace {

// Builds one position, then views it through SeenBy, which hides what a chair may not know, and
// FromSeat, which swaps the two sides and hides no hand. The fields differ between the sides, so
// one that is left unswapped shows up. Hidden cards become 0 while the counts stay, so a view
// keeps its shape.
TableState Dealt() {
    TableState st;
    Put(st.LocalHand, st.LocalCount, "5S 6S 9H");
    Put(st.RemoteHand, st.RemoteCount, "2D KC 3D 7H");
    Put(st.KnownCards, st.KnownCount, "KC 7H 8D");  // 8D has left the hand since
    Put(st.Stack, st.StackCount, "9D 4C");
    Put(st.UpPile, st.UpPileCount, "7S");
    st.MeldPoints[Code("8S")] = 10;
    st.LocalScore = 40;
    st.RemoteScore = 60;
    st.MyTurn = kTrue;
    st.MustMeldCard = Code("9H");
    st.Role = kServer;
    return st;
}

TEST(SeenBy, TheLocalChairSeesItsOwnCardsAndOnlyTheOpponentsCardsItSawTaken) {
    const TableState seen = rules::SeenBy(Dealt(), parlino::Side::Local);
    EXPECT_EQ(Contents(seen.LocalHand, seen.LocalCount), Codes("5S 6S 9H"));
    // 8D is on the known list but no longer in the hand, so it adds nothing.
    EXPECT_EQ(Contents(seen.RemoteHand, seen.RemoteCount),
              (std::vector<Integer>{0, Code("KC"), 0, Code("7H")}))
        << "the known cards stay in their places, the rest are unknown";
    EXPECT_EQ(seen.StackCount, 2);
    EXPECT_EQ(Contents(seen.Stack, seen.StackCount), (std::vector<Integer>{0, 0}));
    EXPECT_EQ(Contents(seen.UpPile, seen.UpPileCount), Codes("7S"));
    EXPECT_EQ(seen.MustMeldCard, Code("9H"));
}

TEST(SeenBy, TheOtherChairIsTheSameTableTurnedRound) {
    const TableState st = Dealt();
    const TableState other = rules::FromSeat(st, parlino::Side::Remote);
    EXPECT_EQ(Contents(other.LocalHand, other.LocalCount), Codes("2D KC 3D 7H"));
    EXPECT_EQ(Contents(other.RemoteHand, other.RemoteCount), Codes("5S 6S 9H"));
    // The sign tells whose points they are, so changing chairs negates it.
    EXPECT_EQ(other.MeldPoints[Code("8S")], -10);
    EXPECT_EQ(other.LocalScore, 60);
    EXPECT_EQ(other.MyTurn, kFalse);
    EXPECT_EQ(other.RemoteMustMeldCard, Code("9H"));
    EXPECT_EQ(other.Role, kClient);
    EXPECT_EQ(other.KnownCount, 0) << "what the first chair saw is not the second's";
    // Turning twice gives back everything except the known cards, which the first turn drops. They
    // are put back by hand so that the whole state can be compared.
    TableState back = rules::FromSeat(other, parlino::Side::Remote);
    back.KnownCards = st.KnownCards;
    back.KnownCount = st.KnownCount;
    EXPECT_EQ(back, st);
    const TableState seen = rules::SeenBy(st, parlino::Side::Remote);
    // The second chair knows none of the other hand, so all three cards are hidden.
    EXPECT_EQ(Contents(seen.RemoteHand, seen.RemoteCount), (std::vector<Integer>{0, 0, 0}));
}

}  // namespace
}  // namespace parlino::testing

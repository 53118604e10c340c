// SPDX-License-Identifier: GPL-3.0-or-later
// The card containers: the stack's top card, removing a hand card, the known opponent cards
// and the local hand's order.
#include <gtest/gtest.h>

#include "errors/report.h"
#include "game/cards.h"
#include "support/table_builder.h"

namespace parlino {
namespace {

using testing::Codes;
using testing::Contents;
using testing::Names;
using testing::Put;

// Lays out a container with Put, calls one Game method and reads the result back through Contents
// and Names, so an expected hand is a plain string of card names. The fixture joins a Game to a
// recording screen and link, and st() gives direct write access to the state that Game works on. A
// container is a slot array plus a separate count: only slots below the count hold cards, and two
// tests change the count alone to show it. Put clears the array first, so the cases of one loop
// don't mix their cards.
class Piles : public ::testing::Test, public testing::TestGame {};

TEST_F(Piles, TopCardComesOffUntilTheStackIsEmpty) {
    // The last name ends up on top, so 4C comes off before 9D.
    Put(st().Stack, st().StackCount, "9D 4C");

    EXPECT_EQ(game.GetTopCardFromStack(), testing::Code("4C"));
    EXPECT_EQ(st().StackCount, 1);
    EXPECT_EQ(screen.cardsLeft, "Deck (1)");
    EXPECT_EQ(screen.Count("SetStackPicture"), 0);

    EXPECT_EQ(game.GetTopCardFromStack(), testing::Code("9D"));
    EXPECT_EQ(st().StackCount, 0);
    EXPECT_EQ(screen.stackPicture, kEmptyStack);
    EXPECT_EQ(screen.cardsLeft, "Deck (0)");

    // Cleared so that the check below proves the third call writes the caption itself, instead of
    // finding the text left by the second.
    screen.cardsLeft.clear();
    EXPECT_EQ(game.GetTopCardFromStack(), 0);
    EXPECT_EQ(st().StackCount, 0);
    EXPECT_EQ(screen.cardsLeft, "Deck (0)");
    // Still one: the picture was set when the last card went, and a take from the empty stack
    // doesn't set it again.
    EXPECT_EQ(screen.Count("SetStackPicture"), 1);
    EXPECT_TRUE(screen.boxes.empty());
}

TEST_F(Piles, RemovingACardClosesTheGap) {
    struct Case {
        const char* hand;
        int position;
        const char* after;
    };
    const Case cases[] = {
        {"7H", 0, ""},
        {"2D 5S 5H", 2, "2D 5S"},
        {"2D 5S 5H", 0, "5S 5H"},
        {"2D 5S 5H KC AH", 2, "2D 5S KC AH"},
    };
    // The local and the remote hand behave alike.
    struct Hand {
        const char* name;
        void (Game::*remove)(int);
        CardArray TableState::*cards;
        Integer TableState::*count;
    };
    const Hand hands[] = {
        {"RemoveCard", &Game::RemoveCard, &TableState::LocalHand, &TableState::LocalCount},
        {"RemoveRCard", &Game::RemoveRCard, &TableState::RemoteHand, &TableState::RemoteCount},
    };
    for (const Hand& h : hands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(h.name) + " " + c.hand + " at " + std::to_string(c.position));
            CardArray& cards = st().*h.cards;
            Integer& count = st().*h.count;
            Put(cards, count, c.hand);
            // Saved first, because the call lowers the count. With "2D 5S 5H" and position 0, the
            // last two cards move to slots 0 and 1, and before - 1 is slot 2, which must be
            // zeroed.
            const int before = count;
            (game.*h.remove)(c.position);
            EXPECT_EQ(Names(Contents(cards, count)), c.after);
            EXPECT_EQ(cards[before - 1], 0) << "the freed slot";
        }
    }
    EXPECT_TRUE(screen.boxes.empty());
}

TEST_F(Piles, RemovingOutsideTheHandIsReportedAndChangesNothing) {
    Put(st().LocalHand, st().LocalCount, "2D 5S 5H");
    Put(st().RemoteHand, st().RemoteCount, "9C");
    screen.answers = {kAnswerYes, kAnswerYes, kAnswerYes};
    // Positions start at 0, so 3 is the first one past a hand of three, as 1 is for the hand of
    // one below.
    game.RemoveCard(3);
    game.RemoveCard(-1);
    game.RemoveRCard(1);
    EXPECT_EQ(Names(Contents(st().LocalHand, st().LocalCount)), "2D 5S 5H");
    EXPECT_EQ(Names(Contents(st().RemoteHand, st().RemoteCount)), "9C");
    ASSERT_EQ(screen.boxes.size(), 3u);
    EXPECT_EQ(screen.boxes[0], ReportText("RemoveCard", 9, "Subscript out of range"));
    EXPECT_EQ(screen.boxes[2], ReportText("RemoveRCard", 9, "Subscript out of range"));
}

TEST_F(Piles, OnlyTheUsedPartOfKnownCardsCounts) {
    // Stale entries beyond the count are not known cards.
    st().KnownCards[0] = testing::Code("QH");
    st().KnownCards[1] = testing::Code("3S");
    st().KnownCount = 0;
    for (Integer code = 0; code <= 52; ++code) EXPECT_FALSE(game.CardIsKnown(code)) << code;

    st().KnownCount = 1;
    EXPECT_TRUE(game.CardIsKnown(testing::Code("QH")));
    EXPECT_FALSE(game.CardIsKnown(testing::Code("3S")));
}

TEST_F(Piles, SortHandOrder) {
    struct Case {
        const char* hand;
        const char* sorted;
    };
    // Plain code order is not enough. The first hand has the codes 40, 5, 39, 44 and 15, which
    // would sort to 5S 2D KC AH 5H; the hand goes by value first, with the Ace high, and by suit
    // only within a value.
    const Case cases[] = {
        {"AH 5S KC 5H 2D", "2D 5S 5H KC AH"},
        {"AH AC AD AS", "AS AD AC AH"},
        {"AS KH 3C 2D", "2D 3C KH AS"},
        {"KD TS 9H JC QS", "9H TS JC QS KD"},
        {"3H", "3H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        Put(st().LocalHand, st().LocalCount, c.hand);
        game.SortHand();
        EXPECT_EQ(Names(Contents(st().LocalHand, st().LocalCount)), c.sorted);
    }
}

TEST_F(Piles, SortHandOfTheWholeDeck) {
    // Twos first, then up to the Kings, the Aces last; each value in the order S D C H.
    std::string expected;
    for (char v : std::string_view("23456789TJQKA")) {
        for (char s : testing::kSuitLetters)
            expected += std::string(expected.empty() ? "" : " ") + v + s;
    }
    // Codes 52 down to 1, from KH to AS, so the hand starts in descending code order.
    for (int i = 0; i < 52; ++i) st().LocalHand[i] = static_cast<Integer>(52 - i);
    st().LocalCount = 52;
    game.SortHand();
    EXPECT_EQ(Names(Contents(st().LocalHand, st().LocalCount)), expected);
    EXPECT_EQ(st().LocalCount, 52);
}

TEST_F(Piles, SortHandLeavesEverythingBeyondTheCountAlone) {
    Put(st().LocalHand, st().LocalCount, "KS 2H 9C");
    st().LocalCount = 0;
    game.SortHand();
    EXPECT_EQ(Names(Contents(st().LocalHand, 3)), "KS 2H 9C");

    // Only KS and 2H are in the hand now. Sorting all three slots would give 2H 9C KS, so 9C
    // staying last shows that the count limits the sort.
    st().LocalCount = 2;
    game.SortHand();
    EXPECT_EQ(Names(Contents(st().LocalHand, 3)), "2H KS 9C");
    EXPECT_TRUE(screen.boxes.empty());
}

}  // namespace
}  // namespace parlino

// SPDX-License-Identifier: GPL-3.0-or-later
// The opponent's messages applied to this side's copy, and what a hostile or broken peer can
// and cannot do to it.
#include <gtest/gtest.h>

#include "support/position.h"

namespace parlino::testing {
namespace {

// Fixture for one connected pair. A test lays out a position with Set, hands the server a message
// body without its parentheses, as if the client had sent it, and then reads the server's state
// and the calls its screen recorded.
class Receiving : public ::testing::Test {
protected:
    // The server's side after the deal: the client's messages arrive here.
    void SetUp() override {
        pair.Connect();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a pair
        // that was never dealt.
        ASSERT_EQ(pair.Pump(), "");
    }
    void Set(const Position& p) { Apply(pair, p); }
    Game& server() { return pair.server.game; }
    // This is a reference to the live state, so its values change with each message. A test that
    // compares with earlier values has to take a copy first.
    const TableState& st() { return pair.server.game.State(); }
    FakeScreen& screen() { return pair.server.screen; }

    EnginePair pair;
};

TEST_F(Receiving, DrawFromTheStack) {
    Set({.server = {"2S"}, .client = {"3S"}, .stack = {"4S", "5S"}, .serverToMove = false});
    server().Data_Process("M:N:05");
    EXPECT_EQ(st().RemoteCount, 2);
    EXPECT_EQ(st().RemoteHand[1], Card("5S")) << "the top of this side's stack, not the code sent";
    EXPECT_EQ(st().StackCount, 1);
    EXPECT_EQ(st().HasDrawn, 1);

    // With no stack given there is nothing to draw: the hand keeps its one card and HasDrawn stays
    // 0, so the message does not count as a draw.
    Set({.server = {"2S"}, .client = {"3S"}, .serverToMove = false});
    server().Data_Process("M:N:05");
    EXPECT_EQ(st().RemoteCount, 1);
    EXPECT_EQ(st().HasDrawn, 0);
}

TEST_F(Receiving, TakeFromTheUpPileFramesPausesAndRecordsKnownCards) {
    Set({.server = {"2S"},
         .client = {"3S", "7H"},
         .stack = {"9D"},
         .upPile = {"4H", "5H", "6H"},
         .serverToMove = false});
    // The number is the index of the lowest card taken, and all above it come along. From 4H, 5H,
    // 6H index 1 takes two cards and leaves 4H, so the hand grows from two to four.
    server().Data_Process("M:U:01");
    EXPECT_EQ(st().UpPileCount, 1);
    EXPECT_EQ(st().RemoteCount, 4);
    EXPECT_EQ(st().RemoteHand[2], Card("6H")) << "top card first";
    EXPECT_EQ(st().KnownCount, 2);
    EXPECT_EQ(st().HasDrawn, 1);
    const auto& c = screen().calls;
    // The pause splits the recorded calls in two: the borders of both taken cards must be set
    // before it, and the border at index 1 cleared after it.
    const auto pause = std::find(c.begin(), c.end(), "Pause|1000");
    ASSERT_NE(pause, c.end());
    EXPECT_EQ(std::count(c.begin(), pause, "SetUpPileBorder|1|1"), 1);
    EXPECT_EQ(std::count(c.begin(), pause, "SetUpPileBorder|2|1"), 1);
    EXPECT_EQ(std::count(pause, c.end(), "SetUpPileBorder|1|0"), 1);

    // Index 0 takes the whole pile, down to an empty one, and must not raise an error box.
    Set({.server = {"2S"}, .client = {"3S", "6H"}, .upPile = {"4H", "5H"}, .serverToMove = false});
    server().Data_Process("M:U:00");
    EXPECT_EQ(st().UpPileCount, 0);
    EXPECT_EQ(st().RemoteCount, 4);
    EXPECT_TRUE(screen().boxes.empty());
}

TEST_F(Receiving, KnownCardsRecordEachCardOnceHoweverOftenTaken) {
    Set({.server = {"2S"},
         .client = {"3S"},
         .stack = {"9D"},
         .upPile = {"4H"},
         .serverToMove = false});
    // The opponent takes the top card and discards the other one, turn after turn; this
    // side's turns in between are left out.
    for (int i = 0; i < 80; ++i) {
        // In the first round the client takes 4H and discards 3S, in the second it takes 3S and
        // discards 4H, and so on. After 80 rounds just these two cards have been taken, so a list
        // that grew with each take would hold 80 entries instead of 2.
        const Integer top = st().UpPile[st().UpPileCount - 1];
        server().Data_Process("M:U:" + nformat(st().UpPileCount - 1));
        const Integer other = st().RemoteHand[0] == top ? st().RemoteHand[1] : st().RemoteHand[0];
        server().Data_Process("M:D:" + nformat(other));
        // The discard has passed the turn to this side; it is handed back so that the next take
        // again arrives on the opponent's turn.
        server().MutableState().MyTurn = kFalse;
    }
    EXPECT_EQ(st().KnownCount, 2);
    EXPECT_TRUE(screen().boxes.empty());
}

TEST_F(Receiving, DiscardPassesTheTurnAndEndsFloating) {
    Set({.server = {"2S", "7D"},
         .client = {"3S", "8C"},
         .stack = {"9D"},
         .serverToMove = false,
         .drawn = true});
    // The flag is set by hand so that the check at the end shows the discard clearing it.
    pair.server.game.MutableState().RemoteFloating = kTrue;
    server().Data_Process("M:D:" + nformat(Card("8C")));
    EXPECT_EQ(st().UpPile[st().UpPileCount - 1], Card("8C"));
    EXPECT_EQ(st().RemoteCount, 1);
    EXPECT_EQ(st().MyTurn, kTrue);
    EXPECT_EQ(st().HasDrawn, 0);
    EXPECT_EQ(st().RemoteFloating, kFalse);
}

TEST_F(Receiving, DiscardOfACardNotHeldChangesNothingAndIsReported) {
    Set({.server = {"2S"}, .client = {"3S"}, .stack = {"9D"}, .serverToMove = false});
    // A copy, not a reference, since the checks below compare it with the state after the refused
    // message.
    const TableState before = st();
    server().Data_Process("M:D:" + nformat(Card("KH")));
    EXPECT_EQ(st().UpPileCount, before.UpPileCount);
    EXPECT_EQ(st().RemoteCount, before.RemoteCount);
    EXPECT_EQ(st().MyTurn, before.MyTurn);
    ASSERT_EQ(screen().boxes.size(), 1u);
    // Searching with rfind from position 0 tests for a prefix. What follows the error number 9 is
    // left open.
    EXPECT_EQ(screen().boxes[0].rfind("An error has occurred in Data_Process:\r\n\r\n9: ", 0), 0u);
}

TEST_F(Receiving, NewMeldWithLowAce) {
    Set({.server = {"2S"},
         .client = {"AD", "2D", "3D", "5S", "6S", "7S", "9C"},
         .stack = {"9D"},
         .serverToMove = false,
         .drawn = true});
    // Codes 14, 15 and 16 are the ace, two and three of diamonds. The opponent's points are stored
    // as negative numbers, here -5 a card with the low ace also at 5, and the score line shows
    // their sum as 15.
    server().Data_Process("M:M:N:14,15,16,");
    EXPECT_EQ(st().RemoteCount, 4);
    EXPECT_EQ(ColumnCards(server().Melds(), 0), (MeldCards{14, 15, 16}));
    EXPECT_EQ(st().MeldPoints[14], -5);
    EXPECT_EQ(server().CurrentScoreBoard().Scores,
              "Your Melded Score: 0     Opponent's Melded Score: 15");
}

TEST_F(Receiving, NewMeldWithHighAceAndALayOffThatEmptiesTheHand) {
    Set({.server = {"2S"},
         .client = {"QS", "KS", "AS", "8S"},
         .stack = {"9D"},
         .melds = {{"5S", "6S", "7S"}},
         .serverToMove = false,
         .drawn = true});
    // After queen and king the ace counts 15 instead of 5, which is why its stored value is -15
    // here.
    server().Data_Process("M:M:N:12,13,01,");
    EXPECT_EQ(st().MeldPoints[1], -15);
    EXPECT_EQ(st().MeldPoints[12], -10);
    // A lay-off names the column and then the full list it will hold, so 05, 06 and 07 are already
    // on the table and 08 alone leaves the hand. That empties the hand, 4 - 3 - 1 = 0, so the
    // opponent floats and the turn passes without a discard.
    server().Data_Process("M:M:00:05,06,07,08,");
    EXPECT_EQ(ColumnCards(server().Melds(), 0), (MeldCards{5, 6, 7, 8}));
    EXPECT_EQ(st().MeldPoints[8], -5);
    EXPECT_EQ(st().MeldPoints[5], 5) << "cards already on the table keep their points";
    EXPECT_EQ(st().RemoteCount, 0);
    EXPECT_EQ(st().RemoteFloating, kTrue);
    EXPECT_EQ(st().MyTurn, kTrue);
    EXPECT_EQ(server().CurrentScoreBoard().Float, "Your Opponent is Floating");
}

TEST_F(Receiving, ListOfCardsNotHeldIsRefusedWhole) {
    Set({.server = {"2S"},
         .client = {"9C"},
         .stack = {"9D"},
         .serverToMove = false,
         .drawn = true});
    server().Data_Process("M:M:N:40,41,42,");
    // Hand, columns and points are all checked, because a refusal halfway through the list could
    // leave any one of them changed.
    EXPECT_EQ(st().RemoteCount, 1);
    EXPECT_EQ(server().Melds().ColumnCount(), 0);
    EXPECT_EQ(st().MeldPoints[40], 0);
    EXPECT_EQ(screen().errors.size(), 1u);
}

// The version mark is the server's to send: the client shows it, the server refuses it as a
// body of the wrong side. Bodies of no known kind are passed over on both sides.
TEST_F(Receiving, OldServerAndUnknownBodies) {
    Set({.server = {"2S"}, .client = {"9C"}, .stack = {"9D"}, .serverToMove = false});
    const TableState before = st();
    for (const char* body : {"S:anything", "S:", "M:X:01", "x", "m:D:01", "M:", "s"}) {
        pair.client.game.Data_Process(body);
    }
    // Two of the seven bodies begin with "S:", with and without text after it, and each brings up
    // the box. Kinds are case-sensitive: "s" and "m:D:01" are passed over.
    EXPECT_EQ(pair.client.screen.boxes, std::vector<std::string>(2, "Server's version is too old"));
    for (const char* body : {"S:anything", "S:", "M:X:01", "x", "m:D:01", "M:", "s"}) {
        server().Data_Process(body);
    }
    EXPECT_EQ(screen().Count("MsgBox|Server's version is too old"), 0);
    EXPECT_EQ(screen().errors.size(), 1u) << "the first refusal is reported, the next counted";
    EXPECT_EQ(server().Peer().refused, 2);
    EXPECT_EQ(st().RemoteCount, before.RemoteCount);
    EXPECT_EQ(st().UpPileCount, before.UpPileCount);
    EXPECT_EQ(st().StackCount, before.StackCount);
}

// Hostile bodies: each is reported under "Data_Process" and touches nothing outside the state.
TEST_F(Receiving, HostileFieldsAreReportedNotObeyed) {
    struct Case {
        const char* body;
        const char* error;
    };
    // The bodies break different bounds: a number too large to be read as a card, a column where
    // no meld lies, fourteen cards for thirteen rows, and a code beyond the 52 cards.
    const Case cases[] = {
        {"M:D:99999", "6: Overflow"},
        {"M:M:07:01,02,03,", "9: Subscript out of range"},
        {"M:M:N:01,02,03,04,05,06,07,08,09,10,11,12,13,14,", "9: Subscript out of range"},
        {"M:M:N:77,", "9: Subscript out of range"},
        {"s:01,02,", "9: Subscript out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case starts from a freshly laid position, so what one body does cannot decide the
        // result of the next.
        Set({.server = {"2S"}, .client = {"9C"}, .stack = {"9D"}, .serverToMove = false});
        server().Data_Process(c.body);
        ASSERT_FALSE(screen().boxes.empty());
        EXPECT_NE(screen().boxes[0].find(c.error), std::string::npos) << screen().boxes[0];
        EXPECT_EQ(screen().boxes[0].rfind("An error has occurred in Data_Process:", 0), 0u);
        // Reporting an error does not by itself end the program; the game is still running
        // afterwards.
        EXPECT_FALSE(server().Ended());
    }
}

// A peer's chat body is one line of the transcript whatever line breaks it holds, so it cannot
// pass words off as a line of ours; it arrives that way through the framing as well.
TEST_F(Receiving, AChatBodyWithLineBreaksIsOneLine) {
    // Each break character becomes its own blank, so "\r\n" leaves two blanks and not one.
    const struct {
        const char* body;
        const char* line;
    } cases[] = {
        {"C:hi\r\nYOU: give me your cards", "OPPONENT: hi  YOU: give me your cards"},
        {"C:a\nb", "OPPONENT: a b"},
        {"C:a\rb\r\n", "OPPONENT: a b  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The loop uses one game throughout, so the transcript is emptied to leave just this
        // case's line for the comparison.
        screen().chat.clear();
        server().tcpTalker_DataArrival(1, std::string("(") + c.body + ")");
        EXPECT_EQ(screen().chat, std::vector<std::string>{c.line});
    }
}

// A meld column has thirteen rows: a longer lay-off onto a middle column is refused whole,
// and the column after it keeps its meld.
TEST_F(Receiving, FourteenCardLayOffOntoAMiddleColumnIsRefused) {
    Set({.server = {"2S"},
         .client = {"9C"},
         .stack = {"9D"},
         .melds = {{"3H", "4H", "5H"}, {"5S", "6S", "7S"}, {"KD", "KC", "KH"}},
         .serverToMove = false,
         .drawn = true});
    const MeldTable before = server().Melds();
    // Codes 14 to 26 are thirteen cards and 05 makes fourteen, one more than the rows of column 1.
    // Column 2 is compared as well, since a write past the last row could land there.
    server().Data_Process("M:M:01:14,15,16,17,18,19,20,21,22,23,24,25,26,05,");
    ASSERT_EQ(screen().boxes.size(), 1u);
    EXPECT_EQ(screen().boxes[0].rfind("An error has occurred in Data_Process:\r\n\r\n9: ", 0), 0u);
    EXPECT_EQ(ColumnCards(server().Melds(), 2), ColumnCards(before, 2));
    EXPECT_EQ(ColumnCards(server().Melds(), 1), ColumnCards(before, 1));
    EXPECT_EQ(server().Melds().ImageCount(), before.ImageCount());
}

TEST_F(Receiving, ShortDealIsReportedOnceAndChangesNothing) {
    const TableState before = pair.client.game.State();
    pair.client.game.Data_Process("s:05,06,");
    EXPECT_EQ(pair.client.screen.Count("MsgBox|An error has occurred in Data_Process:"), 1);
    // A deal that was begun and then dropped would show here as a changed stack or as one more
    // game played.
    EXPECT_EQ(pair.client.game.State().Stack, before.Stack);
    EXPECT_EQ(pair.client.game.State().GamesPlayed, before.GamesPlayed);
}

}  // namespace
}  // namespace parlino::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// Points on the table and in the hand, the score board, and settling a round and a game.
#include <gtest/gtest.h>

#include <vector>

#include "game/cards.h"
#include "support/table_builder.h"

namespace parlino {
namespace {

using testing::Code;
using testing::Codes;
using testing::Put;

// Points a card scores on the table in a meld without a Two.
Integer Points(Integer code) {
    // Maps a code to its value within the suit, 1 for the Ace to 13 for the King: 40 (AH) gives 1
    // and so 15 points, 51 (QH) gives 12 and so 10. Codes start at 1; 0 is no card.
    const int v = (code - 1) % 13 + 1;
    return static_cast<Integer>(v == 1 ? 15 : v >= 10 ? 10 : 5);
}

// Gives the tests a Game with a recording screen and link, and shortcuts for points already on the
// table. MeldPoints has one signed entry per card code, positive for the local player and negative
// for the opponent, so one array holds both sides' melds.
class Scoring : public ::testing::Test, public testing::TestGame {
protected:
    // Cards laid this round by the local player (sign +1) or the opponent (sign -1).
    void Laid(const char* cards, int sign) {
        // Sets points only and puts nothing in the meld table. An Ace counts 15 here, so a meld in
        // which it is low can't be set up this way. KD laid by the opponent is stored as -10.
        for (Integer c : Codes(cards)) st().MeldPoints[c] = static_cast<Integer>(sign * Points(c));
    }
    // A round in play, the opponent on turn after its draw: where its melds may come.
    void OpponentHasDrawn() {
        st().GamesPlayed = 1;
        st().MyTurn = kFalse;
        st().HasDrawn = 1;
    }
};

// One player's part of a round: the cards laid on the table and left in the hand, and the
// total before the round, on the score board once it is settled, and after the game check.
struct Player {
    const char* laid;
    const char* hand;
    // shown and after differ only where the game ends: the board still gives the final totals,
    // such as 505 and 510, when the state has gone back to 0.
    Integer before, shown, after;
};

struct RoundCase {
    const char* name;
    // Either an empty stack or an empty hand that isn't floating ends the round, so the cases with
    // cards left in the stack give one player no hand.
    Integer stackCount;
    Player local, remote;
    const char* round;
    const char* game;  // empty while the game goes on
    Integer gamesPlayedAfter;
};

// A new total is the old one plus the melded points less the points left in hand. In the first
// case KS QS AS give 35, AH KH cost 25, and 0 becomes 10. The round goes to the better result of
// that round, not to the higher total. The game ends only when a total has reached 500 and the
// totals differ: 500 against 300 ends it, 610 against 610 does not.
TEST_F(Scoring, SettlingARound) {
    // clang-format off
    const RoundCase cases[] = {
        {"melded 35, Ace and King left", 0,
         {"KS QS AS", "AH KH", 0, 10, 10}, {"", "2C", 0, -5, -5},
         "You won that round", "", 3},
        {"a negative result", 12,
         {"", "KS QS", 5, -15, -15}, {"5D 6D 7D", "", 0, 15, 15},
         "Your opponent won that round", "", 3},
        {"equal results", 20,
         {"9S 9D 9C", "", 100, 115, 115}, {"5H 6H 7H 8H", "5S", 100, 115, 115},
         "You tied that round", "", 3},
        {"stack run out, both hands count", 0,
         {"", "2S KD", 30, 15, 15}, {"", "AC", -40, -55, -55},
         "You tied that round", "", 3},
        {"the opponent passes 500 higher", 0,
         {"TS", "", 495, 505, 0}, {"TD JD QD", "", 480, 510, 0},
         "Your opponent won that round", "You Lost the Game!", 0},
        {"the local player passes 500 higher", 0,
         {"TD JD QD", "", 480, 510, 0}, {"TS", "", 495, 505, 0},
         "You won that round", "You Won the Game!", 0},
        {"exactly 500 ends the game", 0,
         {"TS", "", 490, 500, 0}, {"", "", 300, 300, 0},
         "You won that round", "You Won the Game!", 0},
        {"equal totals of 500 go on", 0,
         {"TS", "", 490, 500, 500}, {"TD", "", 490, 500, 500},
         "You tied that round", "", 3},
        {"equal totals above 500 go on", 0,
         {"TS", "", 600, 610, 610}, {"TD", "", 600, 610, 610},
         "You tied that round", "", 3},
    };
    // clang-format on
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        st() = TableState{};
        // A client doesn't deal, so the settled totals and the round counter can be read before a
        // new round changes them.
        st().Role = kClient;
        st().GamesPlayed = 3;
        // The recorded results are not part of the state, so resetting the state doesn't clear
        // them.
        screen.results.clear();
        Laid(c.local.laid, +1);
        Laid(c.remote.laid, -1);
        Put(st().LocalHand, st().LocalCount, c.local.hand);
        Put(st().RemoteHand, st().RemoteCount, c.remote.hand);
        st().StackCount = c.stackCount;
        st().LocalScore = c.local.before;
        st().RemoteScore = c.remote.before;

        game.CheckEndOfGame();

        // The round message comes first, and the game message follows only when the game is over.
        std::vector<std::string> results = {c.round};
        if (*c.game) results.push_back(c.game);
        EXPECT_EQ(screen.results, results);
        EXPECT_EQ(screen.scores.LocalScore, "Your Score: " + std::to_string(c.local.shown));
        EXPECT_EQ(screen.scores.RemoteScore,
                  "Your Opponent's Score: " + std::to_string(c.remote.shown));
        EXPECT_EQ(st().LocalScore, c.local.after);
        EXPECT_EQ(st().RemoteScore, c.remote.after);
        EXPECT_EQ(st().GamesPlayed, c.gamesPlayedAfter);
        EXPECT_TRUE(game.RoundSettled());
    }
    EXPECT_TRUE(screen.boxes.empty());
    EXPECT_TRUE(link.sent.empty()) << "only the server deals";
}

TEST_F(Scoring, WhenTheRoundGoesOn) {
    struct Case {
        // An empty hand means two things: with the floating flag the player laid down the last
        // card and plays on, without it the last card was discarded and the round is over.
        Integer localCount, localFloating, remoteCount, remoteFloating, stackCount;
        bool ends;
    };
    const Case cases[] = {
        {3, kFalse, 4, kFalse, 10, false},
        {0, kTrue, 4, kFalse, 10, false},  // laid down the last card: floating
        {3, kFalse, 0, kTrue, 10, false},
        {0, kTrue, 0, kTrue, 10, false},
        {0, kFalse, 4, kFalse, 10, true},  // discarded the last card
        {3, kFalse, 0, kFalse, 10, true},
        {3, kFalse, 4, kFalse, 0, true},  // the stack has run out
        {0, kTrue, 0, kTrue, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.localCount << "/" << c.localFloating << " " << c.remoteCount << "/"
                     << c.remoteFloating << " stack " << c.stackCount);
        st() = TableState{};
        st().Role = kClient;
        screen.results.clear();
        // A name and its space take three characters, so 3 * count cuts off exactly that many
        // cards; a count of 0 gives an empty hand, and substr stops at the end of the text for the
        // full one.
        Put(st().LocalHand, st().LocalCount, std::string("2S 3S 4S").substr(0, 3 * c.localCount));
        Put(st().RemoteHand, st().RemoteCount,
            std::string("2D 3D 4D 5D").substr(0, 3 * c.remoteCount));
        st().LocalFloating = c.localFloating;
        st().RemoteFloating = c.remoteFloating;
        st().StackCount = c.stackCount;

        game.CheckEndOfGame();

        // A settled round reports a result, so an empty list means that play goes on.
        EXPECT_EQ(!screen.results.empty(), c.ends);
    }
}

TEST_F(Scoring, ScoreBoardTexts) {
    struct Case {
        const char* localLaid;
        const char* remoteLaid;
        // gamesPlayed counts the round in play, while the board shows finished rounds: 3 is shown
        // as 2, and 1 as 0.
        Integer gamesPlayed, localScore, remoteScore, localFloating, remoteFloating;
        ScoreBoard board;
    };
    // clang-format off
    const Case cases[] = {
        {"", "", 1, 0, 0, kFalse, kFalse,
         {"Your Melded Score: 0     Opponent's Melded Score: 0", "Total Games Played: 0",
          "Your Score: 0", "Your Opponent's Score: 0", ""}},
        {"AS 5S", "KD", 3, -35, 480, kTrue, kTrue,
         {"Your Melded Score: 20     Opponent's Melded Score: 10", "Total Games Played: 2",
          "Your Score: -35", "Your Opponent's Score: 480", "Both Floating"}},
        {"", "AC AD AH", 12, 1000, -5, kTrue, kFalse,
         {"Your Melded Score: 0     Opponent's Melded Score: 45", "Total Games Played: 11",
          "Your Score: 1000", "Your Opponent's Score: -5", "You Are Floating"}},
        {"QH KH AH", "", 2, 0, 0, kFalse, kTrue,
         {"Your Melded Score: 35     Opponent's Melded Score: 0", "Total Games Played: 1",
          "Your Score: 0", "Your Opponent's Score: 0", "Your Opponent is Floating"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board.Scores);
        st() = TableState{};
        // The opponent's points are stored as negative numbers but shown without the sign: KD is
        // -10 in the state and 10 on the board.
        Laid(c.localLaid, +1);
        Laid(c.remoteLaid, -1);
        st().GamesPlayed = c.gamesPlayed;
        st().LocalScore = c.localScore;
        st().RemoteScore = c.remoteScore;
        st().LocalFloating = c.localFloating;
        st().RemoteFloating = c.remoteFloating;
        game.RefreshScoreBoard();
        EXPECT_EQ(screen.scores, c.board);
    }
}

// The opponent's melds arrive as messages; an Ace scores 5 only in a meld that holds a Two,
// and a card keeps the points it scored when it first reached the table, whoever laid it.
TEST_F(Scoring, PointsForTheOpponentsMelds) {
    struct Case {
        const char* name;
        const char* localColumn;  // laid earlier by the local player
        // Codes in a message are card numbers, so 40 is AH. N asks for a new meld and 00 names the
        // first column; the list is the whole meld as it stands afterwards, including cards that
        // were there before.
        std::vector<std::string> messages;
        const char* card;
        // Negative, because the opponent laid the card. The board adds up what each side laid: in
        // "laid off onto Two Three Four" the first message scores 15, and the second adds only 5
        // for the Ace, though it lists all four cards.
        Integer points;
        const char* scores;
    };
    // clang-format off
    const Case cases[] = {
        {"Ace Two Three", "", {"M:M:N:40,41,42,"}, "AH", -5,
         "Your Melded Score: 0     Opponent's Melded Score: 15"},
        {"Queen King Ace", "", {"M:M:N:51,52,40,"}, "AH", -15,
         "Your Melded Score: 0     Opponent's Melded Score: 35"},
        {"a set of Aces", "", {"M:M:N:01,14,27,"}, "AD", -15,
         "Your Melded Score: 0     Opponent's Melded Score: 45"},
        {"laid off onto Two Three Four", "", {"M:M:N:41,42,43,", "M:M:00:40,41,42,43,"}, "AH", -5,
         "Your Melded Score: 0     Opponent's Melded Score: 20"},
        {"laid off onto Jack Queen King", "", {"M:M:N:50,51,52,", "M:M:00:50,51,52,40,"}, "AH", -15,
         "Your Melded Score: 0     Opponent's Melded Score: 45"},
        {"the fourth Ace", "", {"M:M:N:01,14,27,", "M:M:00:01,14,27,40,"}, "AH", -15,
         "Your Melded Score: 0     Opponent's Melded Score: 60"},
        {"laid off onto the local player's meld", "2S 3S 4S", {"M:M:00:01,02,03,04,"}, "AS", -5,
         "Your Melded Score: 15     Opponent's Melded Score: 5"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        st() = TableState{};
        // The meld table is kept apart from TableState, so it needs its own reset; otherwise 00
        // would name a column of the case before.
        game.MutableMelds() = MeldTable{};
        if (*c.localColumn) {
            // Placing the column gives no points, so Laid adds them, and the cards count as
            // already scored by the local player.
            testing::AddColumn(game.MutableMelds(), c.localColumn);
            Laid(c.localColumn, +1);
        }
        // Holds all the cards that the opponent lays in any case, with enough left over that the
        // hand doesn't run empty and end up floating.
        Put(st().RemoteHand, st().RemoteCount, "AS AD AC AH 2H 3H 4H JH QH KH 9C");
        OpponentHasDrawn();
        // Order matters: a message for column 00 needs the column that the message before it
        // created.
        for (const std::string& m : c.messages) game.Data_Process(m);
        EXPECT_EQ(st().MeldPoints[Code(c.card)], c.points);
        EXPECT_EQ(screen.scores.Scores, c.scores);
    }
    EXPECT_TRUE(screen.boxes.empty());
}

// The opponent lays down the whole hand while nothing is left to draw: nobody could move
// again, so the round is settled at once.
TEST_F(Scoring, NobodyCanDrawAfterTheOpponentLaysDownEverything) {
    struct Case {
        Integer stackCount;
        const char* upPile;
        bool settled;
    };
    // Only with both the stack and the up pile empty is there nothing to draw. One card in either
    // lets the local player go on.
    const Case cases[] = {{0, "", true}, {0, "4C", false}, {5, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stack " << c.stackCount << ", up pile " << c.upPile);
        // A fresh game each time: the first case settles its round.
        TestGame t;
        t.st().Role = kClient;
        t.screen.results.clear();
        Put(t.st().LocalHand, t.st().LocalCount, "KD");
        // The message below lays exactly these three cards, codes 7, 8 and 9, which empties the
        // hand.
        Put(t.st().RemoteHand, t.st().RemoteCount, "7S 8S 9S");
        Put(t.st().UpPile, t.st().UpPileCount, c.upPile);
        t.st().StackCount = c.stackCount;
        t.st().GamesPlayed = 1;
        t.st().HasDrawn = 1;

        t.game.Data_Process("M:M:N:07,08,09,");

        EXPECT_EQ(t.st().RemoteFloating, kTrue);
        // The turn passes to the local player in all the cases, also when the round is settled.
        EXPECT_EQ(t.st().MyTurn, kTrue);
        if (c.settled) {
            EXPECT_EQ(t.screen.results, std::vector<std::string>{"Your opponent won that round"});
            // KD left in hand costs 10; the opponent's three cards score 5 each.
            EXPECT_EQ(t.st().LocalScore, -10);
            EXPECT_EQ(t.st().RemoteScore, 15);
        } else {
            EXPECT_TRUE(t.screen.results.empty());
        }
    }
}

// On the server the settled round is followed at once by the next deal.
TEST_F(Scoring, TheServerDealsTheNextRound) {
    struct Case {
        const char* name;
        Integer localBefore, remoteBefore;
        std::vector<std::string> results;
        Integer gamesPlayed;
        // Who begins the new round: the server in round 2, but not in the first round of a new
        // game.
        bool serverTurn;
        ScoreBoard board;
    };
    // clang-format off
    const Case cases[] = {
        {"after a round", 0, 0, {"Your opponent won that round"}, 2, true,
         {"Your Melded Score: 0     Opponent's Melded Score: 0", "Total Games Played: 1",
          "Your Score: -10", "Your Opponent's Score: 15", ""}},
        {"after the game", 480, 490,
         {"Your opponent won that round", "You Lost the Game!"}, 1, false,
         {"Your Melded Score: 0     Opponent's Melded Score: 0", "Total Games Played: 0",
          "Your Score: 0", "Your Opponent's Score: 0", ""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        st() = TableState{};
        game.MutableMelds() = MeldTable{};
        link.sent.clear();
        screen.results.clear();
        st().Role = kServer;
        // The new deal goes out over the link, so the opponent has to be connected.
        link.states[1] = kStateConnected;
        st().GamesPlayed = 1;
        st().LocalScore = c.localBefore;
        st().RemoteScore = c.remoteBefore;
        // Worth 15 to the opponent, while KS costs the local player 10. From 0 and 0 that gives
        // -10 and 15; from 480 and 490 it gives 470 and 505, which ends the game.
        Laid("5D 6D 7D", -1);
        Put(st().LocalHand, st().LocalCount, "KS");
        st().RemoteCount = 0;
        st().StackCount = 0;

        game.CheckEndOfGame();

        EXPECT_EQ(screen.results, c.results);
        // Asserted, because the next line reads the first message.
        ASSERT_EQ(link.sent.size(), 1u);
        EXPECT_EQ(link.sent[0].substr(0, 3), "(s:");
        // Dealing raises the counter by one: from 1 to 2 after a round, and from the 0 of a
        // finished game to 1.
        EXPECT_EQ(st().GamesPlayed, c.gamesPlayed);
        EXPECT_EQ(st().MyTurn != 0, c.serverTurn);
        // Fifteen of the 52 cards have left the stack, seven of them for the local hand checked
        // next.
        EXPECT_EQ(st().StackCount, 37);
        EXPECT_EQ(st().LocalCount, 7);
        // The points of the settled round must be gone, or they would count again in the next one.
        for (int code = 1; code <= 52; ++code) EXPECT_EQ(st().MeldPoints[code], 0) << code;
        EXPECT_EQ(screen.scores, c.board);
        // The new deal reopens play, unlike on a client, where the round stays settled after the
        // check.
        EXPECT_FALSE(game.RoundSettled());
    }
    EXPECT_TRUE(screen.boxes.empty());
}

}  // namespace
}  // namespace parlino

// SPDX-License-Identifier: GPL-3.0-or-later
// The typed outcomes the core tells its front ends: every kind of move, made by either player,
// is told to the mover as its own and to the opponent as the other side's, with the same
// cards, position, column and points; a settled round, the end of a game, an error report
// and a vanished peer are told with their figures.
#include <gtest/gtest.h>

#include "support/position.h"

namespace parlino::testing {
namespace {

using Kind = MoveEvent::Kind;

// One move with the event it must produce. The same case is played once by each player, so the
// event is written from the mover's view and turned round for the opponent by Seen.
struct MoveCase {
    const char* name;
    Position position;  // written for the server as the mover
    std::function<void(Game&)> act;
    MoveEvent expected;               // as the mover sees it
    bool hiddenFromOpponent = false;  // the opponent is told the move without its cards
};

// A failing case is named in the output by its name.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

// The position with the two players' hands exchanged and the client on turn.
Position ForClient(Position p) {
    // Only the hands and the turn change over. The melds stay in their columns, so the column
    // named in the expected event holds for both runs.
    std::swap(p.server, p.client);
    p.serverToMove = false;
    return p;
}

// Turns the mover's event into the one the opponent must be told. Hidden cards become zeros but
// keep their number: a drawn King of Clubs is told as one card of value 0, so the opponent learns
// that a card was drawn and not which.
MoveEvent Seen(MoveEvent e, parlino::Side side, bool hidden) {
    e.side = side;
    if (hidden) e.cards.assign(e.cards.size(), 0);
    return e;
}

void Select(Game& g, const std::vector<std::string>& names) {
    SelectCards(g, names);
}

// After the cards, an event gives the up pile position, the meld column and the points, with -1
// where no position applies. Cards must match in order: taking the Seven of Spades from below
// lists it first, then the Two of Clubs from the top, then the King of Diamonds.
const MoveCase kMoves[] = {
    {"DrawFromTheStack",
     {.server = {"2S", "9D"}, .client = {"3S"}, .stack = {"9H", "KC"}},
     [](Game& g) { g.imgStack_Click(); },
     {Kind::Draw, parlino::Side::Local, CardsOf({"KC"})},
     true},
    {"TakeTheTopOfTheUpPile",
     {.server = {"2S", "9D"}, .client = {"3S"}, .stack = {"KC"}, .upPile = {"5S", "9H"}},
     [](Game& g) { g.imgUpPile_Click(1); },
     {Kind::Take, parlino::Side::Local, CardsOf({"9H"}), 1}},
    {"TakeFromBelowBringsTheCardsAbove",
     {.server = {"5S", "6S"}, .client = {"3D"}, .stack = {"KC"}, .upPile = {"7S", "KD", "2C"}},
     [](Game& g) { g.imgUpPile_Click(0); },
     {Kind::Take, parlino::Side::Local, CardsOf({"7S", "2C", "KD"}), 0}},
    {"Discard",
     {.server = {"2S", "9D"}, .client = {"3S"}, .stack = {"KC", "QC"}, .drawn = true},
     [](Game& g) { g.imgLocal_MouseDown(HandPosition(g, Card("9D")), 2); },
     {Kind::Discard, parlino::Side::Local, CardsOf({"9D"})}},
    {"NewMeld",
     {.server = {"7S", "5S", "6S", "KD"}, .client = {"3D"}, .stack = {"KC"}, .drawn = true},
     [](Game& g) {
         // The hand holds the Seven before the Five and Six, yet the event must list the run in
         // rising order. Three cards at 5 points make 15.
         Select(g, {"5S", "6S", "7S"});
         g.frTable_Click();
     },
     {Kind::Meld, parlino::Side::Local, CardsOf({"5S", "6S", "7S"}), -1, 0, 15}},
    {"NewMeldWithTheAceHigh",
     {.server = {"AS", "QS", "KS", "2D"}, .client = {"3D"}, .stack = {"KC"}, .drawn = true},
     [](Game& g) {
         // The Ace is selected first but told last, after the King, and counts high: 10 + 10 + 15
         // = 35.
         Select(g, {"AS", "QS", "KS"});
         g.frTable_Click();
     },
     {Kind::Meld, parlino::Side::Local, CardsOf({"QS", "KS", "AS"}), -1, 0, 35}},
    {"LayOffAtBothEnds",
     {.server = {"8S", "4S", "KD"},
      .client = {"3D"},
      .stack = {"KC"},
      .melds = {{"9H", "9D", "9C"}, {"5S", "6S", "7S"}},
      .drawn = true},
     [](Game& g) {
         // The two cards go to opposite ends of the run in one lay-off, and the event lists only
         // these two, not the whole column. The clicked index is column times kMeldRows plus row,
         // here row 2 of column 1; column 0 holds the Nines.
         Select(g, {"4S", "8S"});
         g.imgMeld_Click(1 * kMeldRows + 2);
     },
     {Kind::LayOff, parlino::Side::Local, CardsOf({"4S", "8S"}), -1, 1, 10}},
    {"LayOffOntoTheOpponentsMeld",
     {.server = {"KD", "4H"},
      .client = {"3D"},
      .stack = {"KC"},
      .melds = {{"5S", "6S", "7S"}},
      .clientMelds = {{"JD", "QD", "AD"}},
      .drawn = true},
     [](Game& g) {
         // Column 1 is the client's meld, as the columns of clientMelds come after those of melds.
         // The points are those of the King laid off, 10, and not of the whole meld.
         Select(g, {"KD"});
         g.imgMeld_Click(1 * kMeldRows);
     },
     {Kind::LayOff, parlino::Side::Local, CardsOf({"KD"}), -1, 1, 10}},
    {"LayOffOfAnAceBelowATwoScoresItLow",
     {.server = {"AS", "2S", "KD"},
      .client = {"3D"},
      .stack = {"KC"},
      .melds = {{"3S", "4S", "5S"}},
      .drawn = true},
     [](Game& g) {
         // Both cards go below the Three, so the Ace counts 5 like the Two and the sum is 10; a
         // high Ace would have made it 20.
         Select(g, {"AS", "2S"});
         g.imgMeld_Click(0);
     },
     {Kind::LayOff, parlino::Side::Local, CardsOf({"AS", "2S"}), -1, 0, 10}},
};

// The flag tells who moves: true for the server, false for the client.
class TypedMove : public ::testing::TestWithParam<std::tuple<MoveCase, bool>> {};

TEST_P(TypedMove, IsToldToBothSides) {
    const auto& [c, byServer] = GetParam();
    EnginePair pair;
    pair.Connect();
    ASSERT_EQ(pair.Pump(), "");
    Apply(pair, byServer ? c.position : ForClient(c.position));
    // Two types are called Side: testing::Side is one end of the pair, with its game, screen and
    // link, while parlino::Side tells whose move an event reports. The qualifiers keep them apart.
    testing::Side& mover = byServer ? pair.server : pair.client;
    testing::Side& other = byServer ? pair.client : pair.server;
    // Cleared after the position is set up, so that the exact comparisons below see nothing but
    // the move under test.
    mover.screen.moves.clear();
    other.screen.moves.clear();

    c.act(mover.game);
    ASSERT_EQ(pair.Pump(), "");

    EXPECT_EQ(mover.screen.moves, std::vector<MoveEvent>{c.expected});
    // Comparing the whole list also catches a move told twice or not at all.
    EXPECT_EQ(other.screen.moves, std::vector<MoveEvent>{Seen(c.expected, parlino::Side::Remote,
                                                              c.hiddenFromOpponent)});
    // A new meld belongs to whoever laid it, so the two tables must name opposite owners for the
    // same column. Lay-offs are left out, since they may go onto either player's meld.
    if (c.expected.kind == Kind::Meld) {
        EXPECT_EQ(mover.game.Melds().Owner(c.expected.column), parlino::Side::Local);
        EXPECT_EQ(other.game.Melds().Owner(c.expected.column), parlino::Side::Remote);
    }
}

// Combine plays every case with both movers.
INSTANTIATE_TEST_SUITE_P(EveryKind, TypedMove,
                         ::testing::Combine(::testing::ValuesIn(kMoves), ::testing::Bool()),
                         [](const auto& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores; the suffix keeps the two runs of a case apart.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_ByServer" : "_ByClient");
                         });

class Outcomes : public ::testing::Test {
protected:
    void SetUp() override {
        pair.Connect();
        ASSERT_EQ(pair.Pump(), "");
    }
    EnginePair pair;
};

TEST_F(Outcomes, ARoundIsSettledWithBothSidesFigures) {
    Apply(pair, {.server = {"9H"},
                 .client = {"3S", "KD"},
                 .stack = {"KC", "QC"},
                 .melds = {{"5H", "6H", "7H"}},
                 .drawn = true});
    // Both games are changed by hand, so they must be changed alike, with the scores crossed over:
    // what is LocalScore on one side is RemoteScore on the other.
    for (Game* g : {&pair.server.game, &pair.client.game}) g->MutableState().GamesPlayed = 4;
    pair.server.game.MutableState().LocalScore = 495;
    pair.server.game.MutableState().RemoteScore = 480;
    pair.client.game.MutableState().LocalScore = 480;
    pair.client.game.MutableState().RemoteScore = 495;
    // The Nine is the whole hand and does not extend a run that ends at the Seven, so it may be
    // discarded, and the empty hand settles the round.
    pair.server.game.imgLocal_MouseDown(0, 2);
    ASSERT_EQ(pair.Pump(), "");
    // The server melded 15 and holds nothing; the client melded nothing and holds 5 + 10.
    const RoundFigures server{15, 0, 15, 510};
    // The figures are points melded, points held, the round's result and the new total: 0 - 15 =
    // -15, and 480 - 15 = 465. For the server, 495 + 15 = 510.
    const RoundFigures client{0, 15, -15, 465};
    // Each screen is given its own player's figures first, so the two summaries hold the same pair
    // in opposite order.
    EXPECT_EQ(pair.server.screen.rounds, (std::vector<RoundSummary>{{server, client}}));
    EXPECT_EQ(pair.client.screen.rounds, (std::vector<RoundSummary>{{client, server}}));
    EXPECT_EQ(pair.server.screen.games, (std::vector<GameResult>{{true, 510, 465}}));
    EXPECT_EQ(pair.client.screen.games, (std::vector<GameResult>{{false, 465, 510}}));
}

TEST_F(Outcomes, AnErrorIsToldWithItsProcedureAndNumber) {
    // Fed in as raw data with its brackets, past the link's normal sending. The number 99 lies
    // beyond the 52 cards, and the failure must come out as a report, not as an exception thrown
    // into the test.
    pair.client.game.tcpTalker_DataArrival(0, "(M:D:99)");
    EXPECT_EQ(pair.client.screen.errors,
              (std::vector<ErrorReport>{{"Data_Process", 9, "Subscript out of range"}}));
}

// There are two ways to notice: the client is told of the close, while the server finds out only
// when its draw cannot be sent. Each must tell its screen exactly once.
TEST_F(Outcomes, AVanishedPeerIsToldOnceWhereverItIsNoticed) {
    pair.client.game.tcpTalker_Close(0);
    EXPECT_EQ(pair.client.screen.peerGone, 1);
    pair.server.link.connected = false;
    Game& server = pair.server.game;
    // Turn and draw flag are forced, as the draw would otherwise be ignored before it ever reached
    // the link.
    if (server.State().MyTurn == 0) server.MutableState().MyTurn = kTrue;
    server.MutableState().HasDrawn = 0;
    server.imgStack_Click();  // the draw cannot be sent
    EXPECT_EQ(pair.server.screen.peerGone, 1);
}

}  // namespace
}  // namespace parlino::testing

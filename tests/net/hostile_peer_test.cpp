// SPDX-License-Identifier: GPL-3.0-or-later
// What a hostile or broken peer sends, against two cores in step: every body that its own
// copy of the game would not have let it send is reported once and changes nothing, so the
// two copies still mirror each other and the game goes on.
#include <gtest/gtest.h>

#include <functional>

#include "game/texts.h"
#include "net/text.h"
#include "support/position.h"

namespace parlino::testing {
namespace {

// The first field in which two copies of one side differ; empty when none does.
std::string Changed(const TableState& b, const MeldTable& meldsBefore, const Game& after) {
    const TableState& a = after.State();
    if (!(a.LocalHand == b.LocalHand) || a.LocalCount != b.LocalCount) return "local hand";
    if (!(a.RemoteHand == b.RemoteHand) || a.RemoteCount != b.RemoteCount) return "remote hand";
    if (!(a.Stack == b.Stack) || a.StackCount != b.StackCount) return "stack";
    if (!(a.UpPile == b.UpPile) || a.UpPileCount != b.UpPileCount) return "up pile";
    if (!(a.KnownCards == b.KnownCards) || a.KnownCount != b.KnownCount) return "known cards";
    if (!(a.MeldPoints == b.MeldPoints)) return "meld points";
    if (a.MyTurn != b.MyTurn || a.HasDrawn != b.HasDrawn) return "turn";
    if (a.LocalFloating != b.LocalFloating || a.RemoteFloating != b.RemoteFloating)
        return "floating";
    if (a.GamesPlayed != b.GamesPlayed || a.LocalScore != b.LocalScore ||
        a.RemoteScore != b.RemoteScore)
        return "scores";
    if (!(meldsBefore == after.Melds())) return "table";
    return "";
}

std::string AllCodes() {
    std::string list;
    for (int c = 1; c <= 52; ++c) list += nformat(c) + ",";
    return list;
}

// The client's turn: it holds a run of Clubs to meld, a Heart pair, and the Eight of Spades
// that fits the Spades on the table; the Jack of Spades in the up pile fits nothing it holds.
const Position kClientToMove{.server = {"2S", "9D"},
                             .client = {"3C", "4C", "5C", "KH", "QH", "8S"},
                             .stack = {"7D", "8D", "TD"},
                             .upPile = {"6C", "JS", "JH"},
                             .melds = {{"5S", "6S", "7S"}},
                             .serverToMove = false};
Position Drawn(Position p) {
    p.drawn = true;
    return p;
}
Position ServerToMove(Position p) {
    p.serverToMove = true;
    return p;
}

struct Case {
    const char* name;
    Position position;
    std::string body;
    bool toClient = false;  // the server is the one that sends it
    std::function<void(EnginePair&)> before = nullptr;
};

TEST(HostilePeer, EveryBodyItsOwnRulesForbidIsReportedOnceAndChangesNothing) {
    const std::string top = nformat(Card("TD"));
    const Case cases[] = {
        {"a draw out of turn", ServerToMove(kClientToMove), "M:N:" + top},
        {"a draw of a card that is not the top one", kClientToMove, "M:N:" + nformat(Card("7D"))},
        {"a second draw in one turn", Drawn(kClientToMove), "M:N:" + top},
        {"a take after the draw", Drawn(kClientToMove), "M:U:02"},
        {"a take out of turn", ServerToMove(kClientToMove), "M:U:02"},
        {"a take from a position the pile does not have", kClientToMove, "M:U:03"},
        {"a take whose position is no number", kClientToMove, "M:U:zz"},
        {"a take from below of a card it cannot meld", kClientToMove, "M:U:01"},
        {"a discard before its draw", kClientToMove, "M:D:" + nformat(Card("3C"))},
        {"a discard out of turn", ServerToMove(Drawn(kClientToMove)), "M:D:" + nformat(Card("3C"))},
        {"a discard of a card it does not hold", Drawn(kClientToMove),
         "M:D:" + nformat(Card("2S"))},
        {"a discard of code 53", Drawn(kClientToMove), "M:D:53"},
        {"a discard of code 0", Drawn(kClientToMove), "M:D:00"},
        {"a new meld of cards it does not hold", Drawn(kClientToMove), "M:M:N:40,41,42,"},
        {"a new meld that is no meld", Drawn(kClientToMove), "M:M:N:29,30,51,"},
        {"a new meld out of its order", Drawn(kClientToMove), "M:M:N:31,30,29,"},
        {"a new meld naming a card twice", Drawn(kClientToMove), "M:M:N:29,29,30,31,"},
        {"a new meld before the draw", kClientToMove, "M:M:N:29,30,31,"},
        {"a new meld of codes beyond 52", Drawn(kClientToMove), "M:M:N:53,99,"},
        {"a new meld of no cards", Drawn(kClientToMove), "M:M:N:"},
        {"a lay-off onto column 99", Drawn(kClientToMove), "M:M:99:29,30,31,"},
        {"a lay-off that leaves out a card of the column", Drawn(kClientToMove),
         "M:M:00:06,07,08,"},
        {"a lay-off that does not fit", Drawn(kClientToMove), "M:M:00:05,06,07,08,51,"},
        {"a lay-off of nothing new", Drawn(kClientToMove), "M:M:00:05,06,07,"},
        {"a lay-off with a one-digit column", Drawn(kClientToMove), "M:M:0:05,06,07,08,"},
        {"a take after the round has ended", ServerToMove(kClientToMove), "M:U:02", true,
         [](EnginePair& p) {
             // The client's round is over (its stack ran out) and it waits for the next deal.
             p.client.game.MutableState().StackCount = 0;
             p.client.game.CheckEndOfGame();
             p.client.screen.Clear();
         }},
        {"a discard after the round has ended", ServerToMove(Drawn(kClientToMove)),
         "M:D:" + nformat(Card("2S")), true,
         [](EnginePair& p) {
             p.client.game.MutableState().StackCount = 0;
             p.client.game.CheckEndOfGame();
             p.client.screen.Clear();
         }},
        {"a deal from the client", kClientToMove, "s:" + AllCodes()},
        {"the server's version mark from the client", kClientToMove, "S:"},
        {"the server's version mark with words from the client", kClientToMove, "S:1.0 old"},
        {"a deal of no cards", kClientToMove, "s:", true},
        {"a second deal in the middle of a round", kClientToMove, "s:" + AllCodes(), true},
        {"a deal with a code twice", kClientToMove, "s:01,01," + AllCodes().substr(6), true,
         [](EnginePair& p) {
             // The client's round is over and it waits for the next deal.
             p.client.game.MutableState().StackCount = 0;
             p.client.game.CheckEndOfGame();
             p.client.screen.Clear();
         }},
        {"a deal with 53 codes", kClientToMove, "s:" + AllCodes() + "01,", true,
         [](EnginePair& p) {
             p.client.game.MutableState().StackCount = 0;
             p.client.game.CheckEndOfGame();
             p.client.screen.Clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePair pair;
        pair.Connect();
        ASSERT_EQ(pair.Pump(), "");
        Apply(pair, c.position);
        if (c.before) c.before(pair);
        Side& victim = c.toClient ? pair.client : pair.server;
        const TableState before = victim.game.State();
        const Game& g = victim.game;
        const MeldTable meldsBefore = g.Melds();

        victim.game.tcpTalker_DataArrival(c.toClient ? 0 : 1, "(" + c.body + ")");

        EXPECT_EQ(victim.screen.errors.size(), 1u);
        EXPECT_EQ(victim.screen.Count("MsgBox|An error has occurred in Data_Process:"), 1);
        EXPECT_EQ(victim.screen.Count("Pause"), 0) << "no pause for a refused take";
        EXPECT_EQ(victim.screen.Count("SetUpPileBorder"), 0);
        EXPECT_TRUE(victim.screen.moves.empty());
        EXPECT_FALSE(victim.game.Ended());
        EXPECT_TRUE(victim.link.outbox.empty()) << "the victim answers nothing";
        EXPECT_EQ(Changed(before, meldsBefore, g), "");
        if (!pair.client.game.RoundSettled()) {
            EXPECT_EQ(MirrorFault(pair.server.game, pair.client.game), "");
        }
    }
}

// The same positions, with what a correct peer sends there: applied, and the copies mirror.
TEST(HostilePeer, TheMovesItsRulesAllowStillGoThrough) {
    const Case cases[] = {
        {"the draw from the stack", kClientToMove, ""},
        {"the take from below of a card it can meld", kClientToMove, ""},
        {"the take from the top", kClientToMove, ""},
    };
    const std::function<void(Game&)> moves[] = {
        [](Game& g) { g.imgStack_Click(); },
        [](Game& g) { g.imgUpPile_Click(0); },
        [](Game& g) { g.imgUpPile_Click(2); },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EnginePair pair;
        pair.Connect();
        ASSERT_EQ(pair.Pump(), "");
        Apply(pair, cases[i].position);
        pair.client.game.SetPauseMilliseconds(0);
        moves[i](pair.client.game);
        EXPECT_EQ(pair.Pump(), "");
        EXPECT_EQ(pair.server.screen.errors.size(), 0u);
        EXPECT_EQ(pair.server.game.State().HasDrawn, 1);
    }
}

class PeerTurnRules : public ::testing::Test {
protected:
    void SetUp() override {
        pair.Connect();
        ASSERT_EQ(pair.Pump(), "");
        Apply(pair, kClientToMove);
        pair.client.game.SetPauseMilliseconds(0);
    }
    // The client's own discard would be refused, so the hostile one is sent by hand.
    void Send(const std::string& body) {
        pair.server.game.tcpTalker_DataArrival(1, "(" + body + ")");
    }
    const TableState& server() { return pair.server.game.State(); }
    EnginePair pair;
};

// Taken from below the top, a card must be melded before any discard; the receiver knows it.
TEST_F(PeerTurnRules, ACardTakenFromBelowMustBeMeldedBeforeTheDiscard) {
    pair.client.game.imgUpPile_Click(0);  // the Six of Clubs, with the two cards above it
    ASSERT_EQ(pair.Pump(), "");
    Send("M:D:" + nformat(Card("KH")));
    EXPECT_EQ(pair.server.screen.errors.size(), 1u);
    EXPECT_EQ(MirrorFault(pair.server.game, pair.client.game), "");
    // Melded, the card frees the discard again.
    SelectCards(pair.client.game, {"3C", "4C", "5C", "6C"});
    pair.client.game.frTable_Click();
    ASSERT_EQ(pair.Pump(), "");
    pair.client.screen.answers = {kAnswerYes};
    pair.client.game.imgLocal_MouseDown(HandPosition(pair.client.game, Card("KH")), 2);
    ASSERT_EQ(pair.Pump(), "");
    EXPECT_EQ(pair.server.screen.errors.size(), 1u);
    EXPECT_EQ(server().MyTurn, kTrue);
    EXPECT_EQ(MirrorFault(pair.server.game, pair.client.game), "");
}

// Taken from the top, a card may not go straight back while another card can.
TEST_F(PeerTurnRules, TheCardTakenFromTheTopMayNotBeTheDiscard) {
    pair.client.game.imgUpPile_Click(2);  // the Jack of Hearts
    ASSERT_EQ(pair.Pump(), "");
    Send("M:D:" + nformat(Card("JH")));
    EXPECT_EQ(pair.server.screen.errors.size(), 1u);
    EXPECT_EQ(server().MyTurn, kFalse);
    EXPECT_EQ(MirrorFault(pair.server.game, pair.client.game), "");
}

// Takes out of turn, as many as the connection stands: no pause, no framed cards, each
// refused and counted, the first one reported.
TEST_F(PeerTurnRules, TakesOutOfTurnNeverPause) {
    std::string frames;
    for (int i = 0; i < kMaxRefusedBodies - 1; ++i) frames += "(M:U:00)";
    Apply(pair, ServerToMove(kClientToMove));
    pair.server.game.tcpTalker_DataArrival(1, frames);
    EXPECT_EQ(pair.server.screen.Count("Pause"), 0);
    EXPECT_EQ(pair.server.screen.Count("SetUpPileBorder"), 0);
    EXPECT_EQ(pair.server.screen.errors.size(), 1u);
    EXPECT_EQ(pair.server.screen.refusedBodies.size(), kMaxRefusedBodies - 1u);
    EXPECT_FALSE(pair.server.game.Ended());
    EXPECT_EQ(MirrorFault(pair.server.game, pair.client.game), "");
}

// A screen that tells which meld columns were redrawn.
class ColumnScreen : public FakeScreen {
public:
    std::vector<int> columns;
    void RefreshMeldColumn(int column) override { columns.push_back(column); }
};

TEST(HostilePeer, AMeldRedrawsOnlyItsColumn) {
    ColumnScreen screen;
    FakeLink link;
    Game game(screen, link);
    TableState& st = game.MutableState();
    st.GamesPlayed = 1;
    st.HasDrawn = 1;
    Fill(st.RemoteHand, st.RemoteCount, {"8S", "3C", "4C", "5C", "KH"});
    for (const auto& meld : std::vector<std::vector<std::string>>{
             {"5S", "6S", "7S"}, {"9H", "TH", "JH"}, {"KD", "KC", "KS"}}) {
        const int col = game.CreateMeldColumn(parlino::Side::Local);
        for (std::size_t r = 0; r < meld.size(); ++r)
            game.MutableMelds().Tag(col * kMeldRows + static_cast<long>(r)) = Card(meld[r]);
    }
    game.Data_Process("M:M:00:05,06,07,08,");
    game.Data_Process("M:M:02:" + nformat(Card("KS")) + "," + nformat(Card("KD")) + "," +
                      nformat(Card("KC")) + "," + nformat(Card("KH")) + ",");
    game.Data_Process("M:M:N:29,30,31,");
    EXPECT_TRUE(screen.errors.empty()) << screen.boxes.front();
    EXPECT_EQ(screen.columns, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(screen.Count("RefreshMelds"), 0);
}

// Bytes without a closing parenthesis: the receiver keeps no more than the longest body, says
// so once, and takes up the stream again after the next ")".
TEST(HostilePeer, AFrameThatNeverClosesIsCutAndReportedOnce) {
    EnginePair pair;
    pair.Connect();
    ASSERT_EQ(pair.Pump(), "");
    Apply(pair, kClientToMove);
    Game& server = pair.server.game;
    const std::string chunk(64 * 1024, '7');
    server.tcpTalker_DataArrival(1, "(M:D:");
    for (int i = 0; i < 160; ++i) {  // 10 MB
        server.tcpTalker_DataArrival(1, chunk);
        ASSERT_LE(server.State().RecvBuffer.size(), kMaxMoveFrame);
    }
    EXPECT_EQ(pair.server.screen.errors.size(), 1u);
    EXPECT_EQ(pair.server.screen.errors[0].procedure, "tcpTalker_DataArrival");
    server.tcpTalker_DataArrival(1, "77)(M:N:" + nformat(Card("TD")) + ")");
    EXPECT_EQ(pair.server.screen.errors.size(), 1u) << "the tail of the cut frame is dropped";
    EXPECT_EQ(server.State().RemoteCount, 7) << "the draw after it is applied";
    EXPECT_EQ(server.State().RecvBuffer, "");
}

// A long chat line keeps its head (the chat text marks the cut) and is no error.
TEST(HostilePeer, AnOverlongChatLineKeepsItsHead) {
    EnginePair pair;
    pair.Connect();
    ASSERT_EQ(pair.Pump(), "");
    Game& server = pair.server.game;
    server.tcpTalker_DataArrival(1, "(C:" + std::string(1 << 20, 'a'));
    EXPECT_LE(server.State().RecvBuffer.size(), kMaxChatFrame);
    server.tcpTalker_DataArrival(1, std::string(1000, 'b') + ")(C:next)");
    ASSERT_EQ(pair.server.screen.chat.size(), 2u);
    EXPECT_GT(pair.server.screen.chat[0].size(), 4000u);
    EXPECT_LE(pair.server.screen.chat[0].size(), kMaxChatFrame + text::kOpponentSays.size());
    EXPECT_EQ(pair.server.screen.chat[0].find('b'), std::string::npos);
    EXPECT_EQ(pair.server.screen.chat[1], "OPPONENT: next");
    EXPECT_TRUE(pair.server.screen.errors.empty());
}

// A client that connects and closes without a byte (a port scan) is no game: the host listens
// again, says so, and the next client gets its deal.
TEST(HostilePeer, AClientThatNeverSpokeLeavesTheHostListening) {
    FakeScreen screen;
    FakeLink link;
    Game host(screen, link);
    host.mnuServer_Click();
    host.tcpTalker_ConnectionRequest(0, 1);
    ASSERT_EQ(host.State().Role, kServer);
    host.tcpTalker_Close(1);
    EXPECT_FALSE(host.Ended());
    EXPECT_EQ(screen.peerGone, 0);
    EXPECT_EQ(screen.Count("MsgBox"), 0);
    EXPECT_EQ(host.State().Role, kNotConnected);
    EXPECT_EQ(host.State().GamesPlayed, 0);
    EXPECT_EQ(host.State().LocalCount, 0);
    EXPECT_EQ(
        screen.status.Caption.rfind("A connection closed without a word. Waiting for client", 0),
        0u)
        << screen.status.Caption;
    EXPECT_EQ(link.states[0], kStateListening);

    host.tcpTalker_ConnectionRequest(0, 2);
    EXPECT_EQ(host.State().Role, kServer);
    EXPECT_EQ(host.State().GamesPlayed, 1);
    EXPECT_EQ(link.sent.back().rfind("(s:", 0), 0u);

    // One that has spoken is a real opponent: its leaving ends the game as before.
    host.tcpTalker_DataArrival(1, "(C:hi)");
    host.tcpTalker_Close(1);
    EXPECT_EQ(screen.peerGone, 1);
    EXPECT_TRUE(host.Ended());
}

}  // namespace
}  // namespace parlino::testing

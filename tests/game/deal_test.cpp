// SPDX-License-Identifier: GPL-3.0-or-later
// Dealing a round: the shuffle, the "s:" text, the server's deal and the client's deal from
// that text, and what a deal resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "game/cards.h"
#include "support/scripted_deck.h"
#include "support/table_builder.h"

namespace parlino {
namespace {

using testing::Contents;
using testing::ScriptedDeck;
using testing::TestGame;

// A stack order that is easy to tell apart from any sorted one.
std::vector<Integer> Order() {
    // Seven and 52 share no factor, so i * 7 % 52 runs through 0 to 51 without a repeat and the
    // result is a full deck of codes 1 to 52. It begins 1, 8, 15, and index 37, which becomes the
    // up card, holds 37 * 7 % 52 + 1 = 52.
    std::vector<Integer> order;
    for (int i = 0; i < 52; ++i) order.push_back(static_cast<Integer>(i * 7 % 52 + 1));
    return order;
}

std::vector<int> Draws(const std::vector<Integer>& codes) {
    return std::vector<int>(codes.begin(), codes.end());
}

// The last code is followed by a comma as well, so codes 1 and 8 alone would give the text up to
// and including the second comma.
std::string DealText(const std::vector<Integer>& stack) {
    std::string text = "s:";
    for (Integer c : stack) text += nformat(c) + ",";
    return text;
}

std::vector<Integer> Sorted(std::vector<Integer> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Both ends are included, and the step of two follows the alternate dealing from the top: 51 down
// to 39 visits 51, 49, 47, 45, 43, 41 and 39, seven cards. The indexing is unchecked, so both ends
// must lie inside the stack.
std::vector<Integer> Positions(const std::vector<Integer>& stack, int from, int to) {
    std::vector<Integer> cards;
    for (int i = from; i >= to; i -= 2) cards.push_back(stack[static_cast<std::size_t>(i)]);
    return cards;
}

bool InHandOrder(const std::vector<Integer>& hand) {
    auto key = [](Integer c) {
        const int v = GetCardValue(c);
        // An Ace ranks 13, just above the King's 12, and the factor of four leaves the suit to
        // decide between equal values. A Two gets 4 plus its suit, an Ace 52 plus its suit.
        return (v == 1 ? 13 : v - 1) * 4 + GetCardSuit(c);
    };
    return std::is_sorted(hand.begin(), hand.end(),
                          [&](Integer a, Integer b) { return key(a) < key(b); });
}

class Deal : public ::testing::Test {
protected:
    TestGame server;
    TestGame client;
    int reseeds = 0;

    // The client connects; the server accepts and deals from the scripted draws.
    void Connect(const std::vector<int>& draws) {
        // The scripted source has to be in place before the connection request, because accepting
        // the request already shuffles and deals. The counter is passed by address so that a test
        // can read it afterwards.
        server.game.SetRandomSource(std::make_unique<ScriptedDeck>(
            std::vector<int>(draws), ScriptedDeck::Then::Repeat, false, &reseeds));
        server.game.tcpTalker_ConnectionRequest(0, 1);
        // The client has no real socket here, so its role and its connected state on element 0 are
        // set by hand before the deal reaches it.
        client.st().Role = kClient;
        client.link.states[0] = kStateConnected;
        DeliverDeal();
    }

    void DeliverDeal() {
        // A failed ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_FALSE(server.link.sent.empty());
        const std::string& frame = server.link.sent.back();
        ASSERT_GE(frame.size(), 2u);
        // A sent frame is wrapped in parentheses, while Data_Process is given the bare text, so
        // the first and last characters are dropped. The size check above keeps size() - 2 from
        // wrapping around.
        client.game.Data_Process(frame.substr(1, frame.size() - 2));
    }

    // All 52 slots are read, not just StackCount of them, since dealt cards stay in the array
    // above the count.
    std::vector<Integer> ServerStack() const { return Contents(server.game.State().Stack, 52); }
};

TEST_F(Deal, AFreshGameHoldsNoCards) {
    const TableState& st = server.game.State();
    EXPECT_EQ(st.Role, "Not Connected");
    for (Integer v :
         {st.RevealMode, st.StackCount, st.LocalCount, st.RemoteCount, st.KnownCount,
          st.UpPileCount, st.MyTurn, st.GamesPlayed, st.LocalScore, st.RemoteScore, st.HasDrawn,
          st.MustMeldCard, st.NoDiscardCard, st.LocalFloating, st.RemoteFloating}) {
        EXPECT_EQ(v, 0);
    }
    // There are 53 entries because card codes 1 to 52 index the array directly.
    EXPECT_EQ(st.MeldPoints, IntArray<53>{});
    EXPECT_EQ(st.Stack, CardArray{});
    EXPECT_TRUE(st.RecvBuffer.empty());
    // The table starts with its one hidden, empty image.
    EXPECT_EQ(server.game.Melds().Tags, std::vector<Integer>{0});
}

TEST_F(Deal, TheStackIsTheOrderDrawnWithRepeatsRejected) {
    const std::vector<Integer> order = Order();
    // Every draw after the first is preceded by a code already placed.
    std::vector<int> draws = {order[0]};
    // Three draws are added for each further card, two repeats and one new code: 1, then 1, 1, 8,
    // then 8, 1, 15. That makes 154 draws for 52 cards, so 102 have to be rejected without leaving
    // a gap in the stack.
    for (std::size_t i = 1; i < order.size(); ++i) {
        draws.push_back(order[i - 1]);
        draws.push_back(order[0]);
        draws.push_back(order[i]);
    }
    Connect(draws);

    EXPECT_EQ(ServerStack(), order);
    EXPECT_EQ(reseeds, 1);
    // Accepting the client and dealing to it must produce one frame between them, which is the one
    // DeliverDeal takes.
    ASSERT_EQ(server.link.sent.size(), 1u);
    // On the server's game socket, element 1.
    const std::string send = "SendData|1|(" + DealText(order) + ")";
    EXPECT_NE(std::find(server.link.calls.begin(), server.link.calls.end(), send),
              server.link.calls.end());
    EXPECT_TRUE(server.screen.boxes.empty());
    EXPECT_TRUE(client.screen.boxes.empty());
}

TEST_F(Deal, HandsAndUpCardComeFromTheirStackPositions) {
    const std::vector<Integer> order = Order();
    Connect(Draws(order));
    const TableState& s = server.game.State();
    const TableState& c = client.game.State();

    // The top card, index 51, goes to the server and the next to the client, so the server's cards
    // sit at odd positions and the client's at even ones.
    const std::vector<Integer> serverCards = Positions(order, 51, 39);
    const std::vector<Integer> clientCards = Positions(order, 50, 38);
    // Only the local hand is sorted; the remote hand keeps the order dealt.
    EXPECT_EQ(Sorted(Contents(s.LocalHand, s.LocalCount)), Sorted(serverCards));
    EXPECT_TRUE(InHandOrder(Contents(s.LocalHand, s.LocalCount)));
    EXPECT_EQ(Contents(s.RemoteHand, s.RemoteCount), clientCards);
    EXPECT_EQ(Sorted(Contents(c.LocalHand, c.LocalCount)), Sorted(clientCards));
    EXPECT_TRUE(InHandOrder(Contents(c.LocalHand, c.LocalCount)));
    EXPECT_EQ(Contents(c.RemoteHand, c.RemoteCount), serverCards);

    for (const TableState* side : {&s, &c}) {
        EXPECT_EQ(Contents(side->Stack, 52), order);
        // Fifteen cards have left the stack, seven for each hand and one up card, and 52 - 15 =
        // 37. The up card is therefore the one at index 37, just above what remains.
        EXPECT_EQ(side->StackCount, 37);
        EXPECT_EQ(Contents(side->UpPile, side->UpPileCount), std::vector<Integer>{order[37]});
        EXPECT_EQ(side->LocalCount, 7);
        EXPECT_EQ(side->RemoteCount, 7);
    }
    for (const TestGame* side : {&server, &client}) {
        EXPECT_EQ(side->screen.cardsLeft, "Deck (37)");
        EXPECT_EQ(side->screen.stackPicture, kCardBack);
    }
}

// The host's own deal is judged as a received one is: only the dealer deals, and only when
// no round is in play; a refused deal sends nothing and changes no card.
TEST_F(Deal, TheHostsOwnDealIsJudgedLikeAReceivedOne) {
    struct Case {
        const char* name;
        std::string role;
        Integer settled;  // the round before is over
        bool dealt;
    };
    const Case cases[] = {
        {"the host between rounds", kServer, 1, true},
        {"the host in a round", kServer, 0, false},
        {"the client between rounds", kClient, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame g;
        g.link.states[0] = g.link.states[1] = kStateConnected;
        g.st().Role = kServer;
        g.game.ShuffleStack();  // the first round
        ASSERT_EQ(g.link.sent.size(), 1u);
        const TableState before = g.game.State();
        g.st().Role = c.role;
        g.st().RoundSettled = c.settled;
        g.game.ShuffleStack();
        EXPECT_EQ(g.link.sent.size(), c.dealt ? 2u : 1u);
        EXPECT_EQ(g.game.State().GamesPlayed, before.GamesPlayed + (c.dealt ? 1 : 0));
        if (!c.dealt) {
            EXPECT_EQ(g.game.State().LocalHand, before.LocalHand);
            ASSERT_EQ(g.screen.errors.size(), 1u);
            EXPECT_EQ(g.screen.errors[0].procedure, "ShuffleStack");
        }
    }
}

TEST_F(Deal, RealShufflesArePermutations) {
    server.st().Role = kServer;
    server.link.states[1] = kStateConnected;
    std::vector<Integer> all(52);
    std::iota(all.begin(), all.end(), Integer{1});
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        server.st().RoundSettled = 1;  // the host deals once a round is over
        server.game.ShuffleStack();
        const TableState& s = server.game.State();
        ASSERT_EQ(Sorted(ServerStack()), all);
        ASSERT_EQ(server.link.sent.back(), std::string("(").append(DealText(ServerStack())) + ")");
        // Every card is in exactly one place after the deal.
        std::vector<Integer> seen = Contents(s.Stack, s.StackCount);
        for (const auto& pile :
             {Contents(s.LocalHand, s.LocalCount), Contents(s.RemoteHand, s.RemoteCount),
              Contents(s.UpPile, s.UpPileCount)}) {
            seen.insert(seen.end(), pile.begin(), pile.end());
        }
        ASSERT_EQ(Sorted(seen), all);
    }
}

TEST_F(Deal, TheClientOpensTheFirstRoundAndTheSidesAlternate) {
    Connect(Draws(Order()));
    struct Round {
        Integer gamesPlayed;
        bool serverTurn;
        const char* finished;
    };
    const Round rounds[] = {{1, false, "Total Games Played: 0"},
                            {2, true, "Total Games Played: 1"},
                            {3, false, "Total Games Played: 2"}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.gamesPlayed);
        if (r.gamesPlayed > 1) {
            // The client takes a deal only once its round is over, as after a last discard.
            client.st().StackCount = 0;
            client.game.CheckEndOfGame();
            server.st().RoundSettled = 1;  // and the host once its own is
            server.game.ShuffleStack();
            DeliverDeal();
        }
        EXPECT_EQ(server.game.State().GamesPlayed, r.gamesPlayed);
        EXPECT_EQ(client.game.State().GamesPlayed, r.gamesPlayed);
        EXPECT_EQ(server.game.State().MyTurn != 0, r.serverTurn);
        EXPECT_EQ(client.game.State().MyTurn != 0, !r.serverTurn);
        EXPECT_EQ(server.screen.scores.TotGamesPlayed, r.finished);
        EXPECT_EQ(client.screen.scores.TotGamesPlayed, r.finished);
    }
}

// Whatever the last round left behind, a deal starts the next one clean, on both sides.
TEST_F(Deal, ADealClearsWhatTheLastRoundLeft) {
    server.st().Role = kServer;
    server.link.states[1] = kStateConnected;
    client.st().Role = kClient;
    // The server has to come first, because the client's turn in the loop delivers the frame the
    // server has just sent.
    for (TestGame* side : {&server, &client}) {
        SCOPED_TRACE(side == &server ? "server" : "client");
        TableState& st = side->st();
        // Odd codes get positive points and even ones negative, so leftovers of both players are
        // present.
        for (int c = 1; c <= 52; ++c) st.MeldPoints[c] = static_cast<Integer>(c % 2 ? 10 : -5);
        testing::AddColumn(side->game.MutableMelds(), "7S 7D 7C");
        testing::AddColumn(side->game.MutableMelds(), "2H 3H 4H 5H");
        // Ten cards reach well past the single up card of a new round, so a deal that merely
        // lowered the count would leave old codes behind for the slot check below.
        testing::Put(st.UpPile, st.UpPileCount, "9S 9D 9C 9H TS TD TC TH JS JD");
        testing::Put(st.KnownCards, st.KnownCount, "QS QD QC");
        st.LocalFloating = kTrue;
        st.RemoteFloating = kTrue;
        st.HasDrawn = 1;

        if (side == &server) {
            server.game.ShuffleStack();
        } else {
            DeliverDeal();
        }

        for (int c = 1; c <= 52; ++c) EXPECT_EQ(st.MeldPoints[c], 0) << c;
        EXPECT_EQ(side->game.Melds(), MeldTable{});
        EXPECT_EQ(st.UpPileCount, 1);
        for (int i = 1; i < 52; ++i) EXPECT_EQ(st.UpPile[i], 0) << i;
        EXPECT_EQ(st.KnownCount, 0);
        EXPECT_EQ(st.KnownCards, CardArray{});
        EXPECT_EQ(st.LocalFloating, kFalse);
        EXPECT_EQ(st.RemoteFloating, kFalse);
        EXPECT_EQ(st.HasDrawn, 0);
        // The round's meld columns are numbered from 0 again.
        EXPECT_EQ(side->game.CreateMeldColumn(), 0);
        EXPECT_EQ(side->game.Melds().ImageCount(), 13);
        EXPECT_TRUE(side->screen.boxes.empty());
    }
}

}  // namespace
}  // namespace parlino

// SPDX-License-Identifier: GPL-3.0-or-later
// Two games joined by in-memory links, the server on element 1 and the client on element 0,
// each with a scripted screen. Messages wait until the test delivers them, one at a time,
// so the mirror of the two states can be checked after every one.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/fake_link.h"
#include "support/fake_screen.h"
#include "support/scripted_deck.h"

namespace parlino::testing {

struct Side {
    explicit Side(int element) : link(element), game(screen, link) {}
    FakeScreen screen;
    MemoryLink link;
    Game game;
};

inline std::vector<Integer> Cards(const CardArray& cards, Integer count) {
    std::vector<Integer> v;
    for (int i = 0; i < count; ++i) v.push_back(cards[i]);
    std::sort(v.begin(), v.end());
    return v;
}

// The two copies agree with local and remote exchanged; empty when they do.
inline std::string MirrorFault(const Game& a, const Game& b) {
    const TableState& x = a.State();
    const TableState& y = b.State();
    if (Cards(x.LocalHand, x.LocalCount) != Cards(y.RemoteHand, y.RemoteCount)) return "hand a";
    if (Cards(x.RemoteHand, x.RemoteCount) != Cards(y.LocalHand, y.LocalCount)) return "hand b";
    if (x.LocalScore != y.RemoteScore || x.RemoteScore != y.LocalScore) return "scores";
    if (x.LocalFloating != y.RemoteFloating || x.RemoteFloating != y.LocalFloating)
        return "floating";
    if (!(x.Stack == y.Stack) || x.StackCount != y.StackCount) return "stack";
    if (!(x.UpPile == y.UpPile) || x.UpPileCount != y.UpPileCount) return "up pile";
    if (x.GamesPlayed != y.GamesPlayed) return "games played";
    if (!(a.Melds() == b.Melds())) return "table";
    for (int c = 1; c <= 52; ++c) {
        if (x.MeldPoints[c] != -y.MeldPoints[c]) return "meld points " + std::to_string(c);
    }
    if (x.MyTurn != 0 && y.MyTurn != 0) return "both on turn";
    return "";
}

// Under the fair deal each copy holds the other hand and the stack partly as unknown cards:
// the two agree on everything both may know, and every card one knows of the other's hand
// or of the stack is the card the other has there. Empty when they do.
inline std::string KnownMirrorFault(const Game& a, const Game& b) {
    const TableState& x = a.State();
    const TableState& y = b.State();
    const auto seenIn = [](const CardArray& seen, Integer seenCount, const CardArray& own,
                           Integer ownCount) {
        if (seenCount != ownCount) return false;
        const std::vector<Integer> held = Cards(own, ownCount);
        for (int i = 0; i < seenCount; ++i) {
            if (seen[i] == kUnknownCard) continue;
            if (!std::binary_search(held.begin(), held.end(), seen[i])) return false;
        }
        return true;
    };
    if (!seenIn(y.RemoteHand, y.RemoteCount, x.LocalHand, x.LocalCount)) return "hand a";
    if (!seenIn(x.RemoteHand, x.RemoteCount, y.LocalHand, y.LocalCount)) return "hand b";
    if (x.StackCount != y.StackCount) return "stack";
    for (int i = 0; i < x.StackCount; ++i) {
        if (x.Stack[i] != kUnknownCard && y.Stack[i] != kUnknownCard && x.Stack[i] != y.Stack[i])
            return "stack card " + std::to_string(i);
    }
    if (x.LocalScore != y.RemoteScore || x.RemoteScore != y.LocalScore) return "scores";
    if (!(x.UpPile == y.UpPile) || x.UpPileCount != y.UpPileCount) return "up pile";
    if (x.GamesPlayed != y.GamesPlayed) return "games played";
    if (!(a.Melds() == b.Melds())) return "table";
    if (x.MyTurn != 0 && y.MyTurn != 0) return "both on turn";
    return "";
}

class EnginePair {
public:
    Side server{1};
    Side client{0};
    std::deque<int> deckCodes;  // what the server's shuffles draw; empty: a real generator

    // Connects the client, has the server accept and deal, and delivers the deal.
    void Connect(bool scriptedDeck = false) {
        if (scriptedDeck) {
            server.game.SetRandomSource(std::make_unique<ScriptedDeck>(&deckCodes));
        }
        client.screen.inputs.push_back("127.0.0.1");
        client.game.mnuClient_Click();
        server.game.tcpTalker_ConnectionRequest(0, 1);
    }

    // Delivers every waiting message both ways, checking the mirror after each one; returns
    // the first fault found, or an empty text.
    std::string Pump() {
        for (int guard = 0; guard < 10000; ++guard) {
            bool moved = server.link.DeliverOne(client.game, 0);
            if (!moved) moved = client.link.DeliverOne(server.game, 1);
            if (!moved) return "";
            // Between a round's end and the client's next deal the two sides are a round apart.
            if (server.game.RoundSettled() || client.game.RoundSettled()) continue;
            const std::string fault = MirrorFault(server.game, client.game);
            if (!fault.empty()) return fault;
        }
        return "messages never stop";
    }

    Side& Mover() { return server.game.State().MyTurn ? server : client; }
};

// The hand position of a card, -1 when the local hand does not hold it.
inline int HandPosition(const Game& g, Integer card) {
    for (int i = 0; i < g.State().LocalCount; ++i) {
        if (g.State().LocalHand[i] == card) return i;
    }
    return -1;
}

}  // namespace parlino::testing

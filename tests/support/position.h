// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a table position on both sides of an engine pair, mirrored, from short card names
// ("KH" King of Hearts, "TS" Ten of Spades), so a test shows exactly the cards it is about;
// either player may have laid the melds.
#pragma once

#include <string>
#include <vector>

#include "game/cards.h"
#include "game/rules.h"
#include "support/cards.h"
#include "support/engine_pair.h"

namespace parlino::testing {

struct Position {
    std::vector<std::string> server{}, client{}, stack{}, upPile{};  // stack bottom first
    std::vector<std::vector<std::string>> melds{};                   // laid by the server
    std::vector<std::vector<std::string>> clientMelds{};  // laid by the client, after those
    bool serverToMove = true;
    bool drawn = false;
};

inline void Fill(CardArray& a, Integer& count, const std::vector<std::string>& names) {
    Put(a, count, CardsOf(names));
}

// On any two games in step, the server's and the client's.
inline void Apply(Game& server, Game& client, const Position& p) {
    for (int s = 0; s < 2; ++s) {
        const bool isServer = s == 0;
        Game& g = isServer ? server : client;
        TableState& st = g.MutableState();
        Fill(st.LocalHand, st.LocalCount, isServer ? p.server : p.client);
        Fill(st.RemoteHand, st.RemoteCount, isServer ? p.client : p.server);
        g.SortHand();
        Fill(st.Stack, st.StackCount, p.stack);
        Fill(st.UpPile, st.UpPileCount, p.upPile);
        st.KnownCount = 0;
        st.MeldPoints.Fill(0);
        MeldTable& table = g.MutableMelds();
        table = MeldTable{};
        for (const bool byServer : {true, false}) {
            const bool own = byServer == isServer;
            for (const auto& meld : byServer ? p.melds : p.clientMelds) {
                const parlino::Side owner = own ? parlino::Side::Local : parlino::Side::Remote;
                const std::vector<Integer> cards = CardsOf(meld);
                const MeldCards laid(cards.begin(), cards.end());
                rules::PlaceMeld(table, g.CreateMeldColumn(owner), laid);
                rules::ScoreLaid(st, owner, laid);
            }
        }
        st.MyTurn = (p.serverToMove == isServer) ? kTrue : kFalse;
        st.HasDrawn = p.drawn ? 1 : 0;
        for (const parlino::Side seat : {parlino::Side::Local, parlino::Side::Remote}) {
            st.MustMeld(seat) = 0;
            st.NoDiscard(seat) = 0;
        }
        st.LocalFloating = st.RemoteFloating = kFalse;
        // A position in the middle of a game: both players have moved before, and nothing
        // of theirs was refused yet.
        g.MutablePeer() = PeerTally{};
        NoteApplied(g.MutablePeer());
    }
}

inline void Apply(EnginePair& pair, const Position& p) {
    Apply(pair.server.game, pair.client.game, p);
    pair.server.screen.Clear();
    pair.client.screen.Clear();
}

// Selects the named cards in the mover's hand.
inline void SelectCards(Game& g, const std::vector<std::string>& names) {
    for (const auto& n : names) g.imgLocal_MouseDown(HandPosition(g, Card(n)), 1);
}

}  // namespace parlino::testing

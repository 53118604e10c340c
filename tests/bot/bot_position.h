// SPDX-License-Identifier: GPL-3.0-or-later
// Positions for the bot's tests, written with short card names ("KH" King of Hearts, "TS"
// Ten of Spades), and a fresh core set up in such a position with this side on turn, for
// trying a move and seeing whether the rules take it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "bot/moves.h"
#include "game/game.h"
#include "game/melds.h"
#include "game/rules.h"
#include "support/fake_link.h"
#include "support/fake_screen.h"
#include "support/position.h"

namespace parlino::bot::testing {

inline Integer C(const std::string& name) {
    return parlino::testing::Card(name);
}

inline std::vector<Integer> Cs(const std::vector<std::string>& names) {
    return parlino::testing::CardsOf(names);
}

struct Spot {
    std::vector<std::string> hand = {};
    std::vector<std::string> up = {};  // bottom first
    std::vector<std::vector<std::string>> melds = {};
    int stack = 20;  // filled with cards named nowhere else
    int remote = 7;  // likewise
    bool drawn = false;
    // The opponent's cards this side saw it take (counted in `remote`).
    std::vector<std::string> known = {};
};

struct Position {
    TableState st;
    MeldTable table;
};

using parlino::testing::Put;

inline MeldTable TableOf(const std::vector<std::vector<Integer>>& melds) {
    MeldTable t;
    for (const auto& meld : melds) {
        MeldCards cards(meld.begin(), meld.end());
        SortMeld(cards);
        rules::PlaceMeld(t, rules::AddMeldColumn(t, parlino::Side::Local), cards);
    }
    return t;
}

inline Position Make(const Spot& s) {
    Position p;
    std::vector<Integer> used = Cs(s.hand);
    for (Integer c : Cs(s.up)) used.push_back(c);
    for (Integer c : Cs(s.known)) used.push_back(c);
    std::vector<std::vector<Integer>> melds;
    for (const auto& m : s.melds) {
        melds.push_back(Cs(m));
        for (Integer c : melds.back()) used.push_back(c);
    }
    std::vector<Integer> spare;
    for (Integer c = 1; c <= 52; ++c) {
        if (std::find(used.begin(), used.end(), c) == used.end()) spare.push_back(c);
    }
    const auto unknown = static_cast<long>(s.remote - s.known.size());
    std::vector<Integer> remote = Cs(s.known);
    remote.insert(remote.end(), spare.begin(), spare.begin() + unknown);
    const std::vector<Integer> stack(spare.begin() + unknown, spare.begin() + unknown + s.stack);
    Put(p.st.LocalHand, p.st.LocalCount, Cs(s.hand));
    Put(p.st.RemoteHand, p.st.RemoteCount, remote);
    Put(p.st.Stack, p.st.StackCount, stack);
    Put(p.st.UpPile, p.st.UpPileCount, Cs(s.up));
    Put(p.st.KnownCards, p.st.KnownCount, Cs(s.known));
    p.table = TableOf(melds);
    p.st.Role = kServer;
    p.st.GamesPlayed = 1;
    p.st.MyTurn = kTrue;
    p.st.HasDrawn = s.drawn ? 1 : 0;
    return p;
}

// A core in the position, this side (the server) on turn, its socket connected.
struct Core {
    explicit Core(const Position& p) {
        link.states[1] = kStateConnected;
        game.SetPauseMilliseconds(0);
        game.MutableState() = p.st;
        game.MutableMelds() = p.table;
    }
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Whether the last command sent a message starting with `prefix` and showed no refusal.
    bool Took(const std::string& prefix) const {
        const bool sent =
            std::any_of(link.sent.begin(), link.sent.end(),
                        [&](const std::string& f) { return f.rfind("(" + prefix, 0) == 0; });
        const bool refused =
            std::any_of(screen.calls.begin(), screen.calls.end(), [](const std::string& c) {
                return c.rfind("MsgBox|", 0) == 0 && c.find("|Ok|") != std::string::npos;
            });
        return sent && !refused;
    }

    void Select(const std::vector<Integer>& cards) {
        for (Integer c : cards) {
            for (int i = 0; i < game.State().LocalCount; ++i) {
                if (game.State().LocalHand[i] == c) game.imgLocal_MouseDown(i, 1);
            }
        }
    }

    parlino::testing::FakeScreen screen;
    parlino::testing::FakeLink link;
    Game game{screen, link};
};

inline View ViewOf(const Position& p) {
    return {p.st, p.table, false};
}

}  // namespace parlino::bot::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// What a player at the window sees of the table, as a value of its own: the computer
// opponent's move choice receives this and never the core's state, which also holds the
// opponent's hand and the order of the stack.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bot/moves.h"
#include "game/card_facts.h"
#include "game/game.h"

namespace parlino::bot {

// A set of card codes, one bit per code 1..52.
using CardSet = std::uint64_t;

inline CardSet BitOf(long code) {
    return IsCardCode(code) ? CardSet{1} << code : 0;
}

// The opponent's last discard and the table just before it as the opponent saw it (its hidden
// cards erased, `takenByUs` the cards it had seen this side take from the up pile): a deal of
// its hand should explain the discard.
struct TheirDiscard {
    TableState st;
    MeldTable table;
    Integer card = 0;
    CardSet takenByUs = 0;
    CardSet mayBeBarred = 0;  // cards it took this turn that it may not have been allowed to throw
    // Its turn as a whole: the draw came from the stack, or `took` these up-pile cards; it
    // laid down `laid` before the discard.
    bool fromStack = true;
    CardSet took = 0;
    CardSet laid = 0;
    std::shared_ptr<const TheirDiscard> earlier;  // its turn before, when read; none otherwise
};

struct PlayerView {
    // A copy of the table state in which every hidden card is erased (0) and the counts are
    // kept: the stack holds StackCount zeros, the opponent's hand its known cards and then
    // zeros. The rules read only what is left, so they still apply to it. A code out of the
    // range of cards (something a hostile peer may send) is erased as well.
    TableState st;
    MeldTable table;
    bool settled = false;
    std::vector<Integer> theirKnown;  // cards the opponent took from the up pile and still holds
    CardSet discarded = 0;            // every card seen on the up pile this round
    // Read from the opponent's turns this round (OpponentReading): the up cards it passed
    // over for the stack, and the cards it discarded.
    CardSet theyPassed = 0;
    CardSet theyDiscarded = 0;
    CardSet weTook = 0;  // the cards this side took from the up pile this round
    // The opponent's discard since this side's last turn, when its turn was read (a draw from
    // the stack, a discard, cards left in its hand); none otherwise.
    std::shared_ptr<const TheirDiscard> theirDiscard;

    // `discardedSeen`: the up-pile cards seen earlier in the round, kept by the caller.
    static PlayerView Of(const Game& g, CardSet discardedSeen = 0);

    View Visible() const { return {st, table, settled}; }
    bool ToDraw() const { return Visible().ToDraw(); }
    bool ToPlay() const { return Visible().ToPlay(); }

    // The cards this side cannot see (the opponent's unknown cards and the stack), in code
    // order; and whether their number matches the hidden places.
    std::vector<Integer> Unseen() const;
    bool Consistent() const;
};

}  // namespace parlino::bot

// SPDX-License-Identifier: GPL-3.0-or-later
// What the opponent's draws and discards say about its hand. A player who draws from the
// stack although the top of the up pile would have made a meld with two of its cards, or who
// discards such a card, is seldom holding those two cards. The strong level reads, from one
// of its own turns to the next, the up card the opponent passed over for the stack and the
// card it discarded, and deals the worlds of its search so that hands which would have used
// them come up less often. It also keeps the table as the opponent saw it before each of its
// discards, so that a dealt hand can be tried: would the default level, holding it, have
// thrown that card (and laid down nothing more)? Hands that would not come up less often.
#pragma once

#include <memory>

#include "bot/view.h"

namespace parlino::bot {

// Follows one side's views through a round: Read is given each view this side decides on,
// in order, and fills in the view's `theyPassed` and `theyDiscarded`.
class OpponentReading {
public:
    // `newRound`: the view is the first of a round (what was read before no longer holds).
    void Read(PlayerView& v, bool newRound);

private:
    CardSet passed_ = 0, discarded_ = 0;
    std::shared_ptr<const TheirDiscard> lastDiscard_;  // read at this side's draw
    // This side's hand, the up pile and the table's cards at its last view.
    CardSet lastHand_ = 0, lastUp_ = 0, lastTable_ = 0;
    int lastStack_ = -1;  // the stack at this side's last view of the round; -1: none yet
};

// How many of the cards of `read` the hand `known` | `dealt` could have made a new meld with
// (a set, or a run of three, with two of its cards), counting only melds that need a card of
// `dealt`: the known cards are the same in every world, so they tell worlds no apart.
int UsesOfRead(CardSet known, CardSet dealt, CardSet read);

// Whether the opponent holding its cards in `world` would, playing as the default level,
// have made the discard `t` records; true for a hand too big to plan quickly.
bool ExplainsDiscard(const TheirDiscard& t, const TableState& world);

// How many of the opponent's last `turns` discards (the newest `last`, then the ones before
// it) the default level holding the world's hand would not have made. The hand of an earlier
// turn is the world's with the cards it played since put back and the cards it drew since
// taken out: which card came from the stack on each turn is drawn by `seed`.
int UnexplainedDiscards(const TheirDiscard& last, const TableState& world, std::uint64_t seed,
                        int turns);

}  // namespace parlino::bot

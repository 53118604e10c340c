// SPDX-License-Identifier: GPL-3.0-or-later
// The one judge and the one effect of every move: where the round stands (the phase), whether
// a seat may make a move there and why not, every move it may make, and what a move does to
// the table. The local commands, the received-body check and the computer opponent all ask
// these, from the seat that moves; nothing here shows anything.
#pragma once

#include <vector>

#include "game/melds.h"
#include "game/move.h"
#include "game/side.h"
#include "game/table_state.h"

namespace parlino::rules {

// Where the round stands: no round in play (not dealt yet, or settled), or a seat to draw,
// or the same seat to play (meld, lay off, discard) once it has drawn.
struct Phase {
    enum class Step { NoRound, Draw, Play };
    Step step = Step::NoRound;
    Side seat = Side::Local;  // the seat on turn; meaningless with no round
    bool operator==(const Phase&) const = default;
};
Phase PhaseOf(const TableState& st);

// Whether the seat's hand holds a card this side does not know (a fair deal).
bool HoldsUnseen(const TableState& st, Side seat);

// The seat that deals: the server.
Side Dealer(const TableState& st);

enum class Refusal {
    None,
    NoRound,           // no round is in play
    NotItsTurn,        // the other seat is on turn
    DrawFirst,         // a meld, lay-off or discard before the draw
    AlreadyDrawn,      // a second draw in one turn
    EmptyStack,        // a draw from an empty stack
    NotTheTopCard,     // the card named as drawn is not the top of the stack
    HandFull,          // no room for another card in the hand
    NoSuchPosition,    // the up pile has no card there
    CannotMeldTaken,   // taken from below the top, the card could not be laid down
    NotHeld,           // a card the seat does not hold
    MustMeldFirst,     // a card taken from below the top has to be melded first
    TakenFromTheTop,   // the card just taken from the top stays while another card can go
    MeldableLastCard,  // the last card fits the table: it must be laid down, not discarded
    TooFewCards,       // a new meld needs three cards, a lay-off one
    MustMeldLeftOut,   // the card that must be melded is not among them
    NotAMeld,
    NoSuchColumn,  // a lay-off onto a column the table does not have
    NotTheDealer,  // a deal from the seat that does not deal
    RoundInPlay,   // a deal in the middle of a round
    NotADeck,      // a deal that is not the 52 cards once each
};
// The refusal in words, as a report names it.
const char* Reason(Refusal refusal);

// May the seat make the move now? On success for a meld or lay-off, `meld` receives the whole
// meld in meld order (the column's cards with the laid ones).
Refusal IsLegal(const TableState& st, const MeldTable& melds, Side seat, const Move& move,
                MeldCards* meld = nullptr);

// Every move the seat may make now: its draws, or its melds, lay-offs and discards. Only the
// seat's own hand and the table are read, so it answers on a player's view as well.
std::vector<Move> LegalMoves(const TableState& st, const MeldTable& melds, Side seat);

// The candidates a hand offers before any judging: new melds (sets and runs, each once, in
// code order), and the ways of extending one column (more of a set's value, a run grown at
// either end or both). LegalMoves judges them; a planner may ask about a hand it imagines.
std::vector<std::vector<Integer>> MeldCandidates(const std::vector<Integer>& hand);
std::vector<std::vector<Integer>> LayOffCandidates(const std::vector<Integer>& hand,
                                                   const MeldCards& column);

// What a legal move did, for the front end to show.
struct Effect {
    std::vector<Integer> cards;  // the card drawn or discarded; the cards taken (the top
                                 // first); the hand cards a meld or lay-off scored
    int column = -1;             // the meld column a meld or lay-off changed
    int points = 0;              // what those cards scored
    bool emptied = false;        // the seat laid its last card down and floats
};

// Makes a move the oracle allowed. A deal sets up the round from the stack it names, the
// dealer (`seat`) taking the first card of every pair.
Effect Apply(TableState& st, MeldTable& melds, Side seat, const Move& move);

// Whether the move the seat has just made, with that effect, ends the round: a discard after
// which the round cannot go on, or the seat's last card laid down with nothing left to draw
// (the other seat could never move).
bool EndsRound(const TableState& st, Side seat, const Move& move, const Effect& effect);

}  // namespace parlino::rules

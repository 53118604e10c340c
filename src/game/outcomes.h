// SPDX-License-Identifier: GPL-3.0-or-later
// What happened, in typed form: the core tells the front ends about every move, every settled
// round, the end of a game, a reported run-time error and a vanished peer, beside the boxes it
// shows. Front ends and tests read these instead of parsing message texts.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "errors/runtime_error.h"
#include "game/side.h"

namespace parlino {

struct MoveEvent {
    enum class Kind { Draw, Take, Discard, Meld, LayOff };
    Kind kind = Kind::Draw;
    Side side = Side::Local;
    // Draw: the card drawn (0 for the opponent's draw, which a player does not see);
    // Take: the cards taken, the chosen one first, then the ones above it in the order they
    // left the up pile (top first); Discard: the card; Meld, LayOff: the hand cards laid, in
    // meld order.
    std::vector<Integer> cards;
    int upPileIndex = -1;  // Take: the position taken from
    int column = -1;       // Meld, LayOff: the meld column that changed
    int points = 0;        // Meld, LayOff: what the laid cards scored for the mover
    bool operator==(const MoveEvent&) const = default;
};

// A take told from the cards in the order they left the up pile (the top first).
inline MoveEvent TakeEvent(Side side, int index, std::vector<Integer> taken) {
    if (!taken.empty()) std::rotate(taken.begin(), taken.end() - 1, taken.end());
    return {MoveEvent::Kind::Take, side, std::move(taken), index};
}

// One side's figures of a settled round.
struct RoundFigures {
    int melded = 0;  // points laid on the table this round
    int inHand = 0;  // points of the cards still held (counted against)
    int result = 0;  // melded - inHand
    int total = 0;   // the running total after adding the result
    bool operator==(const RoundFigures&) const = default;
};

struct RoundSummary {
    RoundFigures local;
    RoundFigures remote;
    bool operator==(const RoundSummary&) const = default;
};

// A game reached its end: the totals as they stood before the reset to zero.
struct GameResult {
    bool won = false;
    int localTotal = 0;
    int remoteTotal = 0;
    bool operator==(const GameResult&) const = default;
};

// How the round just dealt was dealt: by the two-party shuffle, or openly (the host's
// program shuffled and sent the whole order).
enum class DealKind { Fair, Open };

// The other program's part of a fair round did not hold up: the message for the player and
// the evidence, a line each, for the game log.
struct RulesBroken {
    std::string message;
    std::vector<std::string> evidence;
    bool operator==(const RulesBroken&) const = default;
};

struct ErrorReport {
    std::string procedure;
    int number = 0;
    std::string description;
    bool operator==(const ErrorReport&) const = default;
};

// A body from the opponent that was judged and refused, beside its error report: what it
// said (shortened, printable) and why it could not be applied.
struct RefusedBody {
    std::string body;
    std::string reason;
    int count = 1;  // the how-manieth refused body of the connection
    bool operator==(const RefusedBody&) const = default;
};

}  // namespace parlino

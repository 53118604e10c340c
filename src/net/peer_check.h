// Judging a body from the opponent before any of it is applied: its fields must be well
// formed and in range, and the move must be one the opponent's own copy of the game would
// have let its player make, judged with the same rule functions the local commands use, on
// this side's copy seen from the opponent's seat.
#pragma once

#include <string>
#include <vector>

#include "game/melds.h"
#include "game/outcomes.h"
#include "game/table_state.h"

namespace parlino {

// What the opponent's turn has added to the rules so far: the card taken from below the top
// of the up pile that it must meld, and the card taken from the top that it may not discard.
// This side's own record of them lives in the table state; the opponent's lives here.
struct PeerTurn {
    Integer mustMeld = 0;
    Integer noDiscard = 0;
};

// Where the game stands, as the checks need it.
struct PeerView {
    const TableState& st;
    const MeldTable& melds;
    const PeerTurn& turn;
    bool isClient = false;
    bool roundInPlay = false;
};

// A body that passed: its kind and its fields, read once.
struct PeerMove {
    enum class Kind { Ignored, OldServer, Deal, Draw, Take, Discard, NewMeld, LayOff, Chat };
    Kind kind = Kind::Ignored;
    int number = 0;              // Draw, Discard: the card; Take: the up-pile position
    int column = -1;             // LayOff: the meld column
    std::vector<Integer> cards;  // Deal: the stack, bottom first; melds: the whole meld
};

// Why a body was refused: the error number and text the report shows.
struct PeerRefusal {
    int number = 0;           // 0: the body may be applied
    std::string description;  // the error's own text, as every report shows it
    RefusedBody told;         // the body and the reason, for the typed outcome
};

// Reads and judges one body. On success `move` holds what to apply; bodies of no known kind
// come back as Ignored; chat is never refused, nor the old-server mark when the server sends it.
PeerRefusal CheckPeerBody(const std::string& body, const PeerView& view, PeerMove& move);

// A body as a report may quote it: printable ASCII only, and no longer than a line.
std::string Excerpt(const std::string& body);

// This side's copy seen from the opponent's seat: its hand as the local hand, its per-turn
// facts as the local ones, so the local rule functions answer for it.
TableState SenderSeat(const TableState& st, const PeerTurn& turn);

}  // namespace parlino

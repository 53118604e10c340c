// SPDX-License-Identifier: GPL-3.0-or-later
// Judging a body from the opponent before any of it is applied: its fields must be well
// formed and in range, and the move must be one the opponent's own copy of the game would
// have let its player make: the same oracle the local commands ask, from the other seat.
#pragma once

#include <string>
#include <vector>

#include "game/melds.h"
#include "game/move.h"
#include "game/outcomes.h"
#include "game/table_state.h"

namespace parlino {

// Where the game stands, as the checks need it.
struct PeerView {
    const TableState& st;
    const MeldTable& melds;
};

// A body that passed: its kind, and for a move the move read from its fields, judged by the
// rules from the sender's seat.
struct PeerMove {
    enum class Kind { Ignored, OldServer, Play, Chat };
    Kind kind = Kind::Ignored;
    Move move;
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

}  // namespace parlino

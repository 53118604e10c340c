// SPDX-License-Identifier: GPL-3.0-or-later
// The table from one chair, in the same state type the game keeps: the seat asked about
// becomes the local seat. What that seat may see of the other hand and the stack is then the
// same type with unknown cards (0), so a view of the table needs no shape of its own.
#pragma once

#include "game/side.h"
#include "game/table_state.h"

namespace parlino::rules {

// The table with `seat` as the local seat and nothing hidden: both hands, the scores, the
// floats, the per-turn facts and the score sheet's signs are the other way round for the
// remote seat. The opponent's cards known to the new local seat are not recorded (none are).
TableState FromSeat(const TableState& st, Side seat);
MeldTable FromSeat(const MeldTable& table, Side seat);

// What the seat sees: the table from its chair with the stack unknown and the other hand
// unknown but for the cards the seat saw it take (those stay in their places); every count is
// kept, and a code that is no card's (a peer may send one) is unknown as well.
TableState SeenBy(const TableState& st, Side seat);

}  // namespace parlino::rules

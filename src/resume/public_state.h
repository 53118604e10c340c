// SPDX-License-Identifier: GPL-3.0-or-later
// The public table in bytes, as both seats can write it from their own copies: what each
// seat may know of it (the piles' sizes, the up pile, the melds and who laid them, the
// scores, the hands' sizes, whose turn), the host's seat first whichever side writes it.
// Never chat, never a card only one seat can see.
#pragma once

#include "game/table_state.h"
#include "private/bytes.h"

namespace parlino::resume {

// host: this copy is the host's (its local seat is the host's).
secure::Bytes PublicState(const TableState& st, const MeldTable& melds, bool host);

}  // namespace parlino::resume

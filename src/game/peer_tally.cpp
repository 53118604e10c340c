// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/peer_tally.h"

namespace parlino {

RefusalAnswer NoteRefused(PeerTally& tally, bool host) {
    ++tally.refused;
    // Whatever reaches the host's port before any move of the game (a web browser, a TLS
    // probe, a scanner) is no opponent: it gets no box and ends no program.
    if (host && !tally.proven) {
        if (tally.refused < kMaxRefusedBodies) return RefusalAnswer::Quiet;
        tally.dropped = true;
        return RefusalAnswer::Drop;
    }
    if (tally.refused >= kMaxRefusedBodies) return RefusalAnswer::End;
    return tally.refused == 1 ? RefusalAnswer::Report : RefusalAnswer::Count;
}

void NoteApplied(PeerTally& tally) {
    if (tally.proven) return;
    tally.proven = true;
    tally.refused = 0;
}

}  // namespace parlino

// SPDX-License-Identifier: GPL-3.0-or-later
// Clients that connect while the host's client has not played yet: they wait their turn
// instead of being turned away, so one silent connection cannot keep every player out. Once
// the client plays, those still waiting are turned away as every further client is.
#include "game/game.h"

namespace parlino {

namespace {

// Connections held open for their turn at most; any more are turned away at once.
constexpr std::size_t kMaxWaitingClients = 16;

}  // namespace

bool Game::KeepWaiting(long requestId) {
    if (st_.Role != kServer || peerTally_.proven) return false;
    if (waitingRequests_.size() >= kMaxWaitingClients) return false;
    waitingRequests_.push_back(requestId);
    return true;
}

void Game::PeerPlays() {
    NoteApplied(peerTally_);
    Guard("Data_Process", [&] {
        link_.PeerProven(GameSocket());
        while (!waitingRequests_.empty()) {
            link_.Refuse(waitingRequests_.front());
            waitingRequests_.pop_front();
        }
    });
}

}  // namespace parlino

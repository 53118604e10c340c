// SPDX-License-Identifier: GPL-3.0-or-later
// What one connection's peer has shown of itself: whether it plays the game at all, and how
// many of its bodies the rules refused. The first refusal is reported with the error box,
// later ones are only counted, and a peer that keeps sending them is cut off.
#pragma once

namespace parlino {

// The refused bodies after which a connection ends.
constexpr int kMaxRefusedBodies = 20;

struct PeerTally {
    bool proven = false;   // a body has been applied: the peer plays the game
    int refused = 0;       // bodies refused since the connection began, or since it was proven
    bool dropped = false;  // the host has given up on a connection that never played
};

enum class RefusalAnswer {
    Quiet,   // before the peer has played: told in the log only, and no box
    Drop,    // too many of those: the host forgets the connection, which was never a game
    Report,  // the first refusal in the game: the error box, as every run-time error has
    Count,   // later ones: told in the log only
    End      // the last one allowed: the connection ends
};

// Counts one refused body; host is true on the side that accepted the connection.
RefusalAnswer NoteRefused(PeerTally& tally, bool host);
// A body has been applied: the peer plays the game, and its count starts afresh.
void NoteApplied(PeerTally& tally);

}  // namespace parlino

// SPDX-License-Identifier: GPL-3.0-or-later
// The peer's refused bodies: the first reported with the error box, later ones counted in the
// log, and the connection ended when they keep coming, so that a flood of them can neither
// bury the player in boxes nor answer one with a stray key.
#include "game/game.h"
#include "game/texts.h"

namespace parlino {

void Game::PeerRefused(const char* procedure, int number, const std::string& description,
                       RefusedBody told) {
    const RefusalAnswer answer = NoteRefused(peerTally_, st_.Role == kServer);
    told.count = peerTally_.refused;
    screen_.OnPeerBodyRefused(told);
    switch (answer) {
        case RefusalAnswer::Quiet:
        case RefusalAnswer::Drop:  // forgotten once its bytes are read
        case RefusalAnswer::Count:
            return;
        case RefusalAnswer::Report:
            ReportError(procedure, number, description);
            return;
        case RefusalAnswer::End:
            CutOffPeer();
    }
}

void Game::CutOffPeer() {
    Guard("Data_Process", [&] { link_.Close(GameSocket()); });
    screen_.OnPeerCutOff(peerTally_.refused);
    Message(text::kPeerKeepsRefused, "", [this] { Unload(); });
    throw Stop{};
}

}  // namespace parlino

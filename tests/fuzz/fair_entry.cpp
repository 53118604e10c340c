// SPDX-License-Identifier: GPL-3.0-or-later
#include "fair_entry.h"

#include <memory>

#include "fairdeal/fair_pair.h"
#include "fuzz_entry.h"

namespace parlino::fuzz {

namespace {

using parlino::testing::FairPair;
using parlino::testing::FairSeat;

// Brings two games to a chosen moment of a fair round, then feeds one of them fuzz bytes as if its
// peer had sent them. For the two waiting moments a hook withholds the peer's answer while simple
// moves are played. The bytes are then cut into frames for the reader, and each game still loaded
// is checked for broken invariants.
bool Starts(const std::string& body, const std::string& head) {
    return body.rfind(head, 0) == 0;
}

// Plays the pair up to the moment, the reader being `reader`; false when it cannot get there.
bool ReachMoment(FairPair& pair, bool serverReads, int moment) {
    FairSeat& reader = serverReads ? pair.server : pair.client;
    if (moment == 1) {
        // The other side applies the reader's draw, but its answer never comes.
        pair.hook = [serverReads](bool fromServer, const std::string& body) {
            // The head is ten characters long, and stoi reads the position after it up to the next
            // colon. Positions below the up card belong to the stack, so the openings of the hands
            // and the up card still pass.
            return fromServer != serverReads && Starts(body, "P:FD:OPEN:") &&
                           std::stoi(body.substr(10)) < kUpCardPosition
                       ? std::string()
                       : body;
        };
    } else if (moment == 2) {
        // The other side's secret, and everything after it (its next deal), never comes.
        auto cut = std::make_shared<bool>(false);
        // The flag is held by pointer, so copies of the hook share it.
        pair.hook = [serverReads, cut](bool fromServer, const std::string& body) {
            if (fromServer == serverReads) return body;
            // Set before the return, so the secret itself is dropped too.
            if (Starts(body, "P:FD:SECRET:")) *cut = true;
            return *cut ? std::string() : body;
        };
    }
    pair.Connect();
    if (moment == 0) return pair.Pump() && reader.game.Fair() && reader.game.Fair()->dealt;
    for (int turn = 0; turn < 400; ++turn) {
        if (!pair.Pump() || pair.Ended()) return false;
        // Asked only after the pump has run dry, so the card is missing because its opening was
        // withheld, not because it is still on the way.
        if (moment == 1 && reader.game.AwaitingCard()) return true;
        if (moment == 2 && reader.game.Fair() && reader.game.Fair()->sentSecret) return true;
        FairSeat& mover = pair.server.game.State().MyTurn ? pair.server : pair.client;
        const auto move = parlino::testing::SimpleMove(mover.game);
        if (!move) return false;
        if (moment == 1 && &mover == &reader && move->kind == Move::Kind::DrawStack) {
            reader.game.imgStack_Click();
            continue;
        }
        bot::Perform(mover.game, *move);
    }
    return false;
}

}  // namespace

std::string RunFairOne(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return {};
    // Even phases make the server the reader, odd ones the client, and half the phase is the
    // moment. A first byte of 9 gives phase 3: the client, waiting for its drawn card.
    const int phase = data[0] % kFairPhases;
    const bool serverReads = phase % 2 == 0;
    // A cut of 0 would never advance the loop below, so it stands for the whole input in one
    // frame.
    const std::size_t cut = data[1] == 0 ? size : data[1];
    const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    FairPair pair;
    // Reported as a fault, so that a setup which stops working cannot pass unnoticed.
    if (!ReachMoment(pair, serverReads, phase / 2)) return "the round did not reach its moment";
    pair.hook = nullptr;
    FairSeat& reader = serverReads ? pair.server : pair.client;
    for (std::size_t at = 0; at < input.size() && !reader.screen.unloaded; at += cut)
        reader.game.tcpTalker_DataArrival(serverReads ? 1 : 0, input.substr(at, cut));
    // The reader's wait may run out too.
    if (!reader.screen.unloaded) reader.game.WaitOver();
    for (const FairSeat* seat : {&pair.server, &pair.client}) {
        if (seat->screen.unloaded) continue;
        const std::string broken = BrokenInvariant(seat->game, kCardPlacesChecked);
        if (!broken.empty()) return broken;
    }
    return {};
}

}  // namespace parlino::fuzz

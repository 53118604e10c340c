// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_entry.h"

#include <algorithm>

#include "fuzz_entry.h"
#include "support/table_pair.h"

namespace parlino::fuzz {

namespace {

using parlino::testing::PipeLink;
using parlino::testing::TablePair;

// Sealed: both sides have finished the exchange and the first deal.
void Seal(TablePair& pair) {
    pair.Connect("K7QM-2XZD");
    pair.Pump();
}

}  // namespace

std::string RunPrivateOne(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return {};
    const int phase = data[0] % kPrivatePhases;
    const std::size_t cut = data[1] == 0 ? size : data[1];
    const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    TablePair pair;
    pair.hostFront.hostNetworks = (data[0] & 0x80) == 0;
    const bool toHost = phase % 2 == 0;
    if (phase < 2) {
        if (toHost) {
            pair.hostTable.tcpTalker_ConnectionRequest(0, 1);
        } else {
            pair.clientScreen.inputs.push_back("192.168.1.10");
            pair.client.mnuClient_Click();
            pair.clientPipe.states[0] = kStateConnected;
            pair.clientTable.tcpTalker_Connected(0);
        }
    } else {
        Seal(pair);
        if (pair.clientTable.Mark() != TableMark::Verified) return "the handshake failed";
    }
    PrivateTable& table = toHost ? pair.hostTable : pair.clientTable;
    PrivateTable& peer = toHost ? pair.clientTable : pair.hostTable;
    const int element = toHost ? 1 : 0;
    PipeLink& pipe = toHost ? pair.hostPipe : pair.clientPipe;
    for (std::size_t at = 0; at < input.size(); at += cut) {
        // A socket that was closed hands nothing more over.
        if (pipe.states[element] != kStateConnected) break;
        const std::string piece = input.substr(at, cut);
        if (phase >= 4) {
            // The peer's own table seals it: what a hostile Parlino can make the core read.
            peer.SendData(toHost ? 0 : 1, piece);
            pair.Pump();
        } else {
            table.tcpTalker_DataArrival(element, piece);
            pair.Pump();
        }
    }
    if (phase < 2) pair.HostTimerFires();
    pair.Pump();
    for (const Game* g : {&pair.host, &pair.client}) {
        if (g->State().GamesPlayed == 0) continue;
        const std::string broken = BrokenInvariant(*g, kCardPlacesChecked);
        if (!broken.empty()) return broken;
    }
    // Random bytes never open as a record: the game behind a reader that was fed them got
    // nothing of them.
    if (phase == 2 || phase == 3) {
        const auto& chat = toHost ? pair.hostScreen.chat : pair.clientScreen.chat;
        if (!chat.empty()) return "a record that was not sealed was applied";
    }
    return {};
}

}  // namespace parlino::fuzz

// SPDX-License-Identifier: GPL-3.0-or-later
// One fuzz input fed to a core: the first byte picks the phase of a game the core is in
// (before the deal, just dealt, mid-round, between rounds, late in a game; as the server or
// the client), the second how the rest arrives, and the rest is what the peer sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/game.h"

namespace parlino::fuzz {

// The second byte: the low four bits cut the bytes into arrivals of that many times three
// bytes (0: all in one arrival); kBodies hands each text up to a ")" over as one whole frame
// instead; kClicks makes the core's own player click around afterwards; kPeerCloses ends the
// connection at the end; kOtherElement delivers on the socket element the game does not use.
constexpr std::uint8_t kBodies = 0x10;
constexpr std::uint8_t kClicks = 0x20;
constexpr std::uint8_t kPeerCloses = 0x40;
constexpr std::uint8_t kOtherElement = 0x80;

int PhaseCount();
std::string PhaseName(int phase);

// What the core in that phase received next in the recorded bot game it was taken from.
std::string RecordedTraffic(int phase);

// Runs one input and checks the table after every arrival; returns the first fault, or an
// empty text: a broken invariant, the computer opponent's move choice (run on every state the
// input reaches, from both seats) breaking a rule, or, where the phase has the opponent's copy
// too, the two copies parting (the opponent makes every move the fuzzed core applied for it,
// with its own rules, and receives every move the fuzzed core makes). A crash is a finding too.
std::string RunOne(const std::uint8_t* data, std::size_t size);

// What must hold of a core whatever it was sent: every count in range and the meld table
// whole columns; with `cardPlaces`, also each of the 52 cards in exactly one place once dealt
// (the stack, a hand, the up pile or the table). Empty when all hold.
std::string BrokenInvariant(const Game& game, bool cardPlaces);

// Whether RunOne checks the cards' places too: received bodies are judged before they are
// applied, so no input can put a card in two places or lose one.
constexpr bool kCardPlacesChecked = true;

}  // namespace parlino::fuzz

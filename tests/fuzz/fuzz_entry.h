// One fuzz input fed to a core: the first byte picks the phase of a game the core is in
// (before the deal, just dealt, mid-round, between rounds, late in a game; as the server or
// the client), the second how the rest arrives, and the rest is what the peer sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// Runs one input; returns normally whatever the bytes are (a crash is a finding), with what
// went wrong when an invariant failed: a card in two places or lost, a count out of range,
// the computer opponent's move choice breaking a rule, or the victim's copy and its
// opponent's parting (empty when all held).
std::string RunOne(const std::uint8_t* data, std::size_t size);

}  // namespace parlino::fuzz

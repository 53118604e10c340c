// SPDX-License-Identifier: GPL-3.0-or-later
// One fuzz input fed to a game in a round dealt by the two-party shuffle: the first byte
// picks the side that reads it and the moment (just after the deal, while that side waits for
// the card it drew from the stack, or at the round's end while it waits for the other's
// secret), the second how the input is cut into frames; the rest is what the other program
// sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace parlino::fuzz {

constexpr int kFairPhases = 6;

// Runs one input; returns the first fault (a broken invariant of either game), or an empty
// text. A crash is a finding too.
std::string RunFairOne(const std::uint8_t* data, std::size_t size);

}  // namespace parlino::fuzz

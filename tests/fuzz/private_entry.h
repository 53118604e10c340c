// SPDX-License-Identifier: GPL-3.0-or-later
// One fuzz input fed to the private table: the first byte picks where the input arrives (a
// host waiting for a greeting, a client waiting for the welcome, either side's record reader
// once sealed, or either side's game through a sealed table, the input sealed with the
// peer's key so that it reaches the core), the second how it is cut into arrivals, the rest
// is what the peer sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace parlino::fuzz {

constexpr int kPrivatePhases = 6;

// Runs one input; returns the first fault (a broken invariant of a game on top, bytes of a
// failed record handed on), or an empty text. A crash is a finding too.
std::string RunPrivateOne(const std::uint8_t* data, std::size_t size);

}  // namespace parlino::fuzz

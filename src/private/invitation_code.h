// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh invitation code for a host, from libsodium's random bytes.
#pragma once

#include <string>

namespace parlino {

// "K7QM-2XZD": 40 random bits in the alphabet NormaliseCode reads.
std::string NewInvitationCode();

}  // namespace parlino

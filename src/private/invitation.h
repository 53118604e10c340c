// SPDX-License-Identifier: GPL-3.0-or-later
// The invitation a host hands to its friend: a short code, and the string that carries the
// address, the port and the code together, pasted whole into "Connect to a server".
#pragma once

#include <string>

#include "net/host_address.h"

namespace parlino {

// Eight characters of Crockford's base 32 (40 bits), shown as "XXXX-XXXX".
constexpr std::size_t kCodeLength = 8;
inline constexpr char kCodeAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// The code in its one written form, "K7QM-2XZD": case, blanks and dashes do not matter, and
// the letters O, I and L read as 0, 1 and 1. Empty when the text is no code.
std::string NormaliseCode(const std::string& typed);

// What goes on the wire: the eight characters without the dash. Empty for no code.
std::string CodeSecret(const std::string& code);

// "5.5.5.2:8895 K7QM-2XZD"; the address as the host lists it.
std::string InvitationString(const std::string& addressWithPort, const std::string& code);

struct Invitation {
    HostAddress address;
    std::string code;  // normalised; empty when none was given
};

// What a player typed or pasted: an address as ParseHostAddress reads it, optionally followed
// by a code after a blank ("ADDRESS:PORT CODE"), or "parlino://ADDRESS:PORT/CODE".
Invitation ParseInvitation(const std::string& typed, int defaultPort);

}  // namespace parlino

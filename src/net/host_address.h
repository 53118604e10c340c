// SPDX-License-Identifier: GPL-3.0-or-later
// The address a player types to reach a host: a host name, an IPv4 or an IPv6 address, with
// or without a port, as a friend may have pasted it from the host's window.
#pragma once

#include <cstddef>
#include <string>

namespace parlino {

// The longest host name the name system carries.
constexpr std::size_t kMaxHostName = 253;

struct HostAddress {
    std::string host;  // what the socket connects to; empty when nothing was typed
    int port = 0;      // the port typed with it, or the default
    // Why the text is no address to connect to (too long to be a host name, or holding
    // characters that would show it as another one); empty when it may be tried.
    std::string refused;
};

// Blanks around the text go; "[v6]" and "[v6]:port" lose their brackets; "name:port" and
// "a.b.c.d:port" are split when the port is a number from 1 to 65535. A bare IPv6 address
// (two or more colons) stays whole. Anything else is passed on as typed, unless its host is
// longer than kMaxHostName or holds control, separator or invisible format characters (a
// right-to-left override shows one name while another is tried): then it is refused.
HostAddress ParseHostAddress(const std::string& typed, int defaultPort);

}  // namespace parlino

// The address a player types to reach a host: a host name, an IPv4 or an IPv6 address, with
// or without a port, as a friend may have pasted it from the host's window.
#pragma once

#include <string>

namespace parlino {

struct HostAddress {
    std::string host;  // what the socket connects to; empty when nothing was typed
    int port = 0;      // the port typed with it, or the default
};

// Blanks around the text go; "[v6]" and "[v6]:port" lose their brackets; "name:port" and
// "a.b.c.d:port" are split when the port is a number from 1 to 65535. A bare IPv6 address
// (two or more colons) stays whole. Anything else is passed on as typed.
HostAddress ParseHostAddress(const std::string& typed, int defaultPort);

}  // namespace parlino

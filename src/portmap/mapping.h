// SPDX-License-Identifier: GPL-3.0-or-later
// The rules for one port on one router: open it (reusing what this machine holds already,
// never taking a port that points to another machine), keep it open, and close it again.
#pragma once

#include <string>

#include "portmap/gateway.h"
#include "portmap/outcome.h"

namespace parlino::portmap {

// The mapping this program answers for.
struct Held {
    bool active = false;
    bool ours = false;  // added by this program (or a crashed run of it): renewed and removed
    int externalPort = 0;
    int internalPort = 0;
    int leaseSeconds = 0;  // as granted; 0: no lease, nothing to renew
    std::string externalAddress;
    int askedSeconds = 0;  // the lease asked for, asked again at each renewal
};

// Whether an IPv4 address can be reached from the internet; a router that reports a private,
// shared (carrier NAT), loopback or link-local address sits behind another NAT.
bool IsPublicAddress(const std::string& ipv4);

// Whether a mapping found on the router was made by a program rather than by hand: it carries
// our name, or the name the router gives NAT-PMP's mappings, or a lease.
bool MadeByAProgram(const Existing& existing);

Outcome Open(Gateway& gateway, int port, int leaseSeconds, Held& held);
// Checks that the mapping is still there (where the router can tell) and adds ours again
// before its lease runs out: Mapped, or Lost when it is gone or the router refused, in which
// case the mapping is still held, to be tried again.
Outcome Renew(Gateway& gateway, Held& held);
// Removes the mapping when it is ours and forgets it; Removed.
Outcome Close(Gateway& gateway, Held& held);

}  // namespace parlino::portmap

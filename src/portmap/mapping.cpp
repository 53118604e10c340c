// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/mapping.h"

#include <arpa/inet.h>

#include <cstdint>

namespace parlino::portmap {

namespace {

// Carries one port mapping through opening, renewal and removal over whichever Gateway it is
// given, keeping no state of its own: what is held lives in the caller's Held. Open resets and
// fills that record, from a mapping found on the router or a newly added one; Renew checks it and
// adds it again; Close clears it. Open therefore comes first, and the same Held goes to the other
// two. A router's refusal comes back as the Outcome's status and detail.
std::string Describe(const Reply& r) {
    if (r.code < 0) return r.text;  // no code of the router's: what went wrong, in words
    if (r.text.empty()) return "error " + std::to_string(r.code);
    return "error " + std::to_string(r.code) + ": " + r.text;
}

}  // namespace

bool IsPublicAddress(const std::string& ipv4) {
    in_addr parsed{};
    // An empty string does not parse, so Open may pass on a missing external address as "" and
    // still end in NoPublicAddress.
    if (inet_pton(AF_INET, ipv4.c_str(), &parsed) != 1) return false;
    const std::uint32_t a = ntohl(parsed.s_addr);
    auto in = [a](std::uint32_t net, int bits) {
        return (a >> (32 - bits)) == (net >> (32 - bits));
    };
    return !(in(0x00000000, 8) || in(0x0a000000, 8) || in(0x64400000, 10) || in(0x7f000000, 8) ||
             in(0xa9fe0000, 16) || in(0xac100000, 12) || in(0xc0a80000, 16) || a >= 0xe0000000);
}

bool MadeByAProgram(const Existing& e) {
    return e.description == kDescription || e.description.rfind("NAT-PMP", 0) == 0 ||
           e.leaseSeconds > 0;
}

Outcome Open(Gateway& gateway, int port, int leaseSeconds, Held& held) {
    held = {};
    Outcome o;
    o.method = gateway.Method();
    o.externalPort = port;
    const std::optional<std::string> external = gateway.ExternalAddress();
    o.externalAddress = external.value_or("");
    if (!IsPublicAddress(o.externalAddress)) {
        o.status = Status::NoPublicAddress;
        return o;
    }
    // A gateway that cannot look up mappings finds nothing here; a taken port then shows only in
    // the answer to Add.
    if (const std::optional<Existing> e = gateway.Find(port)) {
        if (e->internalClient != gateway.LocalAddress() || e->internalPort != port) {
            o.status = Status::Conflict;
            o.detail = e->internalClient + ":" + std::to_string(e->internalPort);
            return o;
        }
        if (!MadeByAProgram(*e)) {
            // Forwarded by hand: use it as it is and leave it there.
            held = {true, false, port, port, 0, o.externalAddress};
            o.status = Status::Mapped;
            return o;
        }
    }
    // Follows what was really asked: after the fallback to a permanent mapping it is 0, and Renew
    // must ask for 0 again, not for the lease the router turned down.
    int asked = leaseSeconds;
    Reply r = gateway.Add(port, port, asked);
    if (!r.ok && r.code == kOnlyPermanentLeases) r = gateway.Add(port, port, asked = 0);
    if (!r.ok) {
        o.status = r.code == kConflictInMappingEntry ? Status::Conflict : Status::Refused;
        if (o.status == Status::Refused) o.detail = Describe(r);
        return o;
    }
    if (r.externalPort != port) {
        // A player's peer can only reach the game port itself.
        gateway.Remove(r.externalPort, port);
        o.status = Status::Conflict;
        o.detail = "it offered port " + std::to_string(r.externalPort) + " instead";
        return o;
    }
    held = {true, true, port, port, r.leaseSeconds, o.externalAddress, asked};
    o.status = Status::Mapped;
    return o;
}

Outcome Renew(Gateway& gateway, Held& held) {
    Outcome o;
    o.method = gateway.Method();
    o.externalPort = held.externalPort;
    o.externalAddress = held.externalAddress;
    o.status = Status::Mapped;
    if (!held.active) return o;
    // Stays true for a gateway that cannot list, so a missing listing alone never counts as a
    // loss.
    bool present = true;
    if (gateway.Lists()) {
        const std::optional<Existing> e = gateway.Find(held.externalPort);
        present = e && e->internalClient == gateway.LocalAddress() &&
                  e->internalPort == held.internalPort;
    }
    if (!held.ours) {
        // Made by hand: not ours to add again; while it is gone the game is not reachable.
        if (!present) {
            o.status = Status::Lost;
            o.detail = "it is gone";
        }
        return o;
    }
    // A permanent mapping still in place needs nothing. One with a lease is added again even while
    // present, since that is what extends it.
    if (present && held.leaseSeconds == 0) return o;
    const Reply r = gateway.Add(held.externalPort, held.internalPort, held.askedSeconds);
    if (!r.ok || r.externalPort != held.externalPort) {
        // A grant on another port is of no use and is given back before reporting Lost; held stays
        // as it was for the next try.
        if (r.ok) gateway.Remove(r.externalPort, held.internalPort);
        o.status = Status::Lost;
        o.detail = r.ok ? "it offered port " + std::to_string(r.externalPort) : Describe(r);
        return o;
    }
    if (r.leaseSeconds > 0) held.leaseSeconds = r.leaseSeconds;
    return o;
}

Outcome Close(Gateway& gateway, Held& held) {
    Outcome o;
    o.method = gateway.Method();
    o.externalPort = held.externalPort;
    o.status = Status::Removed;
    if (held.active && held.ours) gateway.Remove(held.externalPort, held.internalPort);
    held = {};
    return o;
}

}  // namespace parlino::portmap

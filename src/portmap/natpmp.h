// SPDX-License-Identifier: GPL-3.0-or-later
// NAT-PMP's messages (RFC 6886): the requests this machine sends and the checks on what comes
// back, apart from the socket, so every rule about a reply is tested on bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlino::portmap {

constexpr int kNatPmpPort = 5351;
// The result code of a router that is not connected to the internet (no address of its own).
constexpr int kNatPmpNetworkFailure = 3;

std::array<std::uint8_t, 2> NatPmpAddressRequest();
// A TCP mapping request; a lifetime of 0 (with external port 0) removes the mapping.
std::array<std::uint8_t, 12> NatPmpMapRequest(int internalPort, int externalPort, int lifetime);

struct NatPmpAddress {
    int result = 0;
    std::string address;      // dotted; 0.0.0.0 when the router has none
    std::uint32_t epoch = 0;  // seconds since the router's mappings began (its restart)
};
struct NatPmpMapping {
    int result = 0;
    int externalPort = 0;
    int lifetime = 0;
};

// The reply to an address request (or the router's announcement of its address), or none for
// anything else (other version, opcode, size).
std::optional<NatPmpAddress> ParseNatPmpAddress(std::string_view datagram);
// The reply to a TCP mapping request for this internal port, or none for anything else.
std::optional<NatPmpMapping> ParseNatPmpMapping(std::string_view datagram, int internalPort);

}  // namespace parlino::portmap

// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/natpmp.h"

#include <arpa/inet.h>

namespace parlino::portmap {

namespace {

// Builds and checks NAT-PMP datagrams as plain bytes, high byte first, without a socket or any
// state. Both parsers go through IsReply first, which fixes the exact size, so the reads at fixed
// offsets after it stay inside the datagram. A router's failure code is not rejected here but
// handed on in the result field for the caller to judge.
constexpr std::uint8_t kVersion = 0;
constexpr std::uint8_t kOpAddress = 0;
constexpr std::uint8_t kOpMapTcp = 2;
constexpr std::uint8_t kReplyBit = 128;

int Read16(std::string_view d, std::size_t at) {
    // The casts matter where char is signed: 0x22 0xBF must give 8895, but a sign-extended 0xBF
    // would turn the result negative.
    return (static_cast<std::uint8_t>(d[at]) << 8) | static_cast<std::uint8_t>(d[at + 1]);
}

std::uint32_t Read32(std::string_view d, std::size_t at) {
    return (static_cast<std::uint32_t>(Read16(d, at)) << 16) |
           static_cast<std::uint32_t>(Read16(d, at + 2));
}

bool IsReply(std::string_view d, std::size_t size, std::uint8_t op) {
    // The size is compared first, so a shorter or empty datagram fails before its bytes are read.
    return d.size() == size && static_cast<std::uint8_t>(d[0]) == kVersion &&
           static_cast<std::uint8_t>(d[1]) == (kReplyBit | op);
}

}  // namespace

std::array<std::uint8_t, 2> NatPmpAddressRequest() {
    return {kVersion, kOpAddress};
}

std::array<std::uint8_t, 12> NatPmpMapRequest(int internalPort, int externalPort, int lifetime) {
    const auto l = static_cast<std::uint32_t>(lifetime);
    return {kVersion,
            kOpMapTcp,
            0,
            0,
            static_cast<std::uint8_t>(internalPort >> 8),
            static_cast<std::uint8_t>(internalPort),
            static_cast<std::uint8_t>(externalPort >> 8),
            static_cast<std::uint8_t>(externalPort),
            static_cast<std::uint8_t>(l >> 24),
            static_cast<std::uint8_t>(l >> 16),
            static_cast<std::uint8_t>(l >> 8),
            static_cast<std::uint8_t>(l)};
}

std::optional<NatPmpAddress> ParseNatPmpAddress(std::string_view d) {
    if (!IsReply(d, 12, kOpAddress)) return {};
    in_addr address{};
    // Read32 gives host order, while inet_ntop expects network order.
    address.s_addr = htonl(Read32(d, 8));
    char printed[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, printed, sizeof printed);
    return NatPmpAddress{Read16(d, 2), printed, Read32(d, 4)};
}

std::optional<NatPmpMapping> ParseNatPmpMapping(std::string_view d, int internalPort) {
    if (!IsReply(d, 16, kOpMapTcp) || Read16(d, 8) != internalPort) return {};
    const std::uint32_t lifetime = Read32(d, 12);
    // Capped at 1073741824 so that a huge lifetime, such as 0xffffffff, cannot turn negative as an
    // int.
    return NatPmpMapping{Read16(d, 2), Read16(d, 10),
                         lifetime > (1u << 30) ? 1 << 30 : static_cast<int>(lifetime)};
}

}  // namespace parlino::portmap

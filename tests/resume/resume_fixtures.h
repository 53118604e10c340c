// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of one private table as its two sides hold them, and another table's.
#pragma once

#include "private/handshake.h"
#include "resume/partner_proof.h"

namespace parlino::resume::testing {

inline secure::SessionKeys TableKeys(std::uint8_t seed, bool host) {
    const secure::Bytes clientToHost(32, seed);
    const secure::Bytes hostToClient(32, static_cast<std::uint8_t>(seed + 1));
    secure::SessionKeys keys;
    keys.send = host ? hostToClient : clientToHost;
    keys.receive = host ? clientToHost : hostToClient;
    return keys;
}

inline secure::Bytes HostKey(std::uint8_t seed = 1) {
    return ResumeKey(TableKeys(seed, true), true);
}
inline secure::Bytes ClientKey(std::uint8_t seed = 1) {
    return ResumeKey(TableKeys(seed, false), false);
}

inline secure::Bytes Digest(const std::string& text) {
    return StateDigest(secure::ToBytes(text));
}

}  // namespace parlino::resume::testing

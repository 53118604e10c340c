// SPDX-License-Identifier: GPL-3.0-or-later
// CPace over ristretto255 with SHA-512, as the CFRG draft builds it (initiator-responder
// order): both sides derive a generator from the code, exchange one point each and hash the
// shared point with the transcript into the intermediate session key. Every operation is
// libsodium's.
#pragma once

#include <optional>

#include "private/bytes.h"

namespace parlino::secure::cpace {

constexpr std::size_t kPointSize = 32;
constexpr std::size_t kScalarSize = 32;
constexpr std::size_t kIskSize = 64;

Bytes PrependLength(const Bytes& data);
Bytes LvCat(const std::vector<Bytes>& parts);
Bytes GeneratorString(const Bytes& prs, const Bytes& ci, const Bytes& sid);

// The generator for the password-related string `prs`, channel identifier and session id.
Bytes Generator(const Bytes& prs, const Bytes& ci, const Bytes& sid);
Bytes RandomScalar();
// y * point; no value when the point does not decode or the product is the identity.
std::optional<Bytes> ScalarMult(const Bytes& y, const Bytes& point);
Bytes IskInitiatorResponder(const Bytes& sid, const Bytes& k, const Bytes& ya, const Bytes& ada,
                            const Bytes& yb, const Bytes& adb);

}  // namespace parlino::secure::cpace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "private/cpace.h"

#include <sodium.h>

#include <algorithm>

namespace parlino::secure::cpace {

namespace {

// Holds the computing steps of CPace, which keep no state between calls. Generator hashes the
// length-prefixed inputs to a point, ScalarMult makes first a side's share and then the shared
// point, and IskInitiatorResponder hashes that point with the transcript. Both sides must pass
// equal inputs in the same order, or their keys differ.
const std::string kDsi = "CPaceRistretto255";
constexpr std::size_t kHashBlock = 128;  // SHA-512's input block

Bytes Sha512(const Bytes& data) {
    Bytes out(crypto_hash_sha512_BYTES);
    crypto_hash_sha512(out.data(), data.data(), data.size());
    return out;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

Bytes PrependLength(const Bytes& data) {
    Bytes out;
    std::size_t length = data.size();
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
    // 0x02. Empty data still gets one length byte, 0.
    do {
        const auto low = static_cast<std::uint8_t>(length & 0x7f);
        length >>= 7;
        out.push_back(length != 0 ? static_cast<std::uint8_t>(low | 0x80) : low);
    } while (length != 0);
    return Concat(out, data);
}

Bytes LvCat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out = Concat(out, PrependLength(p));
    return out;
}

Bytes GeneratorString(const Bytes& prs, const Bytes& ci, const Bytes& sid) {
    const Bytes dsi = ToBytes(kDsi);
    // The 1 is the padding's own length byte. With an 8-byte prs, used is 1 + 9 + 18 = 28 and zpad
    // 100, so ci starts exactly at the second hash block.
    const std::size_t used = 1 + PrependLength(prs).size() + PrependLength(dsi).size();
    const std::size_t zpad = kHashBlock > used ? kHashBlock - used : 0;
    return LvCat({dsi, prs, Bytes(zpad, 0), ci, sid});
}

Bytes Generator(const Bytes& prs, const Bytes& ci, const Bytes& sid) {
    const Bytes hash = Sha512(GeneratorString(prs, ci, sid));
    Bytes g(crypto_core_ristretto255_BYTES);
    crypto_core_ristretto255_from_hash(g.data(), hash.data());
    return g;
}

Bytes RandomScalar() {
    Bytes y(crypto_core_ristretto255_SCALARBYTES);
    crypto_core_ristretto255_scalar_random(y.data());
    return y;
}

std::optional<Bytes> ScalarMult(const Bytes& y, const Bytes& point) {
    // libsodium reads fixed lengths through these pointers, so a shorter vector would be read past
    // its end.
    if (y.size() != kScalarSize || point.size() != kPointSize) return std::nullopt;
    Bytes out(crypto_scalarmult_ristretto255_BYTES);
    if (crypto_scalarmult_ristretto255(out.data(), y.data(), point.data()) != 0)
        return std::nullopt;
    return out;
}

Bytes IskInitiatorResponder(const Bytes& sid, const Bytes& k, const Bytes& ya, const Bytes& ada,
                            const Bytes& yb, const Bytes& adb) {
    const Bytes prefix = LvCat({ToBytes(kDsi + "_ISK"), sid, k});
    const Bytes transcript = Concat(LvCat({ya, ada}), LvCat({yb, adb}));
    return Sha512(Concat(prefix, transcript));
}

}  // namespace parlino::secure::cpace

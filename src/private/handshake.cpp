// SPDX-License-Identifier: GPL-3.0-or-later
#include "private/handshake.h"

#include <sodium.h>

#include "private/cpace.h"
#include "private/record.h"

namespace parlino::secure {

namespace {

// Runs one side of the private table's key exchange and converts its messages. The constructor
// draws a scalar and makes the share to send; Finish joins it with the peer's share and derives a
// key for each direction and a confirmation for each side. Both sides need the same code secret,
// sid and greeting texts, or the confirmations differ. The handshake functions only write and
// parse the bodies.
constexpr std::size_t kConfirmSize = 32;
const std::string kChannel = "Parlino private table";
const std::string kClientShare = "P:SHARE ";
const std::string kConfirm = "P:CONFIRM ";

// The session key serves as the hash's key and the label as its message, so each label gives a
// separate value from one secret. The 64 bytes of SHA-512 are just the longest key
// crypto_generichash takes.
Bytes Derive(const Bytes& isk, const std::string& label, std::size_t size) {
    Bytes out(size);
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(label.data()),
                       label.size(), isk.data(), isk.size());
    return out;
}

bool StartsWith(const std::string& body, const std::string& head) {
    return body.compare(0, head.size(), head) == 0;
}

}  // namespace

// The comma expression starts libsodium before the scalar is drawn, because member initialisers
// run before the body.
KeyExchange::KeyExchange(bool host, const std::string& codeSecret, Bytes sid,
                         const std::string& hello, const std::string& welcome)
    : host_(host),
      sid_(std::move(sid)),
      adClient_(ToBytes(hello)),
      adHost_(ToBytes(welcome)),
      scalar_((StartSodium(), cpace::RandomScalar())) {
    const Bytes g = cpace::Generator(ToBytes(codeSecret), ToBytes(kChannel), sid_);
    // A generator is never the identity, and the scalar is never zero.
    share_ = cpace::ScalarMult(scalar_, g).value_or(Bytes(cpace::kPointSize, 0));
}

std::optional<SessionKeys> KeyExchange::Finish(const Bytes& peerShare) const {
    const auto k = cpace::ScalarMult(scalar_, peerShare);
    // A peer's share that is no valid point, or gives the identity, ends the exchange without
    // keys.
    if (!k) return std::nullopt;
    // The client's share is ya on both sides, whoever computes, so both hash the same transcript.
    const Bytes& ya = host_ ? peerShare : share_;
    const Bytes& yb = host_ ? share_ : peerShare;
    const Bytes isk = cpace::IskInitiatorResponder(sid_, *k, ya, adClient_, yb, adHost_);
    const Bytes toHost = Derive(isk, "Parlino client to host", kKeySize);
    const Bytes toClient = Derive(isk, "Parlino host to client", kKeySize);
    const Bytes hostConfirm = Derive(isk, "Parlino host confirms", kConfirmSize);
    const Bytes clientConfirm = Derive(isk, "Parlino client confirms", kConfirmSize);
    // The two sides fill the fields crosswise: toClient is the host's first key and the client's
    // second, and the confirmations swap likewise.
    if (host_) return SessionKeys{toClient, toHost, hostConfirm, clientConfirm};
    return SessionKeys{toHost, toClient, clientConfirm, hostConfirm};
}

Bytes RandomSid() {
    StartSodium();
    Bytes sid(kSidSize);
    randombytes_buf(sid.data(), sid.size());
    return sid;
}

// The sizes are compared first because sodium_memcmp reads the same length from both; its time
// does not depend on where the bytes differ.
bool SameConfirm(const Bytes& a, const Bytes& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace handshake {

std::string ClientShareBody(bool withCode, const Bytes& share) {
    return kClientShare + (withCode ? "code " : "open ") + Hex(share);
}

std::optional<ClientShare> ParseClientShare(const std::string& body) {
    if (!StartsWith(body, kClientShare)) return std::nullopt;
    const std::string rest = body.substr(kClientShare.size());
    // Four letters of mode, a space and 64 hex digits make 69 characters.
    if (rest.size() != 5 + 2 * cpace::kPointSize || rest[4] != ' ') return std::nullopt;
    const std::string mode = rest.substr(0, 4);
    if (mode != "code" && mode != "open") return std::nullopt;
    auto share = FromHex(rest.substr(5), cpace::kPointSize);
    if (!share) return std::nullopt;
    return ClientShare{mode == "code", *share};
}

std::string HostShareBody(const Bytes& share, const Bytes& confirm) {
    return kClientShare + Hex(share) + " " + Hex(confirm);
}

// The host's share has the same head as the client's; the length tells them apart, here 64 + 1 +
// 64 = 129 characters against 69.
std::optional<HostShare> ParseHostShare(const std::string& body) {
    if (!StartsWith(body, kClientShare)) return std::nullopt;
    const std::string rest = body.substr(kClientShare.size());
    if (rest.size() != 2 * cpace::kPointSize + 1 + 2 * kConfirmSize ||
        rest[2 * cpace::kPointSize] != ' ')
        return std::nullopt;
    auto share = FromHex(rest.substr(0, 2 * cpace::kPointSize), cpace::kPointSize);
    auto confirm = FromHex(rest.substr(2 * cpace::kPointSize + 1), kConfirmSize);
    if (!share || !confirm) return std::nullopt;
    return HostShare{*share, *confirm};
}

std::string ConfirmBody(const Bytes& confirm) {
    return kConfirm + Hex(confirm);
}

std::optional<Bytes> ParseConfirm(const std::string& body) {
    if (!StartsWith(body, kConfirm)) return std::nullopt;
    // FromHex wants exactly 64 digits, so anything after them refuses the body.
    return FromHex(body.substr(kConfirm.size()), kConfirmSize);
}

}  // namespace handshake

}  // namespace parlino::secure

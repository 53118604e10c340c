// SPDX-License-Identifier: GPL-3.0-or-later
#include "resume/partner_proof.h"

#include <sodium.h>

#include <charconv>
#include <utility>
#include <vector>

namespace parlino::resume {

namespace {

// Lets two partners who lost their connection prove to each other that they hold the same resume
// key, and say where each stands. The host's Challenge carries a fresh nonce; the client's
// ReturnBody adds its own nonce, its place and a MAC; CheckReturn verifies that before PlaceBody
// answers in kind for CheckPlace. Each proof object remembers both nonces between these calls, so
// they must come in that order on one connection. Reading is strict: a wrong prefix, field count,
// length or MAC yields no value.
const std::string kChallenge = "R:CHALLENGE ";
const std::string kReturn = "R:RETURN ";
const std::string kPlace = "R:PLACE ";
constexpr char kKeyDomain[] = "parlino resume key 1";
constexpr char kDigestDomain[] = "parlino public state 1";

// The domain keeps resume keys and state digests apart even for equal input. The result is 32
// bytes, the length kDigestSize names.
secure::Bytes Hash(const std::string& domain, const secure::Bytes& a, const secure::Bytes& b) {
    secure::Bytes out(crypto_generichash_BYTES);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, out.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(domain.data()),
                              domain.size() + 1);  // with its end, so no domain is another's start
    crypto_generichash_update(&state, a.data(), a.size());
    crypto_generichash_update(&state, b.data(), b.size());
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

// Big-endian and four bytes wide whatever the value: 258 becomes 0, 0, 1, 2. The fields after a
// count therefore stay at the same place in a MAC's input.
void PutCount(secure::Bytes& out, std::uint32_t count) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((count >> shift) & 0xff);
}

// What a MAC covers: who speaks, both nonces, the place.
secure::Bytes Covered(char speaker, const secure::Bytes& hostNonce,
                      const secure::Bytes& clientNonce, const Position& place) {
    // Reserved and filled by appending: GCC 12 at -O3 takes inserts into a vector made with
    // one element for a write out of bounds.
    secure::Bytes out;
    out.reserve(1 + hostNonce.size() + clientNonce.size() + 8 + place.digest.size());
    // The speaker's letter, 'c' or 'h', keeps a client's MAC from passing as the host's when it is
    // sent back.
    out.push_back(static_cast<std::uint8_t>(speaker));
    out.insert(out.end(), hostNonce.begin(), hostNonce.end());
    out.insert(out.end(), clientNonce.begin(), clientNonce.end());
    PutCount(out, place.sent);
    PutCount(out, place.received);
    out.insert(out.end(), place.digest.begin(), place.digest.end());
    return out;
}

// crypto_auth is given no key length and reads 32 bytes, so the key must be at least that long, as
// ResumeKey's is.
secure::Bytes Mac(const secure::Bytes& key, const secure::Bytes& message) {
    secure::Bytes out(crypto_auth_BYTES);
    crypto_auth(out.data(), message.data(), message.size(), key.data());
    return out;
}

bool MacHolds(const secure::Bytes& key, const secure::Bytes& message, const secure::Bytes& mac) {
    return crypto_auth_verify(mac.data(), message.data(), message.size(), key.data()) == 0;
}

secure::Bytes Nonce() {
    secure::StartSodium();
    secure::Bytes out(kNonceSize);
    randombytes_buf(out.data(), out.size());
    return out;
}

// The fields after the prefix, split at single spaces: exactly `count` of them; no value for
// another prefix or another number of fields (an empty field fails its own reading).
std::optional<std::vector<std::string>> Fields(const std::string& body, const std::string& prefix,
                                               std::size_t count) {
    if (!body.starts_with(prefix)) return std::nullopt;
    std::vector<std::string> out;
    std::size_t at = prefix.size();
    for (;;) {
        const std::size_t space = body.find(' ', at);
        const std::size_t end = space == std::string::npos ? body.size() : space;
        // Checked before the push: with a count of 1, the fields "a b" store a, then stop here at
        // b, so a long body is not split to its end.
        if (out.size() == count) return std::nullopt;
        out.push_back(body.substr(at, end - at));
        if (space == std::string::npos) break;
        at = space + 1;
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

std::optional<std::uint32_t> Count(const std::string& text) {
    // Nine digits reach 999999999, which fits 32 bits. from_chars takes no sign or leading space
    // here, and the end check refuses anything after the digits.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string PlaceFields(const Position& place) {
    return std::to_string(place.sent) + " " + std::to_string(place.received) + " " +
           secure::Hex(place.digest);
}

// sent received digest mac, from fields[from].
std::optional<Position> ReadPlace(const std::vector<std::string>& fields, std::size_t from,
                                  secure::Bytes* mac) {
    // The caller's field count guarantees four fields from here: CheckReturn asks for five and
    // starts at 1, CheckPlace asks for four and starts at 0.
    const auto sent = Count(fields[from]);
    const auto received = Count(fields[from + 1]);
    auto digest = secure::FromHex(fields[from + 2], kDigestSize);
    auto macBytes = secure::FromHex(fields[from + 3], crypto_auth_BYTES);
    if (!sent || !received || !digest || !macBytes) return std::nullopt;
    *mac = std::move(*macBytes);
    return Position{*sent, *received, std::move(*digest)};
}

}  // namespace

// The host's receive key is the client's send key, so choosing by role gives both sides the same
// order, client to host first.
secure::Bytes ResumeKey(const secure::SessionKeys& keys, bool host) {
    const secure::Bytes& clientToHost = host ? keys.receive : keys.send;
    const secure::Bytes& hostToClient = host ? keys.send : keys.receive;
    return Hash(kKeyDomain, clientToHost, hostToClient);
}

secure::Bytes StateDigest(const secure::Bytes& publicState) {
    return Hash(kDigestDomain, publicState, {});
}

// sodium_memcmp compares one length of both buffers, so the sizes must be found equal first.
bool SameDigest(const secure::Bytes& a, const secure::Bytes& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string HostProof::Challenge() {
    hostNonce_ = Nonce();
    // The old client nonce goes too, so nothing of an earlier connection enters the next proof.
    clientNonce_.clear();
    answered_ = false;
    return kChallenge + secure::Hex(hostNonce_);
}

std::optional<Position> HostProof::CheckReturn(const std::string& body) {
    // One answer to each challenge, right or wrong: no second guess on the same nonce.
    if (hostNonce_.empty() || std::exchange(answered_, true)) return std::nullopt;
    const auto fields = Fields(body, kReturn, 5);
    if (!fields) return std::nullopt;
    auto clientNonce = secure::FromHex((*fields)[0], kNonceSize);
    secure::Bytes mac;
    auto place = ReadPlace(*fields, 1, &mac);
    if (!clientNonce || !place ||
        !MacHolds(key_, Covered('c', hostNonce_, *clientNonce, *place), mac))
        return std::nullopt;
    // Kept only once the MAC holds, so PlaceBody answers the nonce of a proven partner.
    clientNonce_ = std::move(*clientNonce);
    return place;
}

std::string HostProof::PlaceBody(const Position& own) const {
    return kPlace + PlaceFields(own) + " " +
           secure::Hex(Mac(key_, Covered('h', hostNonce_, clientNonce_, own)));
}

std::optional<std::string> ClientProof::ReturnBody(const std::string& challenge,
                                                   const Position& own) {
    const auto fields = Fields(challenge, kChallenge, 1);
    if (!fields) return std::nullopt;
    auto hostNonce = secure::FromHex((*fields)[0], kNonceSize);
    if (!hostNonce) return std::nullopt;
    hostNonce_ = std::move(*hostNonce);
    // A new nonce of the client's own for each answer makes an old R:PLACE useless, as its MAC
    // covered another one.
    clientNonce_ = Nonce();
    return kReturn + secure::Hex(clientNonce_) + " " + PlaceFields(own) + " " +
           secure::Hex(Mac(key_, Covered('c', hostNonce_, clientNonce_, own)));
}

std::optional<Position> ClientProof::CheckPlace(const std::string& body) const {
    // Empty until ReturnBody has answered a challenge; no place from the host is accepted before
    // that.
    if (clientNonce_.empty()) return std::nullopt;
    const auto fields = Fields(body, kPlace, 4);
    if (!fields) return std::nullopt;
    secure::Bytes mac;
    auto place = ReadPlace(*fields, 0, &mac);
    if (!place || !MacHolds(key_, Covered('h', hostNonce_, clientNonce_, *place), mac))
        return std::nullopt;
    return place;
}

}  // namespace parlino::resume

// SPDX-License-Identifier: GPL-3.0-or-later
// The returning partner's proof, and where each side stands. The key comes from the keys of
// the private table the two played at, so only that partner has it; the invitation code
// alone does not give it. Each proof is a MAC over the host's fresh nonce for this
// connection and the client's, so an old proof cannot be played back.
//
//   host -> client  R:CHALLENGE nonce-host
//   client -> host  R:RETURN nonce-client sent received digest mac-client
//   host -> client  R:PLACE sent received digest mac-host
//   either          R:END                  (the game cannot go on)
//
// sent: the moves this side made; received: the other's moves it applied; digest: of the
// public state (no chat, no hidden card). All "R:" bodies are unknown kinds to a documented
// peer, and travel only between two Parlinos that agreed on resuming in the greeting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "private/bytes.h"
#include "private/handshake.h"

namespace parlino::resume {

// The greeting's capability of a Parlino that resumes; it needs the private table's.
inline const std::string kResumeCapability = "resume";
constexpr std::size_t kNonceSize = 32;
constexpr std::size_t kDigestSize = 32;
inline const std::string kEndBody = "R:END";

struct Position {
    std::uint32_t sent = 0;
    std::uint32_t received = 0;
    secure::Bytes digest;
};

// The resume key of a private table: both sides derive the same one from their keys.
secure::Bytes ResumeKey(const secure::SessionKeys& keys, bool host);
// The digest of the public state, as the caller writes it in bytes.
secure::Bytes StateDigest(const secure::Bytes& publicState);
bool SameDigest(const secure::Bytes& a, const secure::Bytes& b);

// The host's side: one challenge for each connection that comes while it waits.
class HostProof {
public:
    explicit HostProof(secure::Bytes key) : key_(std::move(key)) {}
    // A fresh challenge for a new connection; an earlier one is forgotten. Each challenge
    // takes one answer.
    std::string Challenge();
    // The partner's place when the body is its valid answer to the last challenge; no value
    // for anything else (a stranger, a wrong key, a proof played back), which is refused.
    std::optional<Position> CheckReturn(const std::string& body);
    // The host's own place for the partner whose return was accepted.
    std::string PlaceBody(const Position& own) const;

private:
    secure::Bytes key_;
    secure::Bytes hostNonce_;
    secure::Bytes clientNonce_;
    bool answered_ = false;
};

class ClientProof {
public:
    explicit ClientProof(secure::Bytes key) : key_(std::move(key)) {}
    // The answer to the host's challenge; no value when the body is no challenge.
    std::optional<std::string> ReturnBody(const std::string& challenge, const Position& own);
    // The host's place when it proves the host holds the key; no value otherwise.
    std::optional<Position> CheckPlace(const std::string& body) const;

private:
    secure::Bytes key_;
    secure::Bytes hostNonce_;
    secure::Bytes clientNonce_;
};

}  // namespace parlino::resume

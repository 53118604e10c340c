// SPDX-License-Identifier: GPL-3.0-or-later
// The private table's key exchange, after the greeting: CPace over the invitation code (the
// client is the initiator), the greeting's two bodies bound in as each side's associated data
// so neither can be changed on the way, and from the session key one key per direction and a
// confirmation each side shows the other.
//
//   client -> host  P:SHARE code|open Ya        (open: no code, the code is then empty)
//   host -> client  P:SHARE Yb confirm-host
//   client -> host  P:CONFIRM confirm-client    or P:NOMATCH when confirm-host is wrong
//
// after which every byte either way travels in sealed records.
#pragma once

#include <optional>
#include <string>

#include "private/bytes.h"

namespace parlino::secure {

constexpr std::size_t kSidSize = 16;

struct SessionKeys {
    Bytes send;
    Bytes receive;
    Bytes ownConfirm;   // what this side shows
    Bytes peerConfirm;  // what the other side must show
};

class KeyExchange {
public:
    // codeSecret: the code's characters (CodeSecret), empty for none.
    KeyExchange(bool host, const std::string& codeSecret, Bytes sid, const std::string& hello,
                const std::string& welcome);
    const Bytes& OwnShare() const { return share_; }
    // No value when the other's share is no point of the group, or gives the identity.
    std::optional<SessionKeys> Finish(const Bytes& peerShare) const;

private:
    bool host_;
    Bytes sid_;
    Bytes adClient_;
    Bytes adHost_;
    Bytes scalar_;
    Bytes share_;
};

Bytes RandomSid();
bool SameConfirm(const Bytes& a, const Bytes& b);

namespace handshake {

std::string ClientShareBody(bool withCode, const Bytes& share);
struct ClientShare {
    bool withCode;
    Bytes share;
};
std::optional<ClientShare> ParseClientShare(const std::string& body);

std::string HostShareBody(const Bytes& share, const Bytes& confirm);
struct HostShare {
    Bytes share;
    Bytes confirm;
};
std::optional<HostShare> ParseHostShare(const std::string& body);

std::string ConfirmBody(const Bytes& confirm);
std::optional<Bytes> ParseConfirm(const std::string& body);
inline const std::string kNoMatchBody = "P:NOMATCH";

}  // namespace handshake

}  // namespace parlino::secure

#include "private/private_table.h"

#include <utility>

#include "errors/runtime_error.h"
#include "private/greeting.h"
#include "private/invitation.h"
#include "private/table_texts.h"

namespace parlino {

namespace {

// The longest handshake body with its frame; anything longer is not a greeting.
constexpr std::size_t kLongestHandshakeFrame = 256;

std::string Where(const std::string& peer) {
    return peer.empty() ? "an unknown address" : peer;
}

}  // namespace

void PrivateTable::Reset() {
    if (phase_ != Phase::Idle && !Settled()) front_.StopTimer();
    if (seated_) SetMark(TableMark::None);
    phase_ = Phase::Idle;
    element_ = -1;
    candidate_ = 0;
    seated_ = false;
    peer_.clear();
    raw_.clear();
    buffer_.clear();
    hello_.clear();
    welcome_.clear();
    sid_.clear();
    exchange_.reset();
    sealer_.reset();
    reader_.reset();
}

void PrivateTable::SetMark(TableMark mark) {
    if (mark_ == mark) return;
    mark_ = mark;
    front_.TableChanged(mark);
}

// --- Link

int PrivateTable::State(int element) const {
    const int state = inner_.State(element);
    if (element != element_ || Settled()) return state;
    // Until the table is settled the game has no connection: the client's is still being
    // made, the host's candidate is not the game's yet.
    if (Host()) return kStateClosed;
    return state == kStateConnected ? kStateConnecting : state;
}

void PrivateTable::Connect(const std::string& host, int port) {
    Reset();
    inner_.Connect(host, port);
    phase_ = Phase::Connecting;
    element_ = 0;
}

void PrivateTable::Accept(long requestId) {
    if (Host() && seated_ && requestId == candidate_) return;
    inner_.Accept(requestId);
}

void PrivateTable::Refuse(long requestId) {
    if (Host() && requestId == candidate_) {
        inner_.Unload(1);
        Reset();
        return;
    }
    inner_.Refuse(requestId);
}

void PrivateTable::SendData(int element, const std::string& bytes) {
    if (element == element_ && phase_ == Phase::Sealed) {
        inner_.SendData(element, sealer_->Seal(bytes));
        return;
    }
    inner_.SendData(element, bytes);
}

void PrivateTable::Close(int element) {
    const bool candidateGoes = element == element_ || (element == 0 && Host() && !seated_);
    if (candidateGoes && Host() && element == 0) inner_.Unload(1);
    inner_.Close(element);
    if (candidateGoes) Reset();
}

void PrivateTable::Unload(int element) {
    const bool candidateGoes = element == element_;
    inner_.Unload(element);
    if (candidateGoes) Reset();
}

// --- events from the socket

void PrivateTable::tcpTalker_ConnectionRequest(int index, long requestId) {
    if (index != 0 || seated_) {
        if (game_) game_->tcpTalker_ConnectionRequest(index, requestId);
        return;
    }
    const std::int64_t now = front_.NowMs();
    if (phase_ != Phase::Idle && Host() && now - candidateSince_ >= kDisplaceAfterMs) {
        DropCandidate("A player at " + Where(peer_) +
                      " did not finish setting up the private table and gave way to the next "
                      "connection.");
    }
    if (phase_ != Phase::Idle) {
        inner_.Refuse(requestId);
        return;
    }
    if (failures_ >= kFreeAttempts && lastAttempt_ && now - *lastAttempt_ < kAttemptSpacingMs) {
        inner_.Refuse(requestId);
        return;
    }
    lastAttempt_ = now;
    try {
        inner_.Accept(requestId);
    } catch (const RuntimeError&) {
        inner_.Refuse(requestId);
        return;
    }
    element_ = 1;
    candidate_ = requestId;
    candidateSince_ = now;
    phase_ = Phase::AwaitHello;
    peer_ = inner_.PeerAddress(1);
    needsCode_ = policy_.invitedOnly || !front_.OnHostNetworks(peer_);
    front_.StartTimer(kGreetingWaitMs);
}

void PrivateTable::tcpTalker_Connected(int index) {
    if (index != 0 || phase_ != Phase::Connecting) return;
    hello_ = greeting::HelloBody({greeting::kVersion, {greeting::kPrivateTable}});
    phase_ = Phase::AwaitWelcome;
    SendBody(hello_);
}

void PrivateTable::tcpTalker_DataArrival(int index, const std::string& data) {
    if (index != element_ || phase_ == Phase::Plain) {
        if (game_) game_->tcpTalker_DataArrival(index, data);
        return;
    }
    if (phase_ == Phase::Sealed) {
        ReadSealed(data);
        return;
    }
    if (phase_ == Phase::Ended) return;
    ReadHandshake(data);
}

void PrivateTable::tcpTalker_Close(int index) {
    if (index != element_ || phase_ == Phase::Plain) {
        if (game_) game_->tcpTalker_Close(index);
        return;
    }
    if (phase_ == Phase::Ended) return;  // the game has been told
    if (phase_ == Phase::Sealed) {
        if (reader_->MidRecord()) {
            front_.TableLog(table_text::kRecordCut);
            front_.TableMessage(table_text::kRecordCut);
        }
        if (game_) game_->tcpTalker_Close(index);
        return;
    }
    if (Host()) {
        // A client that has the host's share can test one code with it: leaving without
        // confirming counts as a wrong one.
        if (phase_ == Phase::AwaitConfirm) {
            WrongCode();
        } else {
            DropCandidate("");
        }
        return;
    }
    if (phase_ == Phase::Connecting) {
        if (game_) game_->tcpTalker_Close(index);
        return;
    }
    // The host ended the exchange without a word: it took no player now.
    inner_.Close(0);
    Reset();
    if (game_) game_->tcpTalker_ConnectFailed(0);
}

void PrivateTable::tcpTalker_ConnectFailed(int index) {
    if (index == element_) Reset();
    if (game_) game_->tcpTalker_ConnectFailed(index);
}

void PrivateTable::OnTimer() {
    if (phase_ == Phase::AwaitHello) {
        DocumentedPeer();
    } else if (Host() && !Settled() && phase_ != Phase::Idle) {
        DropCandidate("A player at " + Where(peer_) +
                      " did not finish setting up the private table in time; still waiting "
                      "for your player.");
    }
}

// --- the handshake

void PrivateTable::SendBody(const std::string& body) {
    inner_.SendData(element_, "(" + body + ")");
}

void PrivateTable::ReadHandshake(const std::string& data) {
    raw_ += data;
    buffer_ += data;
    while (!buffer_.empty() && !Settled() && phase_ != Phase::Idle) {
        if (buffer_.front() != '(') {
            NotGreeting();
            return;
        }
        const auto close = buffer_.find(')');
        if (close == std::string::npos) {
            if (buffer_.size() > kLongestHandshakeFrame) NotGreeting();
            return;
        }
        const std::string body = buffer_.substr(1, close - 1);
        if (!greeting::IsGreeting(body)) {
            NotGreeting();
            return;
        }
        buffer_.erase(0, close + 1);
        const bool goOn = Host() ? HostBody(body) : ClientBody(body);
        if (!goOn) return;
    }
    if (phase_ == Phase::Sealed && !buffer_.empty()) ReadSealed(std::exchange(buffer_, {}));
}

// Bytes that are no greeting: before the greeting they come from a documented program, later
// the other side has broken off the exchange.
void PrivateTable::NotGreeting() {
    if (phase_ == Phase::AwaitHello) {
        DocumentedPeer();
    } else if (phase_ == Phase::AwaitWelcome) {
        if (!offeredCode_.empty()) {
            ClientFails(table_text::kHostIsOpen);
            return;
        }
        phase_ = Phase::Plain;
        seated_ = true;
        SetMark(TableMark::Open);
        const std::string waiting = std::exchange(raw_, {});
        buffer_.clear();
        if (game_) game_->tcpTalker_DataArrival(0, waiting);
    } else if (Host()) {
        DropCandidate("A program at " + Where(peer_) +
                      " broke off setting up the private table; still waiting for your player.");
    } else {
        ClientFails(table_text::kHandshakeBroken);
    }
}

bool PrivateTable::HostBody(const std::string& body) {
    using namespace secure;
    if (phase_ == Phase::AwaitHello) {
        const auto hello = greeting::ParseHello(body);
        if (!hello || !greeting::Has(hello->capabilities, greeting::kPrivateTable)) {
            DocumentedPeer();
            return false;
        }
        hello_ = body;
        sid_ = RandomSid();
        welcome_ = greeting::WelcomeBody(
            {greeting::kVersion, {greeting::kPrivateTable}, needsCode_, Hex(sid_)});
        phase_ = Phase::AwaitShare;
        SendBody(welcome_);
        front_.StartTimer(kExchangeWaitMs);
        return true;
    }
    if (phase_ == Phase::AwaitShare) {
        const auto share = handshake::ParseClientShare(body);
        if (share && needsCode_ && !share->withCode) {
            WrongCode();
            return false;
        }
        if (share) {
            const std::string secret = share->withCode ? CodeSecret(policy_.code) : std::string();
            const KeyExchange exchange(true, secret, sid_, hello_, welcome_);
            keys_ = exchange.Finish(share->share);
            if (keys_) {
                verified_ = share->withCode;
                phase_ = Phase::AwaitConfirm;
                SendBody(handshake::HostShareBody(exchange.OwnShare(), keys_->ownConfirm));
                return true;
            }
        }
    } else if (phase_ == Phase::AwaitConfirm) {
        const auto confirm = handshake::ParseConfirm(body);
        if (body == handshake::kNoMatchBody ||
            (confirm && !SameConfirm(*confirm, keys_->peerConfirm))) {
            WrongCode();
            return false;
        }
        if (confirm) {
            StartSealed(*keys_, verified_);
            Seat();
            return phase_ == Phase::Sealed;
        }
    }
    DropCandidate("A program at " + Where(peer_) +
                  " broke off setting up the private table; still waiting for your player.");
    return false;
}

// A candidate that showed no greeting: dealt as documented where it may play without the code.
void PrivateTable::DocumentedPeer() {
    if (needsCode_) {
        const std::string why = policy_.invitedOnly
                                    ? "Options > \"Invited Players Only\" is on"
                                    : "it comes from outside this computer's networks";
        DropCandidate("A program at " + Where(peer_) +
                      " that speaks only the documented protocol was turned away: " + why +
                      ", so the invitation code is needed. Still waiting for your player.");
        return;
    }
    front_.StopTimer();
    phase_ = Phase::Plain;
    SetMark(TableMark::Open);
    Seat();
}

// The game takes the settled connection, then what the peer has sent meanwhile.
void PrivateTable::Seat() {
    seated_ = true;
    const long id = candidate_;
    const std::string waiting = phase_ == Phase::Plain ? std::exchange(raw_, {}) : std::string();
    raw_.clear();
    if (game_) game_->tcpTalker_ConnectionRequest(0, id);
    if (!seated_ || candidate_ != id || waiting.empty()) return;
    if (game_) game_->tcpTalker_DataArrival(1, waiting);
}

void PrivateTable::WrongCode() {
    ++failures_;
    if (inner_.State(1) == kStateConnected)
        SendBody(greeting::RefusedBody(table_text::kCodeMismatch));
    DropCandidate(table_text::kCodeMismatch + " A player at " + Where(peer_) +
                  " tried a wrong code (" + std::to_string(failures_) +
                  (failures_ == 1 ? " failed attempt" : " failed attempts") +
                  " so far); still waiting for your player.");
}

void PrivateTable::DropCandidate(const std::string& line) {
    if (!line.empty()) front_.TableLog(line);
    inner_.Unload(1);
    Reset();
}

bool PrivateTable::ClientBody(const std::string& body) {
    using namespace secure;
    if (const auto refused = greeting::ParseRefused(body)) {
        ClientFails(*refused);
        return false;
    }
    if (phase_ == Phase::AwaitWelcome) {
        const auto welcome = greeting::ParseWelcome(body);
        const auto sid = welcome ? FromHex(welcome->sid, kSidSize) : std::nullopt;
        if (!welcome || !sid || !greeting::Has(welcome->capabilities, greeting::kPrivateTable)) {
            ClientFails(table_text::kHandshakeBroken);
            return false;
        }
        std::string code = offeredCode_;
        if (welcome->codeNeeded && code.empty()) {
            // Nothing more is read while the player types; what came meanwhile follows.
            inner_.HoldIncoming(true);
            code = NormaliseCode(front_.AskForCode());
            inner_.HoldIncoming(false);
            if (phase_ != Phase::AwaitWelcome) return false;
            if (code.empty()) {
                ClientFails(table_text::kNoCodeGiven);
                return false;
            }
        }
        exchange_ = std::make_unique<KeyExchange>(false, CodeSecret(code), *sid, hello_, body);
        verified_ = !code.empty();
        phase_ = Phase::AwaitHostShare;
        SendBody(handshake::ClientShareBody(verified_, exchange_->OwnShare()));
        return true;
    }
    if (phase_ == Phase::AwaitHostShare) {
        const auto share = handshake::ParseHostShare(body);
        const auto keys = share ? exchange_->Finish(share->share) : std::nullopt;
        if (!keys) {
            ClientFails(table_text::kHandshakeBroken);
            return false;
        }
        if (!SameConfirm(share->confirm, keys->peerConfirm)) {
            SendBody(handshake::kNoMatchBody);
            ClientFails(table_text::kCodeMismatch);
            return false;
        }
        SendBody(handshake::ConfirmBody(keys->ownConfirm));
        seated_ = true;
        raw_.clear();
        StartSealed(*keys, verified_);
        return true;
    }
    ClientFails(table_text::kHandshakeBroken);
    return false;
}

void PrivateTable::ClientFails(const std::string& text) {
    front_.TableLog(text);
    inner_.Close(0);
    Reset();
    front_.TableMessage(text);
    if (game_) game_->tcpTalker_ConnectFailed(0);
}

// --- sealed records

void PrivateTable::StartSealed(const secure::SessionKeys& keys, bool verified) {
    if (Host()) front_.StopTimer();
    sealer_ = std::make_unique<secure::RecordSealer>(keys.send);
    reader_ = std::make_unique<secure::RecordReader>(keys.receive);
    keys_.reset();
    phase_ = Phase::Sealed;
    SetMark(verified ? TableMark::Verified : TableMark::Unverified);
}

void PrivateTable::ReadSealed(const std::string& data) {
    std::string plain;
    const auto fault = reader_->Feed(data, [&plain](const std::string& bytes) { plain += bytes; });
    const int element = element_;
    if (!plain.empty() && game_) game_->tcpTalker_DataArrival(element, plain);
    if (fault == secure::RecordReader::Fault::None || phase_ != Phase::Sealed ||
        element_ != element)
        return;
    EndSealed(fault == secure::RecordReader::Fault::TooLong ? table_text::kRecordTooLong
                                                            : table_text::kRecordFailed);
}

// The connection ends as if the peer had closed it, after the player is told why.
void PrivateTable::EndSealed(const std::string& text) {
    const int element = element_;
    front_.TableLog(text);
    // The game takes the end as the peer's.
    inner_.Close(element);
    phase_ = Phase::Ended;
    front_.TableMessage(text);
    if (game_) game_->tcpTalker_Close(element);
}

}  // namespace parlino

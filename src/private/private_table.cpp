// SPDX-License-Identifier: GPL-3.0-or-later
#include "private/private_table.h"

#include <utility>

#include "errors/runtime_error.h"
#include "private/greeting.h"
#include "private/table_texts.h"

namespace parlino {

namespace {

// The longest handshake body with its frame; anything longer is not a greeting.
constexpr std::size_t kLongestHandshakeFrame = 256;

}  // namespace

std::string PrivateTable::Where(const std::string& peer) {
    return peer.empty() ? "an unknown address" : peer;
}

void PrivateTable::Reset() {
    if (phase_ != Phase::Idle && !Settled()) front_.StopTimer();
    if (seated_) SetMark(TableMark::None);
    phase_ = Phase::Idle;
    element_ = -1;
    candidate_ = 0;
    seated_ = false;
    proven_ = false;
    fairDeal_ = false;
    peer_.clear();
    raw_.clear();
    buffer_.clear();
    hello_.clear();
    welcome_.clear();
    sid_.clear();
    exchange_.reset();
    tableKeys_.reset();
    agreed_.clear();
    sealer_.reset();
    reader_.reset();
}

void PrivateTable::SetMark(TableMark mark) {
    if (mark_ == mark) return;
    mark_ = mark;
    front_.TableChanged(mark);
}

bool PrivateTable::Agreed(const std::string& capability) const {
    return greeting::Has(agreed_, capability);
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
    // Set first: the socket may tell of the connection before Connect returns.
    phase_ = Phase::Connecting;
    element_ = 0;
    try {
        inner_.Connect(host, port);
    } catch (...) {
        Reset();
        throw;
    }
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
    // The listener closed takes the connections that waited with it.
    if (element == 0) waiting_.clear();
    const bool candidateGoes = element == element_ || (element == 0 && Host() && !seated_);
    if (candidateGoes && Host() && element == 0) inner_.Unload(1);
    inner_.Close(element);
    if (candidateGoes) Reset();
}

void PrivateTable::Unload(int element) {
    const bool candidateGoes = element == element_;
    inner_.Unload(element);
    if (candidateGoes) Reset();
    // The game let its player go: the next connection that waited is heard.
    if (element == 1) NextWaiting();
}

void PrivateTable::PeerProven(int element) {
    inner_.PeerProven(element);
    if (element != element_ || !Host()) return;
    proven_ = true;
    for (const long id : waiting_) inner_.Refuse(id);
    waiting_.clear();
}

void PrivateTable::NextWaiting() {
    while (phase_ == Phase::Idle && !waiting_.empty()) {
        const long id = waiting_.front();
        waiting_.pop_front();
        tcpTalker_ConnectionRequest(0, id);
    }
}

// --- events from the socket

void PrivateTable::tcpTalker_ConnectionRequest(int index, long requestId) {
    if (index != 0) {
        if (game_) game_->tcpTalker_ConnectionRequest(index, requestId);
        return;
    }
    if (seated_) {
        // It waits its turn (the socket may end a seated player who does not play while
        // someone waits); once the player has played it is turned away.
        if (proven_ || waiting_.size() >= kMostWaiting) {
            inner_.Refuse(requestId);
        } else {
            waiting_.push_back(requestId);
        }
        return;
    }
    const std::int64_t now = front_.NowMs();
    if (phase_ != Phase::Idle && Host() && now - candidateSince_ >= kDisplaceAfterMs) {
        DropCandidate("A player at " + Where(peer_) +
                      " did not finish setting up the private table and gave way to the next "
                      "connection.");
    }
    if (phase_ != Phase::Idle) {
        // One exchange at a time: the next connection waits its turn. One that comes while a
        // failed attempt is still being closed is the player trying again, not a stranger.
        if (Host() && waiting_.size() < kMostWaiting) {
            waiting_.push_back(requestId);
        } else {
            inner_.Refuse(requestId);
        }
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
    needsCode_ = !policy_.ownSocketPair && (policy_.invitedOnly || !front_.OnHostNetworks(peer_));
    front_.StartTimer(greetingWaitMs_);
}

void PrivateTable::tcpTalker_Connected(int index) {
    if (index != 0 || phase_ != Phase::Connecting) return;
    std::vector<std::string> offered{greeting::kPrivateTable};
    if (offersFairDeal_) offered.push_back(greeting::kFairDeal);
    offered.insert(offered.end(), extras_.begin(), extras_.end());
    hello_ = greeting::HelloBody({greeting::kVersion, offered});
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
            if (!cutsResumed_) front_.TableMessage(table_text::kRecordCut);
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
    while (!buffer_.empty() && !Settled() && phase_ != Phase::Idle && phase_ != Phase::AwaitCode) {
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

}  // namespace parlino

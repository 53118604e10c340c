// SPDX-License-Identifier: GPL-3.0-or-later
// The host's side of the exchange: the greeting answered, the shares, the confirmation, the
// documented peer, and a candidate dropped or seated.
#include <utility>

#include "private/greeting.h"
#include "private/invitation.h"
#include "private/private_table.h"
#include "private/table_texts.h"

namespace parlino {

// Takes a connecting peer through the host's half of the handshake: hello, share, confirmation,
// then a seat at the table. The hello and the welcome are kept word for word, because both go into
// the key exchange. A first body that is no private-table hello leads to DocumentedPeer, which
// seats the peer in clear text, or turns it away when a code is needed. WrongCode counts a failed
// attempt and ends in DropCandidate, as does a body that cannot be read in its phase; that unloads
// the connection, resets and turns to the next one waiting.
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
        std::vector<std::string> taken{greeting::kPrivateTable};
        fairDeal_ = offersFairDeal_ && greeting::Has(hello->capabilities, greeting::kFairDeal);
        if (fairDeal_) taken.push_back(greeting::kFairDeal);
        for (const std::string& extra : extras_) {
            // A socket pair this program made cannot be made again: nothing that outlives
            // one connection is taken on it.
            if (policy_.ownSocketPair || !greeting::Has(hello->capabilities, extra)) continue;
            taken.push_back(extra);
            agreed_.push_back(extra);
        }
        welcome_ = greeting::WelcomeBody({greeting::kVersion, taken, needsCode_, Hex(sid_)});
        phase_ = Phase::AwaitShare;
        SendBody(welcome_);
        // This replaces a timer already running, so the peer has kExchangeWaitMs from the welcome
        // to finish the exchange; StartSealed stops it.
        front_.StartTimer(kExchangeWaitMs);
        return true;
    }
    if (phase_ == Phase::AwaitShare) {
        const auto share = handshake::ParseClientShare(body);
        // A share that says it carries no code is turned away at once when one is needed, and
        // counts as a failed attempt.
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
            // Seat calls into the game, which may end the connection at once, so the phase is
            // looked at again before more is read.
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
    // In clear text the bytes in raw_ are the game's own and are handed on; for a sealed table
    // they are dropped.
    const std::string waiting = phase_ == Phase::Plain ? std::exchange(raw_, {}) : std::string();
    raw_.clear();
    if (game_) game_->tcpTalker_ConnectionRequest(0, id);
    // The candidate may be gone or replaced once ConnectionRequest returns; comparing the id keeps
    // one peer's bytes from being handed over as another's.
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

// An empty line drops the candidate without a word in the log. Reset comes before NextWaiting, so
// that the next peer does not meet the state of this one.
void PrivateTable::DropCandidate(const std::string& line) {
    if (!line.empty()) front_.TableLog(line);
    inner_.Unload(1);
    Reset();
    NextWaiting();
}

}  // namespace parlino

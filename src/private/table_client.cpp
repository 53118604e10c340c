// SPDX-License-Identifier: GPL-3.0-or-later
// The client's side of the exchange: the welcome, the code asked for when the host needs it,
// the host's share checked, or the attempt given up.
#include <utility>

#include "private/greeting.h"
#include "private/invitation.h"
#include "private/private_table.h"
#include "private/table_texts.h"

namespace parlino {

// Runs the client's half of the handshake, one body per call, with phase_ saying what may come
// next: the welcome, then the host's share. A true return lets reading go on; false means the
// attempt has ended or waits for the player's code. AnswerWelcome sends the client's share once
// the code is settled, and CodeGiven takes up there when the code is typed later. A refusal is
// obeyed whatever the phase, and a body out of turn ends in ClientFails, which closes and resets
// before telling the player.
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
        fairDeal_ = offersFairDeal_ && greeting::Has(welcome->capabilities, greeting::kFairDeal);
        for (const std::string& extra : extras_)
            if (greeting::Has(welcome->capabilities, extra)) agreed_.push_back(extra);
        // Kept exactly as it came, since the key exchange takes its text along with hello_.
        welcome_ = body;
        if (!welcome->codeNeeded || !offeredCode_.empty())
            return AnswerWelcome(offeredCode_, false);
        // Nothing more is read while the player types; what came meanwhile follows.
        phase_ = Phase::AwaitCode;
        inner_.HoldIncoming(true);
        // AskForCode may call CodeGiven before it returns; asking_ makes that call park the code
        // in early_, so the welcome is answered once, from here.
        asking_ = true;
        std::optional<std::string> code = front_.AskForCode();
        asking_ = false;
        if (phase_ != Phase::AwaitCode) return false;  // given up meanwhile
        if (!code) code = std::exchange(early_, std::nullopt);
        if (!code) return false;  // CodeGiven goes on
        inner_.HoldIncoming(false);
        phase_ = Phase::AwaitWelcome;
        return AnswerWelcome(NormaliseCode(*code), true);
    }
    if (phase_ == Phase::AwaitHostShare) {
        const auto share = handshake::ParseHostShare(body);
        const auto keys = share ? exchange_->Finish(share->share) : std::nullopt;
        if (!keys) {
            ClientFails(table_text::kHandshakeBroken);
            return false;
        }
        // A confirmation that differs means the two sides did not reach the same keys. The host is
        // told before the connection closes, and counts it as a wrong code.
        if (!SameConfirm(share->confirm, keys->peerConfirm)) {
            SendBody(handshake::kNoMatchBody);
            ClientFails(table_text::kCodeMismatch);
            return false;
        }
        // Sent before StartSealed, because the host reads it as a handshake body and seals only
        // afterwards.
        SendBody(handshake::ConfirmBody(keys->ownConfirm));
        seated_ = true;
        raw_.clear();
        StartSealed(*keys, verified_);
        return true;
    }
    ClientFails(table_text::kHandshakeBroken);
    return false;
}

void PrivateTable::CodeGiven(const std::string& code) {
    if (phase_ != Phase::AwaitCode) return;  // given up meanwhile
    if (asking_) {
        early_ = code;
        return;
    }
    inner_.HoldIncoming(false);
    phase_ = Phase::AwaitWelcome;
    if (AnswerWelcome(NormaliseCode(code), true)) ReadHandshake("");
}

bool PrivateTable::AnswerWelcome(const std::string& code, bool asked) {
    using namespace secure;
    if (asked && code.empty()) {
        ClientFails(table_text::kNoCodeGiven);
        return false;
    }
    // A connection made again to the same table shows the same code.
    if (asked) offeredCode_ = code;
    // ClientBody has already checked this text and its sid, so both are dereferenced without a
    // test; call this only once welcome_ was accepted.
    const auto welcome = greeting::ParseWelcome(welcome_);
    const auto sid = FromHex(welcome->sid, kSidSize);
    exchange_ = std::make_unique<KeyExchange>(false, CodeSecret(code), *sid, hello_, welcome_);
    verified_ = !code.empty();
    phase_ = Phase::AwaitHostShare;
    SendBody(handshake::ClientShareBody(verified_, exchange_->OwnShare()));
    return true;
}

void PrivateTable::ClientFails(const std::string& text) {
    front_.TableLog(text);
    inner_.Close(0);
    Reset();
    front_.TableMessage(text);
    if (game_) game_->tcpTalker_ConnectFailed(0);
}

}  // namespace parlino

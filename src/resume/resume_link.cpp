// SPDX-License-Identifier: GPL-3.0-or-later
#include "resume/resume_link.h"

#include <algorithm>
#include <utility>

#include "errors/runtime_error.h"
#include "game/encoding.h"
#include "game/texts.h"
#include "resume/reconnect_wait.h"
#include "resume/resume_decision.h"

namespace parlino::resume {

namespace {

// A frame with no end this long is no frame of a move: the game judges it as it comes.
constexpr std::size_t kLongestFrame = 64 * 1024;
const std::string kResumeKind = "R:";

// The game applies a draw from the stack and a meld before it sends them; its other moves
// go out first.
bool SentAfterApplied(const std::string& body) {
    return body.starts_with(kDrawBody) || body.starts_with(kMeldBody);
}

std::string BodyOf(const std::string& chunk) {
    const auto open = chunk.find('(');
    if (open == std::string::npos || chunk.empty() || chunk.back() != ')') return {};
    return chunk.substr(open + 1, chunk.size() - open - 2);
}

}  // namespace

ResumeLink::ResumeLink(PrivateTable& table, ResumeFront& front)
    : ForwardingLink(static_cast<Link&>(table)), table_(table), front_(front) {
    table_.OfferCapability(kResumeCapability);
}

void ResumeLink::Start(bool host) {
    const secure::SessionKeys* keys = table_.SealedKeys();
    if (!keys || !table_.Agreed(kResumeCapability)) {
        phase_ = Phase::Off;
        return;
    }
    host_ = host;
    key_ = ResumeKey(*keys, host);
    journal_ = Journal{};
    received_ = 0;
    in_.clear();
    peerSaidEnd_ = false;
    waitingChat_.clear();
    phase_ = Phase::Playing;
    quietDigest_ = DigestNow();
    table_.SetCutsResumed(true);
    table_.WatchPath(GameElement());
}

secure::Bytes ResumeLink::DigestNow() {
    return StateDigest(front_.PublicTable());
}

Position ResumeLink::PlaceNow() {
    return {journal_.Sent(), received_, DigestNow()};
}

void ResumeLink::SendBody(const std::string& body) {
    try {
        table_.SendData(GameElement(), "(" + body + ")");
    } catch (const RuntimeError&) {
        // The connection is going; its close follows.
    }
}

// --- Link

int ResumeLink::State(int element) const {
    // While the game resumes it keeps its connection: a move sent after the link went, before
    // its close is told, and any sent while the table waits, go into the journal.
    if (element == GameElement() && Resuming()) return kStateConnected;
    return table_.State(element);
}

void ResumeLink::Connect(const std::string& host, int port) {
    phase_ = Phase::Off;
    host_ = false;
    hostName_ = host;
    port_ = port;
    table_.Connect(host, port);
}

void ResumeLink::SendData(int element, const std::string& bytes) {
    if (!Resuming() || element != GameElement()) {
        table_.SendData(element, bytes);
        return;
    }
    const std::string body = BodyOf(bytes);
    const bool move = CountsAsMove(body);
    // The last move sent again may be answered at once (the host deals after the round's
    // last discard): where this side stands is the table before that answer.
    if (move && catching_ && !caughtAt_) caughtAt_ = DigestNow();
    if (move) {
        const bool applied = SentAfterApplied(body);
        journal_.Record(body, applied ? quietDigest_ : DigestNow());
        if (applied) quietDigest_ = DigestNow();
    }
    if (phase_ == Phase::Playing || phase_ == Phase::CatchingUp) {
        try {
            table_.SendData(element, bytes);
        } catch (const RuntimeError&) {
            // The connection has just gone: the move waits in the journal, the close follows.
        }
    } else if (!move && waitingChat_.size() < kMostWaitingChat) {
        waitingChat_.push_back(bytes);
    }
}

void ResumeLink::SayGoodbye() {
    if (phase_ == Phase::Playing || phase_ == Phase::CatchingUp) SendBody(kEndBody);
    if (Resuming()) {
        front_.StopResumeTimer();
        if (Waiting()) front_.WaitChanged(false);
    }
    phase_ = Phase::Off;
    table_.SetCutsResumed(false);
}

void ResumeLink::Close(int element) {
    if (element == GameElement() || element == 0) SayGoodbye();
    table_.Close(element);
}

void ResumeLink::Unload(int element) {
    if (element == GameElement()) SayGoodbye();
    table_.Unload(element);
}

void ResumeLink::HoldIncoming(bool hold) {
    table_.HoldIncoming(hold);
    // The game reads on: nothing it was asked is outstanding, what came is applied. The table
    // as it stands is where its next move starts from.
    if (hold || !Resuming()) return;
    quietDigest_ = DigestNow();
    if (std::exchange(checkWhenRead_, false)) CaughtUp();
}

// --- events from the table

void ResumeLink::tcpTalker_ConnectionRequest(int index, long requestId) {
    if (index == 0 && host_ && Waiting()) {
        if (phase_ == Phase::Waiting && table_.IsSealed() && table_.Agreed(kResumeCapability)) {
            candidate_ = requestId;
            candidateSince_ = front_.NowMs();
            phase_ = Phase::Proving;
            in_.clear();
            hostProof_.emplace(key_);
            SendBody(hostProof_->Challenge());
        } else {
            front_.ResumeLog("A program at " + table_.PeerAddress(1) +
                             " was turned away: the seat is kept for your opponent.");
            table_.Unload(1);
        }
        return;
    }
    if (index == 0 && table_.IsSealed() && phase_ != Phase::Over) Start(true);
    if (game_) game_->tcpTalker_ConnectionRequest(index, requestId);
}

void ResumeLink::tcpTalker_DataArrival(int index, const std::string& data) {
    if (index == 0 && !host_ && phase_ == Phase::Off && table_.IsSealed()) Start(false);
    if (phase_ == Phase::Off || phase_ == Phase::Over || index != GameElement()) {
        if (game_) game_->tcpTalker_DataArrival(index, data);
        return;
    }
    if (phase_ == Phase::Waiting && !(attemptInFlight_ || candidate_ != 0)) return;
    if (phase_ == Phase::Waiting) phase_ = Phase::Proving;
    Frames(data);
}

// Cuts whole frames off what has come and hands each on as the phase it arrives in wants it.
void ResumeLink::Frames(const std::string& more) {
    in_ += more;
    while (!in_.empty() && Resuming()) {
        const auto close = in_.find(')');
        if (close == std::string::npos) {
            if (in_.size() > kLongestFrame && phase_ != Phase::Proving && game_)
                game_->tcpTalker_DataArrival(GameElement(), std::exchange(in_, {}));
            return;
        }
        const std::string chunk = in_.substr(0, close + 1);
        in_.erase(0, close + 1);
        const std::string body = BodyOf(chunk);
        if (phase_ == Phase::Proving) {
            ProvingFrame(body);
        } else {
            PlayingFrame(chunk, body);
        }
    }
    if (!Resuming() && !in_.empty() && game_)
        game_->tcpTalker_DataArrival(GameElement(), std::exchange(in_, {}));
}

void ResumeLink::PlayingFrame(const std::string& chunk, const std::string& body) {
    if (body.starts_with(kResumeKind)) {
        if (body == kEndBody) peerSaidEnd_ = true;
        return;
    }
    const bool move = CountsAsMove(body);
    if (move) {
        ++received_;
        // The other moves only once it has every move this side has sent.
        if (!IsFairBody(body)) journal_.Confirm(journal_.Sent());
    }
    if (move && phase_ == Phase::CatchingUp && --awaited_ == 0) {
        // Compared once the game has read it (after a pause it may ask for first). A shuffle
        // body, or a fair draw whose card the other side does not know yet (it takes the draw
        // onto its table once this side has opened the card), leaves the two tables apart
        // until this side's answer arrives: the next return or the round's check judges it.
        if (IsFairBody(body) || (body == kDrawBody && FairDeal())) expected_.clear();
        caughtAt_.reset();
        catching_ = true;
        checkWhenRead_ = true;
    }
    if (game_) game_->tcpTalker_DataArrival(GameElement(), chunk);
}

void ResumeLink::TurnAway(const std::string& line) {
    front_.ResumeLog("A program at " + table_.PeerAddress(1) + line);
    in_.clear();
    candidate_ = 0;
    phase_ = Phase::Waiting;
    table_.Unload(1);
}

void ResumeLink::ProvingFrame(const std::string& body) {
    if (host_) {
        // Whatever is not the partner's proof, an R:END included, turns the connection away
        // and leaves the game waiting.
        const std::optional<Position> peer =
            hostProof_ ? hostProof_->CheckReturn(body) : std::nullopt;
        if (!peer) {
            TurnAway(" could not show it is your opponent and was turned away.");
            return;
        }
        const Position own = PlaceNow();
        SendBody(hostProof_->PlaceBody(own));
        Settle(*peer);
        return;
    }
    if (body == kEndBody) {
        EndWait();
        return;
    }
    if (!challenged_) {
        const std::optional<std::string> answer = clientProof_->ReturnBody(body, PlaceNow());
        if (!answer) {
            AttemptFailed();
            return;
        }
        challenged_ = true;
        SendBody(*answer);
        return;
    }
    const std::optional<Position> peer = clientProof_->CheckPlace(body);
    if (!peer) {
        front_.ResumeLog("The host could not show it is your opponent's program.");
        AttemptFailed();
        return;
    }
    Settle(*peer);
}

// Both places are known: play goes on, the missing moves follow, or the game ends.
void ResumeLink::Settle(const Position& peer) {
    const Decision decision = Decide(journal_, PlaceNow(), peer);
    switch (decision.step) {
        case Step::CannotResume:
            SendBody(kEndBody);
            CannotGoOn(text::kResumeRefused);
            return;
            return;
        case Step::InStep:
            GoOn();
            return;
        case Step::Resend:
            journal_.Confirm(peer.received);
            GoOn();
            SendAgain(decision.resend);
            return;
        case Step::AwaitResend:
        case Step::Exchange:
            // An exchange has no table to compare with: the other's place was taken before
            // the bodies sent again here, and its bodies also answer this side's as they
            // come, so the table is judged by the round's end check.
            awaited_ = decision.awaited;
            expected_ = decision.step == Step::Exchange ? secure::Bytes{} : decision.expected;
            journal_.Confirm(peer.received);
            GoOn();
            phase_ = Phase::CatchingUp;
            SendAgain(decision.resend);
            return;
    }
}

void ResumeLink::GoOn() {
    phase_ = Phase::Playing;
    attemptInFlight_ = false;
    candidate_ = 0;
    ++resumes_;
    front_.StopResumeTimer();
    front_.WaitChanged(false);
    front_.ResumeLog(text::kOpponentBack);
    if (host_) table_.PeerProven(1);
    table_.WatchPath(GameElement());
    for (const std::string& chat : std::exchange(waitingChat_, {}))
        table_.SendData(GameElement(), chat);
}

void ResumeLink::SendAgain(const std::vector<std::string>& bodies) {
    for (const std::string& body : bodies) {
        SendBody(body);
        ++sentAgain_;
        if (body.starts_with(kDealBody)) ++dealsSentAgain_;
        if (IsFairBody(body)) ++fairSentAgain_;
    }
}

void ResumeLink::CaughtUp() {
    if (phase_ != Phase::CatchingUp) return;
    phase_ = Phase::Playing;
    catching_ = false;
    if (expected_.empty() || SameDigest(caughtAt_ ? *caughtAt_ : DigestNow(), expected_)) return;
    SendBody(kEndBody);
    CannotGoOn(text::kResumeRefused);
}

void ResumeLink::CannotGoOn(const std::string& why) {
    front_.ResumeLog(why);
    EndWait();
}

void ResumeLink::tcpTalker_Close(int index) {
    if (phase_ == Phase::Off || phase_ == Phase::Over || index != GameElement()) {
        if (game_) game_->tcpTalker_Close(index);
        return;
    }
    if (phase_ == Phase::Playing || phase_ == Phase::CatchingUp) {
        if (peerSaidEnd_) {
            phase_ = Phase::Over;
            table_.SetCutsResumed(false);
            if (game_) game_->tcpTalker_Close(index);
            return;
        }
        Drop();
        return;
    }
    if (host_) {
        // The returning connection went before it had proved itself: wait on.
        if (phase_ == Phase::Proving) {
            candidate_ = 0;
            phase_ = Phase::Waiting;
            in_.clear();
            table_.Unload(1);
        }
        return;
    }
    AttemptFailed();
}

void ResumeLink::tcpTalker_ConnectFailed(int index) {
    if (!host_ && index == 0 && Waiting()) {
        AttemptFailed();
        return;
    }
    if (game_) game_->tcpTalker_ConnectFailed(index);
}

void ResumeLink::tcpTalker_Connected(int index) {
    if (game_) game_->tcpTalker_Connected(index);
}

// --- the wait

void ResumeLink::Drop() {
    phase_ = Phase::Waiting;
    dropAt_ = front_.NowMs();
    attempt_ = 0;
    attemptInFlight_ = false;
    candidate_ = 0;
    in_.clear();
    front_.ResumeLog(text::kConnectionLost + ".");
    front_.WaitChanged(true);
    front_.ShowCountdown(CountdownText(Millis{0}));
    // The host frees the seat for the partner's return; its listener and mapping stay.
    if (host_) table_.Unload(1);
    front_.StartResumeTimer(kTickMs / divisor_);
}

std::int64_t ResumeLink::SinceDropMs() {
    return (front_.NowMs() - dropAt_) * divisor_;
}

void ResumeLink::OnTimer() {
    if (!Waiting()) return;
    const Millis since{SinceDropMs()};
    if (WaitOver(since)) {
        EndWait();
        return;
    }
    front_.ShowCountdown(CountdownText(since));
    if (host_ && phase_ == Phase::Proving &&
        front_.NowMs() - candidateSince_ >= std::max(kProveWithinMs / divisor_, 1000)) {
        TurnAway(" did not show in time that it is your opponent and was turned away.");
    }
    if (!host_) {
        const std::optional<Millis> due = AttemptAt(attempt_);
        // An attempt still unanswered when the next is due makes way for it.
        if (due && since >= *due && phase_ == Phase::Waiting) Attempt();
    }
    front_.StartResumeTimer(kTickMs / divisor_);
}

void ResumeLink::Attempt() {
    ++attempt_;
    attemptInFlight_ = true;
    challenged_ = false;
    in_.clear();
    clientProof_.emplace(key_);
    try {
        table_.Close(0);
        table_.Connect(hostName_, port_);
    } catch (const RuntimeError&) {
        attemptInFlight_ = false;
        return;
    }
    const int state = table_.State(0);
    if (state < kStatePending || state > kStateConnected) attemptInFlight_ = false;
}

void ResumeLink::AttemptFailed() {
    attemptInFlight_ = false;
    challenged_ = false;
    in_.clear();
    phase_ = Phase::Waiting;
    try {
        table_.Close(0);
    } catch (const RuntimeError&) {
    }
}

void ResumeLink::GiveUp() {
    if (!Waiting()) return;
    if (phase_ == Phase::Proving) SendBody(kEndBody);
    EndWait();
}

// The wait is over without the partner: the game ends as when the opponent disappears.
void ResumeLink::EndWait() {
    const bool wasWaiting = Waiting() || phase_ == Phase::CatchingUp;
    phase_ = Phase::Over;
    front_.StopResumeTimer();
    table_.SetCutsResumed(false);
    if (wasWaiting) front_.WaitChanged(false);
    try {
        if (host_ && candidate_ != 0) table_.Unload(1);
        if (!host_) table_.Close(0);
    } catch (const RuntimeError&) {
    }
    candidate_ = 0;
    attemptInFlight_ = false;
    if (game_) game_->tcpTalker_Close(GameElement());
}

}  // namespace parlino::resume

// SPDX-License-Identifier: GPL-3.0-or-later
// ResumeLink: between the game and the private table, it keeps a game between two Parlinos
// when their connection drops without a goodbye. To the game it is the Link and to the table
// the events. While the connection is up it counts and journals the moves; when it drops,
// the game still sees a connection (what it sends meanwhile waits in the journal), the host
// keeps listening and the client connects again; the returning partner proves itself, both
// compare where they stand, the missing moves are sent again and play goes on. A goodbye
// (R:END) is sent before this side closes a live game on purpose, so the other side ends at
// once as documented.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/forwarding_link.h"
#include "game/socket_events.h"
#include "private/private_table.h"
#include "resume/journal.h"
#include "resume/partner_proof.h"
#include "resume/resume_front.h"

namespace parlino::resume {

class ResumeLink : public ForwardingLink, public SocketEvents {
public:
    // How often the wait looks at the clock (the countdown, the client's next attempt).
    static constexpr int kTickMs = 250;
    // Chat typed while the table waits goes out once the partner is back, up to this many.
    static constexpr std::size_t kMostWaitingChat = 32;
    // A connection that has not proved itself the partner this long gives way to the next.
    static constexpr int kProveWithinMs = 10000;

    ResumeLink(PrivateTable& table, ResumeFront& front);

    void SetEvents(SocketEvents* game) { game_ = game; }
    // Tests run the wait faster: every time of it divided by `divisor`.
    void SetTimeDivisor(int divisor) { divisor_ = divisor < 1 ? 1 : divisor; }
    // The player gives up waiting: the game ends as when the opponent disappears.
    void GiveUp();
    // Before the program ends: a live game is told goodbye, so the other side does not wait.
    void SayGoodbye();
    void OnTimer();

    bool Waiting() const { return phase_ == Phase::Waiting || phase_ == Phase::Proving; }
    bool Resuming() const { return phase_ != Phase::Off && phase_ != Phase::Over; }
    std::uint32_t MovesSent() const { return journal_.Sent(); }
    std::uint32_t MovesReceived() const { return received_; }
    int Resumes() const { return resumes_; }
    // Moves this side has sent again after a return, and deals among them.
    int MovesSentAgain() const { return sentAgain_; }
    int DealsSentAgain() const { return dealsSentAgain_; }
    int FairBodiesSentAgain() const { return fairSentAgain_; }

    // Link: what is not here goes to the table as it is.
    int State(int element) const override;
    void Connect(const std::string& host, int port) override;
    void SendData(int element, const std::string& bytes) override;
    void Close(int element) override;
    void Unload(int element) override;
    void HoldIncoming(bool hold) override;
    bool Interrupted() const override { return Waiting(); }

    // SocketEvents
    void tcpTalker_ConnectionRequest(int index, long requestId) override;
    void tcpTalker_DataArrival(int index, const std::string& data) override;
    void tcpTalker_Close(int index) override;
    void tcpTalker_ConnectFailed(int index) override;
    void tcpTalker_Connected(int index) override;

private:
    enum class Phase {
        Off,         // no game that resumes: everything passes
        Playing,     // the connection is up; moves are counted and journalled
        Waiting,     // dropped: the host listens, the client tries again
        Proving,     // a connection came back: the proofs and the places
        CatchingUp,  // back, applying the moves the other sends again
        Over         // ended; nothing more resumes
    };

    int GameElement() const { return host_ ? 1 : 0; }
    void Start(bool host);
    secure::Bytes DigestNow();
    Position PlaceNow();
    void SendBody(const std::string& body);
    void Frames(const std::string& data);
    void PlayingFrame(const std::string& chunk, const std::string& body);
    void ProvingFrame(const std::string& body);
    void Drop();
    void Attempt();
    void AttemptFailed();
    void Settle(const Position& peer);
    void GoOn();
    void SendAgain(const std::vector<std::string>& bodies);
    void CaughtUp();
    void CannotGoOn(const std::string& why);
    void TurnAway(const std::string& line);
    void EndWait();
    std::int64_t SinceDropMs();

    PrivateTable& table_;
    ResumeFront& front_;
    SocketEvents* game_ = nullptr;
    Phase phase_ = Phase::Off;
    bool host_ = false;
    std::string hostName_;
    int port_ = 0;
    secure::Bytes key_;
    Journal journal_;
    std::uint32_t received_ = 0;
    std::string in_;  // bytes not yet cut into frames
    // The table when the game last read on, or sent a move it had applied already.
    secure::Bytes quietDigest_;
    bool peerSaidEnd_ = false;
    std::optional<HostProof> hostProof_;
    std::optional<ClientProof> clientProof_;
    bool challenged_ = false;  // client: the challenge of this connection is answered
    long candidate_ = 0;       // host: the connection that is proving itself
    std::int64_t candidateSince_ = 0;
    std::int64_t dropAt_ = 0;
    int attempt_ = 0;
    bool attemptInFlight_ = false;
    std::int64_t attemptStartedMs_ = 0;
    std::uint32_t awaited_ = 0;
    secure::Bytes expected_;
    bool catching_ = false;  // the last awaited move is being applied
    bool checkWhenRead_ = false;
    std::optional<secure::Bytes> caughtAt_;
    std::vector<std::string> waitingChat_;
    int divisor_ = 1;
    int resumes_ = 0;
    int sentAgain_ = 0;
    int dealsSentAgain_ = 0;
    int fairSentAgain_ = 0;
};

}  // namespace parlino::resume

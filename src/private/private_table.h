// SPDX-License-Identifier: GPL-3.0-or-later
// PrivateTable: the private table between two Parlino programs, as a decorator over the
// socket pair. To the game it is the Link and to the socket the events, so the game sees
// plain bodies whether the connection is sealed or the documented clear text.
//
// The host accepts one candidate at a time and deals only once it is settled; a connection
// that comes while the seated player has not played waits, and becomes the candidate once that
// player has gone, so the game never takes a connection that was not settled. A client that
// greets runs the key exchange and plays on sealed records; one that stays silent for about
// a second is a documented peer, dealt as documented where it may play without the code. The
// client greets as soon as it is connected, and takes a host that answers with a deal instead
// for a documented one.
#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/forwarding_link.h"
#include "game/socket_events.h"
#include "private/handshake.h"
#include "private/record.h"
#include "private/table_front.h"

namespace parlino {

struct TablePolicy {
    std::string code;          // the host's invitation code; empty for none
    bool invitedOnly = false;  // every peer must show it, from whatever address
    // The peer is the computer opponent this program started on the other end of a socket
    // pair: no address to judge, and no stranger can be there.
    bool ownSocketPair = false;
};

class PrivateTable : public ForwardingLink, public SocketEvents {
public:
    // How long the host waits for a greeting, and for the rest of the exchange (the client's
    // player may have to type the code).
    static constexpr int kGreetingWaitMs = 1000;
    static constexpr int kExchangeWaitMs = 120000;
    // After this many failed attempts, one attempt a second from anywhere.
    static constexpr int kFreeAttempts = 3;
    static constexpr int kAttemptSpacingMs = 1000;
    // A candidate that has kept the seat this long without finishing the exchange (its player
    // may be typing the code) gives way to the next connection, so no one holds the table.
    static constexpr int kDisplaceAfterMs = 5000;
    // Connections that wait, still open, while the seated player has not played yet; any
    // more are turned away.
    static constexpr std::size_t kMostWaiting = 16;

    PrivateTable(Link& inner, TableFront& front) : ForwardingLink(inner), front_(front) {}

    void SetEvents(SocketEvents* game) { game_ = game; }
    void SetPolicy(TablePolicy policy) { policy_ = std::move(policy); }
    // The wait for a greeting (kGreetingWaitMs unless changed: a loaded test machine may take
    // longer than that to pass a greeting through a relay).
    void SetGreetingWaitMs(int ms) { greetingWaitMs_ = ms; }
    // Capabilities beside the private table's that this side offers in the greeting (the
    // client) or takes when the client offers them too (the host).
    void SetExtraCapabilities(std::vector<std::string> capabilities) {
        extras_ = std::move(capabilities);
    }
    // One more such capability, beside those offered already.
    void OfferCapability(const std::string& capability) {
        if (std::find(extras_.begin(), extras_.end(), capability) == extras_.end())
            extras_.push_back(capability);
    }
    // Both sides of the present connection agreed on the capability in the greeting.
    bool Agreed(const std::string& capability) const;
    // The keys of the present sealed connection; none while it is not sealed.
    const secure::SessionKeys* SealedKeys() const {
        return phase_ == Phase::Sealed && tableKeys_ ? &*tableKeys_ : nullptr;
    }
    bool IsSealed() const { return phase_ == Phase::Sealed; }
    // A cut connection will be made again (the game resumes): a message cut short by it is
    // logged, not put to the player in a box.
    void SetCutsResumed(bool resumed) { cutsResumed_ = resumed; }
    const TablePolicy& Policy() const { return policy_; }
    // Whether this side offers the fair deal (it does unless told otherwise).
    void SetOffersFairDeal(bool offers) { offersFairDeal_ = offers; }
    TableMark Mark() const { return mark_; }
    int FailedAttempts() const { return failures_; }
    void OnTimer();
    // The code the player typed when the front was asked for it later (TableFront::AskForCode).
    void CodeGiven(const std::string& code);

    // Link: what is not here goes to the socket as it is.
    int State(int element) const override;
    void Connect(const std::string& host, int port) override;
    void Accept(long requestId) override;
    void Refuse(long requestId) override;
    void SendData(int element, const std::string& bytes) override;
    void Close(int element) override;
    void Unload(int element) override;
    void PeerProven(int element) override;
    void OfferCode(const std::string& code) override { offeredCode_ = code; }
    bool FairDeal() const override { return fairDeal_ && phase_ == Phase::Sealed; }

    // SocketEvents
    void tcpTalker_ConnectionRequest(int index, long requestId) override;
    void tcpTalker_DataArrival(int index, const std::string& data) override;
    void tcpTalker_Close(int index) override;
    void tcpTalker_ConnectFailed(int index) override;
    void tcpTalker_Connected(int index) override;

private:
    enum class Phase {
        Idle,
        Connecting,      // client: the socket is connecting
        AwaitWelcome,    // client: greeted, waits for the host's answer
        AwaitCode,       // client: welcomed, waits for the player to type the code
        AwaitHostShare,  // client: sent its share
        AwaitHello,      // host: accepted a candidate, waits for its greeting
        AwaitShare,      // host: welcomed it, waits for its share
        AwaitConfirm,    // host: sent its share, waits for the client's confirmation
        Plain,           // the documented protocol
        Sealed,          // sealed records
        Ended            // a record failed: nothing more of this connection is read
    };

    static std::string Where(const std::string& peer);
    bool Host() const { return element_ == 1; }
    bool Settled() const {
        return phase_ == Phase::Plain || phase_ == Phase::Sealed || phase_ == Phase::Ended;
    }
    void Reset();
    void SetMark(TableMark mark);
    void SendBody(const std::string& body);
    void ReadHandshake(const std::string& data);
    // Returns false when the rest of the bytes must not be read as handshake any more.
    bool HostBody(const std::string& body);
    bool ClientBody(const std::string& body);
    // The client's answer to the welcome, with the code it has (if any).
    bool AnswerWelcome(const std::string& code, bool asked);
    void NotGreeting();
    void DocumentedPeer();
    void Seat();
    void WrongCode();
    void DropCandidate(const std::string& line);
    // The next connection that waited becomes the candidate.
    void NextWaiting();
    void ClientFails(const std::string& text);
    void StartSealed(const secure::SessionKeys& keys, bool verified);
    void ReadSealed(const std::string& data);
    void EndSealed(const std::string& text);

    TableFront& front_;
    SocketEvents* game_ = nullptr;
    TablePolicy policy_;
    std::string offeredCode_;
    TableMark mark_ = TableMark::None;

    Phase phase_ = Phase::Idle;
    int element_ = -1;
    long candidate_ = 0;
    bool seated_ = false;  // the game knows of the connection
    std::string peer_;
    bool needsCode_ = false;
    std::string raw_;     // every byte since the connection began, while it is not settled
    std::string buffer_;  // what is not yet read of the handshake
    std::string hello_;
    std::string welcome_;               // the welcome sent (host) or received (client)
    bool asking_ = false;               // the front is being asked for the code
    std::optional<std::string> early_;  // the code given from inside AskForCode
    secure::Bytes sid_;
    std::unique_ptr<secure::KeyExchange> exchange_;
    std::optional<secure::SessionKeys> keys_;
    std::optional<secure::SessionKeys> tableKeys_;  // those of the sealed connection
    std::vector<std::string> extras_;
    std::vector<std::string> agreed_;  // the extras the present connection took
    bool verified_ = false;
    std::unique_ptr<secure::RecordSealer> sealer_;
    std::unique_ptr<secure::RecordReader> reader_;

    int failures_ = 0;
    std::optional<std::int64_t> lastAttempt_;
    std::int64_t candidateSince_ = 0;
    int greetingWaitMs_ = kGreetingWaitMs;
    bool proven_ = false;  // the seated player has played
    bool offersFairDeal_ = true;
    bool fairDeal_ = false;  // both sides announced the fair deal
    bool cutsResumed_ = false;
    std::deque<long> waiting_;
};

}  // namespace parlino

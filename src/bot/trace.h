// SPDX-License-Identifier: GPL-3.0-or-later
// The computer opponent's trace, as decorators on the game's ports: the Link side notes every
// frame the game sends, the SocketEvents side every body that arrives, each handed to the
// game as its own event so that each message gets its own line. One line per message:
// sequence number, sender, the body (escaped, capped) and the table's digest after the last
// message of an event ('-' elsewhere).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bot/digest.h"
#include "game/forwarding_link.h"
#include "game/game.h"
#include "game/socket_events.h"

namespace parlino::bot {

// The longest part of a body the trace keeps; the rest is counted, not written.
constexpr std::size_t kTraceBodyLimit = 512;

// A body as the trace writes it: one word of printable characters (anything else, and '%'
// and '~', as %XX), at most kTraceBodyLimit bytes of it, then "~" and the number left out.
std::string TraceBody(const std::string& body);

class Trace : public ForwardingLink, public SocketEvents {
public:
    explicit Trace(Link& link) : ForwardingLink(link) {}

    // Where the events go; set before the first one arrives.
    void SetGame(Game* game) { game_ = game; }
    // The file; null writes nothing (the messages are still forwarded).
    void SetOutput(std::ostream* out) { out_ = out; }
    // Runs after every event the game has handled; `stopped` ends the forwarding.
    std::function<void()> afterEvent;
    std::function<bool()> stopped;

    // To be told every move, so that the digest follows the table column by column.
    void Moved(const MoveEvent& move) {
        if (out_) digest_.Moved(move);
    }
    // Writes the lines of the messages noted since the last call.
    void Flush();

    // --- Link: every call goes on as it is; a frame sent is noted too.
    void SendData(int element, const std::string& bytes) override;

    // --- SocketEvents
    void tcpTalker_ConnectionRequest(int index, long requestId) override;
    void tcpTalker_DataArrival(int index, const std::string& data) override;
    void tcpTalker_Close(int index) override;
    void tcpTalker_ConnectFailed(int index) override;

private:
    bool Stopped() const { return stopped && stopped(); }
    void After() {
        if (afterEvent) afterEvent();
    }
    // This side's name and the peer's, as the lines say them.
    std::string Self() const;
    std::string Peer() const;

    Game* game_ = nullptr;
    std::ostream* out_ = nullptr;
    std::string buffer_;     // an incomplete frame, as the game also holds it
    bool dropping_ = false;  // the rest of an overlong frame is being dropped
    std::vector<std::pair<std::string, std::string>> messages_;  // sender, body; this event
    long sequence_ = 0;
    RunningDigest digest_;
};

}  // namespace parlino::bot

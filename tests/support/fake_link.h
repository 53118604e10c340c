// SPDX-License-Identifier: GPL-3.0-or-later
// Links for tests. FakeLink records what the game asks of its socket and reports the states
// a test sets. MemoryLink joins two games: what one sends waits in its outbox until the
// test delivers it to the other, one frame at a time.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/link.h"
#include "net/queue_link.h"

namespace parlino::testing {

class FakeLink : public Link {
public:
    int states[2] = {kStateClosed, kStateClosed};
    int stateAfterConnect = kStateConnecting;
    std::vector<std::string> sent;  // frames sent on the game socket
    std::vector<std::string> calls;
    bool failListen = false;
    bool held = false;         // the game holds the incoming bytes back
    bool interrupted = false;  // the connection has dropped and waits for the partner

    int State(int element) const override {
        return element == 0 || element == 1 ? states[element] : 0;
    }
    std::string LocalIP() const override { return "127.0.0.1"; }
    void Listen(int port) override {
        calls.push_back("Listen|" + std::to_string(port));
        if (failListen) throw RuntimeError(10048, "Address in use");
        states[0] = kStateListening;
    }
    void Connect(const std::string& host, int port) override {
        calls.push_back("Connect|" + host + "|" + std::to_string(port));
        states[0] = stateAfterConnect;
    }
    void Accept(long requestId) override {
        calls.push_back("Accept|" + std::to_string(requestId));
        states[1] = kStateConnected;
    }
    void Refuse(long requestId) override { calls.push_back("Refuse|" + std::to_string(requestId)); }
    void SendData(int element, const std::string& bytes) override {
        calls.push_back("SendData|" + std::to_string(element) + "|" + bytes);
        sent.push_back(bytes);
    }
    int Count(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(),
                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    void Close(int element) override {
        calls.push_back("Close|" + std::to_string(element));
        if (element == 0 || element == 1) states[element] = kStateClosed;
    }
    void HoldIncoming(bool hold) override { held = hold; }
    bool Interrupted() const override { return interrupted; }
};

// A queue link that also keeps every body sent, and delivers one frame at a time.
class MemoryLink : public QueueLink {
public:
    using QueueLink::QueueLink;
    std::vector<std::string> sentBodies;  // every body sent, frames stripped
    bool interrupted = false;             // the connection has dropped and waits for the partner

    bool Interrupted() const override { return interrupted; }

    void SendData(int element, const std::string& bytes) override {
        QueueLink::SendData(element, bytes);
        sentBodies.push_back(bytes.substr(1, bytes.size() - 2));
    }

    // Hands the oldest waiting frame to the peer game; false when nothing waits.
    bool DeliverOne(Game& peer, int peerElement) {
        if (outbox.empty()) return false;
        std::string frame = outbox.front();
        outbox.pop_front();
        peer.tcpTalker_DataArrival(peerElement, frame);
        return true;
    }
};

}  // namespace parlino::testing

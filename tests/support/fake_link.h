// Links for tests. FakeLink records what the game asks of its socket and reports the states
// a test sets. MemoryLink joins two games: what one sends waits in its outbox until the
// test delivers it to the other, one frame at a time.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "game/game.h"
#include "net/link.h"

namespace parlino::testing {

class FakeLink : public Link {
public:
    int states[2] = {kStateClosed, kStateClosed};
    int stateAfterConnect = kStateConnecting;
    std::vector<std::string> sent;  // frames sent on the game socket
    std::vector<std::string> calls;
    bool failListen = false;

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
    void Close(int element) override {
        calls.push_back("Close|" + std::to_string(element));
        if (element == 0 || element == 1) states[element] = kStateClosed;
    }
};

class MemoryLink : public Link {
public:
    explicit MemoryLink(int element) : element_(element) {}

    std::deque<std::string> outbox;
    std::vector<std::string> sentBodies;  // every body sent, frames stripped
    bool connected = true;

    int State(int element) const override {
        return connected && element == element_ ? kStateConnected : kStateClosed;
    }
    std::string LocalIP() const override { return "127.0.0.1"; }
    void Listen(int) override {}
    void Connect(const std::string&, int) override {}
    void Accept(long) override {}
    void Refuse(long) override {}
    void SendData(int, const std::string& bytes) override {
        outbox.push_back(bytes);
        sentBodies.push_back(bytes.substr(1, bytes.size() - 2));
    }
    void Close(int) override { connected = false; }

    // Hands the oldest waiting frame to the peer game; false when nothing waits.
    bool DeliverOne(Game& peer, int peerElement) {
        if (outbox.empty()) return false;
        std::string frame = outbox.front();
        outbox.pop_front();
        peer.tcpTalker_DataArrival(peerElement, frame);
        return true;
    }

private:
    int element_;
};

}  // namespace parlino::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// Two private tables joined in memory, each over a link that stands for its socket, with a
// relay between them that a test may turn into a man in the middle, and a game on each.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "private/private_table.h"
#include "support/fake_screen.h"

namespace parlino::testing {

// A socket end: what is sent waits in the outbox until the pair carries it over.
class PipeLink : public Link {
public:
    explicit PipeLink(int element) : element_(element) {}
    std::deque<std::string> outbox;
    int states[2] = {kStateClosed, kStateClosed};
    std::string peer = "192.168.1.20";
    bool held = false;
    int accepted = 0;
    int refused = 0;
    bool closed = false;  // this end closed its connection
    bool told = false;    // and the other end has heard of it

    int State(int element) const override {
        return element == 0 || element == 1 ? states[element] : kStateClosed;
    }
    std::string LocalIP() const override { return "192.168.1.10"; }
    void Listen(int) override { states[0] = kStateListening; }
    void Connect(const std::string&, int) override { states[0] = kStateConnecting; }
    void Accept(long) override {
        ++accepted;
        closed = told = false;
        states[1] = kStateConnected;
    }
    void Refuse(long) override { ++refused; }
    void SendData(int element, const std::string& bytes) override {
        if (element == element_ && states[element] == kStateConnected) outbox.push_back(bytes);
    }
    void Close(int element) override {
        if (element == 0 && element_ == 1) return;  // the listener; the connection stays
        if (element != element_) return;
        closed = states[element] == kStateConnected;
        states[element] = kStateClosed;
    }
    void HoldIncoming(bool hold) override { held = hold; }
    std::string PeerAddress(int) const override { return peer; }

private:
    int element_;
};

class FakeFront : public TableFront {
public:
    std::vector<TableMark> marks;
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::deque<std::string> codes;  // what the player types when asked
    int asked = 0;
    bool hostNetworks = true;
    int timerMs = 0;  // 0: no timer running
    std::int64_t now = 0;

    void TableChanged(TableMark mark) override { marks.push_back(mark); }
    void TableLog(const std::string& line) override { log.push_back(line); }
    void TableMessage(const std::string& text) override { messages.push_back(text); }
    bool late = false;  // the code comes later, through PrivateTable::CodeGiven
    std::optional<std::string> AskForCode() override {
        ++asked;
        if (late) return std::nullopt;
        if (codes.empty()) return std::string();
        std::string c = codes.front();
        codes.pop_front();
        return c;
    }
    bool OnHostNetworks(const std::string&) override { return hostNetworks; }
    void StartTimer(int ms) override { timerMs = ms; }
    void StopTimer() override { timerMs = 0; }
    std::int64_t NowMs() override { return now; }
};

// Host and client, each a game over a private table over a pipe.
struct TablePair {
    PipeLink hostPipe{1};
    PipeLink clientPipe{0};
    FakeFront hostFront;
    FakeFront clientFront;
    PrivateTable hostTable{hostPipe, hostFront};
    PrivateTable clientTable{clientPipe, clientFront};
    FakeScreen hostScreen;
    FakeScreen clientScreen;
    Game host{hostScreen, hostTable};
    Game client{clientScreen, clientTable};
    // Sees every chunk on its way; returns what is delivered instead (the man in the middle).
    std::function<std::string(bool fromHost, const std::string& bytes)> relay;
    std::string fromHostWire;  // every byte that left the host, as sent
    std::string fromClientWire;
    long nextRequest = 1;

    explicit TablePair(const std::string& hostCode = "K7QM-2XZD") {
        hostTable.SetEvents(&host);
        clientTable.SetEvents(&client);
        hostTable.SetPolicy({hostCode, false});
        host.SetPauseMilliseconds(0);
        client.SetPauseMilliseconds(0);
        host.mnuServer_Click();
    }

    // The client connects, showing `code` (empty for none), and the host hears of it.
    void Connect(const std::string& code) {
        clientScreen.inputs.push_back(code.empty() ? "192.168.1.10" : "192.168.1.10 " + code);
        client.mnuClient_Click();
        clientPipe.states[0] = kStateConnected;
        clientPipe.closed = clientPipe.told = false;
        hostTable.tcpTalker_ConnectionRequest(0, nextRequest++);
        clientTable.tcpTalker_Connected(0);
    }

    // Carries the waiting bytes both ways until nothing is left (bounded).
    void Pump(int rounds = 200) {
        for (int i = 0; i < rounds && (!hostPipe.outbox.empty() || !clientPipe.outbox.empty());
             ++i) {
            Carry(hostPipe, true);
            Carry(clientPipe, false);
        }
        // A close reaches the other end after the bytes sent before it.
        if (clientPipe.closed && !clientPipe.told && hostPipe.states[1] == kStateConnected) {
            clientPipe.told = true;
            hostPipe.states[1] = kStateClosed;
            hostTable.tcpTalker_Close(1);
        }
        if (hostPipe.closed && !hostPipe.told && clientPipe.states[0] == kStateConnected) {
            hostPipe.told = true;
            clientPipe.states[0] = kStateClosed;
            clientTable.tcpTalker_Close(0);
        }
    }

    void Carry(PipeLink& from, bool fromHost) {
        if (from.outbox.empty()) return;
        std::string bytes = from.outbox.front();
        from.outbox.pop_front();
        (fromHost ? fromHostWire : fromClientWire) += bytes;
        if (relay) bytes = relay(fromHost, bytes);
        if (bytes.empty()) return;
        PipeLink& to = fromHost ? clientPipe : hostPipe;
        const int element = fromHost ? 0 : 1;
        if (to.states[element] != kStateConnected) return;
        (fromHost ? clientTable : hostTable).tcpTalker_DataArrival(element, bytes);
    }

    // The host's greeting wait runs out.
    void HostTimerFires() { hostTable.OnTimer(); }
};

}  // namespace parlino::testing

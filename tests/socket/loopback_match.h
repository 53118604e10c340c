// SPDX-License-Identifier: GPL-3.0-or-later
// Two games joined over real loopback TCP through two tcpTalkers, each with a scripted
// screen, and a simple way to play: whoever is on turn draws from the stack, then discards
// the highest card of the hand. Shared by the loopback tests and the benchmark.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <cstddef>
#include <string>

#include "game/cards.h"
#include "game/game.h"
#include "socket/socket.h"
#include "support/fake_screen.h"
#include "support/qt_loop.h"

namespace parlino::testing {

// Decorators on the game's two socket ports that keep every byte sent and every byte the
// game has handled, so a test can tell when all of them have reached the other side.
struct Tap : Link, SocketEvents {
    explicit Tap(tcpTalker& t) : talker(t) {}
    tcpTalker& talker;
    SocketEvents* game = nullptr;
    std::string received;  // added after the game has handled the bytes: what it has seen
    std::string sent;

    int State(int element) const override { return talker.State(element); }
    std::string LocalIP() const override { return talker.LocalIP(); }
    void Listen(int port) override { talker.Listen(port); }
    void Connect(const std::string& host, int port) override { talker.Connect(host, port); }
    void Accept(long requestId) override { talker.Accept(requestId); }
    void Refuse(long requestId) override { talker.Refuse(requestId); }
    void SendData(int element, const std::string& bytes) override {
        talker.SendData(element, bytes);
        sent += bytes;
    }
    void Close(int element) override { talker.Close(element); }
    void Unload(int element) override { talker.Unload(element); }
    void HoldIncoming(bool hold) override { talker.HoldIncoming(hold); }
    void PeerProven(int element) override { talker.PeerProven(element); }

    void tcpTalker_ConnectionRequest(int index, long requestId) override {
        game->tcpTalker_ConnectionRequest(index, requestId);
    }
    void tcpTalker_DataArrival(int index, const std::string& data) override {
        game->tcpTalker_DataArrival(index, data);
        received += data;
    }
    void tcpTalker_Close(int index) override { game->tcpTalker_Close(index); }
    void tcpTalker_ConnectFailed(int index) override { game->tcpTalker_ConnectFailed(index); }
};

struct NetSide {
    NetSide() {
        EnsureApp();
        talker.SetListenAddress(QHostAddress::LocalHost);
        tap.game = &game;
        talker.SetEvents(&tap);
        game.SetPauseMilliseconds(0);
    }
    ~NetSide() { talker.SetEvents(nullptr); }
    NetSide(const NetSide&) = delete;
    NetSide& operator=(const NetSide&) = delete;

    FakeScreen screen;
    tcpTalker talker;
    Tap tap{talker};
    Game game{screen, tap};
    std::string& received = tap.received;
    std::string& sent = tap.sent;
};

class LoopbackMatch {
public:
    NetSide server;
    NetSide client;

    // The server listens on a free port, the client connects to it, and the server's deal
    // reaches the client. False if any of it does not happen.
    bool Start() {
        server.game.SetPort(0);
        server.game.mnuServer_Click();
        const int port = server.talker.ListeningPort();
        if (port == 0) return false;
        client.game.SetPort(port);
        client.screen.inputs.push_back("127.0.0.1");
        client.game.mnuClient_Click();
        return WaitUntil([&] { return client.received.rfind("(s:", 0) == 0; }) && Settle();
    }

    // Waits until each side has handled every byte the other has sent.
    bool Settle() {
        return WaitUntil([&] {
            return server.received.size() == client.sent.size() &&
                   client.received.size() == server.sent.size();
        });
    }

    NetSide* Mover() {
        if (server.game.State().MyTurn) return &server;
        if (client.game.State().MyTurn) return &client;
        return nullptr;
    }

    // One command of whoever is on turn: the draw, or the discard of the highest card
    // (confirmed, since the scripted screen answers Yes). False when nobody is on turn.
    bool Step() {
        NetSide* side = Mover();
        if (!side) return false;
        Game& g = side->game;
        if (!g.State().HasDrawn) {
            g.imgStack_Click();
            return true;
        }
        int highest = 0;
        for (int i = 1; i < g.State().LocalCount; ++i) {
            if (GetCardValue(g.State().LocalHand[i]) > GetCardValue(g.State().LocalHand[highest])) {
                highest = i;
            }
        }
        g.imgLocal_MouseDown(highest, 2);
        return true;
    }

    bool RoundEndedOnBoth(std::size_t serverResultsBefore, std::size_t clientResultsBefore) const {
        return server.screen.results.size() > serverResultsBefore &&
               client.screen.results.size() > clientResultsBefore;
    }

    // Plays from the current deal to the end of the round, settling after every command and
    // then calling check (false stops the round). False if the round did not end.
    template <typename Check>
    bool PlayRound(Check check, int maxCommands = 400) {
        const std::size_t s = server.screen.results.size();
        const std::size_t c = client.screen.results.size();
        for (int n = 0; n < maxCommands && !RoundEndedOnBoth(s, c); ++n) {
            if (!Step() || !Settle() || !check(n)) return false;
        }
        return RoundEndedOnBoth(s, c) && Settle();
    }
};

}  // namespace parlino::testing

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
#include "net/socket.h"
#include "socket/event_loop.h"
#include "support/fake_screen.h"

namespace parlino::testing {

// Passes every call on to the talker and keeps the bytes the game sent, so a test can tell
// when all of them have reached the other side.
class CountingLink : public Link {
public:
    explicit CountingLink(tcpTalker& talker) : talker_(talker) {}
    std::string sent;

    int State(int element) const override { return talker_.State(element); }
    std::string LocalIP() const override { return talker_.LocalIP(); }
    void Listen(int port) override { talker_.Listen(port); }
    void Connect(const std::string& host, int port) override { talker_.Connect(host, port); }
    void Accept(long requestId) override { talker_.Accept(requestId); }
    void Refuse(long requestId) override { talker_.Refuse(requestId); }
    void SendData(int element, const std::string& bytes) override {
        talker_.SendData(element, bytes);
        sent += bytes;
    }
    void Close(int element) override { talker_.Close(element); }

private:
    tcpTalker& talker_;
};

struct NetSide {
    NetSide() {
        EnsureApp();
        talker.SetListenAddress(QHostAddress::LocalHost);
        talker.SetGame(&game);
        game.SetPauseMilliseconds(0);
        // Raised after the game has handled the bytes, so this is what the game has seen.
        QObject::connect(&talker, &tcpTalker::dataArrival,
                         [this](int, const QByteArray& bytes) { received += bytes.toStdString(); });
    }
    ~NetSide() { talker.SetGame(nullptr); }
    NetSide(const NetSide&) = delete;
    NetSide& operator=(const NetSide&) = delete;

    FakeScreen screen;
    tcpTalker talker;
    CountingLink link{talker};
    Game game{screen, link};
    std::string received;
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
            return server.received.size() == client.link.sent.size() &&
                   client.received.size() == server.link.sent.size();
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

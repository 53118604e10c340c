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

struct NetSide {
    NetSide() {
        EnsureApp();
        talker.SetListenAddress(QHostAddress::LocalHost);
        talker.SetGame(&game);
        game.SetPauseMilliseconds(0);
        // Raised after the game has handled the bytes, so this is what the game has seen.
        QObject::connect(&talker, &tcpTalker::dataArrival,
                         [this](int, const QByteArray& bytes) { received += bytes.toStdString(); });
        // The bytes the game sent, so a test can tell when all of them have reached the other
        // side.
        QObject::connect(&talker, &tcpTalker::dataSent,
                         [this](int, const QByteArray& bytes) { sent += bytes.toStdString(); });
    }
    ~NetSide() { talker.SetGame(nullptr); }
    NetSide(const NetSide&) = delete;
    NetSide& operator=(const NetSide&) = delete;

    FakeScreen screen;
    tcpTalker talker;
    Game game{screen, talker};
    std::string received;
    std::string sent;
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

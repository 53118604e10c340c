// SPDX-License-Identifier: GPL-3.0-or-later
// Two whole games joined over real loopback TCP through tcpTalker, inside a Qt event loop:
// connecting, dealing, playing a round to its end with the two copies mirrored after every
// command, turning away a second client, and the end when one side leaves.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <string>

#include "socket/loopback_match.h"
#include "support/engine_pair.h"

namespace parlino::testing {
namespace {

const std::string kDisappeared = "Your opponent just disappeared. Sorry.";

int CountBoxes(const FakeScreen& screen, const std::string& text) {
    return static_cast<int>(std::count(screen.boxes.begin(), screen.boxes.end(), text));
}

// A client that connects to the server in the middle of a game and is turned away.
struct Intruder {
    QTcpSocket socket;
    bool turnedAway = false;

    void Knock(int port) {
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { turnedAway = true; });
        QObject::connect(&socket, &QTcpSocket::errorOccurred,
                         [this](QAbstractSocket::SocketError) { turnedAway = true; });
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    }
};

TEST(LoopbackGame, PlaysARoundTurnsAwayAnIntruderAndEndsWhenOneSideLeaves) {
    for (const bool clientLeaves : {true, false}) {
        SCOPED_TRACE(clientLeaves ? "the client leaves" : "the server leaves");
        LoopbackMatch m;
        ASSERT_TRUE(m.Start());
        EXPECT_EQ(m.server.game.State().Role, kServer);
        EXPECT_EQ(m.client.game.State().Role, kClient);
        EXPECT_FALSE(m.server.screen.menusEnabled || m.client.screen.menusEnabled);
        EXPECT_EQ(MirrorFault(m.server.game, m.client.game), "");

        Intruder intruder;
        const int port = m.server.talker.ListeningPort();
        auto check = [&](int command) {
            if (!m.server.game.RoundSettled() && !m.client.game.RoundSettled()) {
                const std::string fault = MirrorFault(m.server.game, m.client.game);
                if (!fault.empty()) {
                    ADD_FAILURE() << "after command " << command << ": " << fault;
                    return false;
                }
            }
            if (command != 10) return true;
            const TableState before = m.server.game.State();
            const std::size_t sentBefore = m.server.sent.size();
            const std::size_t boxesBefore = m.server.screen.boxes.size();
            intruder.Knock(port);
            if (!WaitUntil([&] { return intruder.turnedAway; })) {
                ADD_FAILURE() << "the second client was never turned away";
                return false;
            }
            // Nothing of the game reached the intruder, and the server did not deal again.
            EXPECT_EQ(intruder.socket.readAll().toStdString(), "");
            const TableState& after = m.server.game.State();
            EXPECT_EQ(m.server.sent.size(), sentBefore);
            EXPECT_EQ(m.server.screen.boxes.size(), boxesBefore);
            EXPECT_EQ(after.GamesPlayed, before.GamesPlayed);
            EXPECT_TRUE(after.LocalHand == before.LocalHand && after.Stack == before.Stack);
            EXPECT_EQ(after.MyTurn, before.MyTurn);
            EXPECT_EQ(m.server.talker.State(1), kStateConnected);
            EXPECT_EQ(m.server.talker.PendingRequests(), 0);
            return true;
        };
        ASSERT_TRUE(m.PlayRound(check));
        EXPECT_TRUE(intruder.turnedAway);

        // The server has dealt the next round and the client holds it.
        EXPECT_EQ(m.server.game.State().GamesPlayed, 2);
        EXPECT_EQ(MirrorFault(m.server.game, m.client.game), "");
        // Every byte arrived once and in order.
        EXPECT_EQ(m.client.received, m.server.sent);
        EXPECT_EQ(m.server.received, m.client.sent);

        NetSide& leaver = clientLeaves ? m.client : m.server;
        NetSide& stayer = clientLeaves ? m.server : m.client;
        leaver.talker.Close(clientLeaves ? 0 : 1);
        ASSERT_TRUE(WaitUntil([&] { return stayer.screen.unloaded; }));
        EXPECT_EQ(stayer.screen.boxes.back(), kDisappeared);
        EXPECT_EQ(CountBoxes(stayer.screen, kDisappeared), 1);
        EXPECT_EQ(stayer.screen.calls.back(), "Unload");
        EXPECT_TRUE(stayer.game.Ended());
        EXPECT_FALSE(leaver.screen.unloaded);
        EXPECT_EQ(CountBoxes(leaver.screen, kDisappeared), 0);
    }
}

TEST(LoopbackGame, ClientWhoseConnectionFailsIsToldAndMayTryAgain) {
    NetSide client;
    client.game.SetPort(ClosedPort());
    client.screen.inputs.push_back("127.0.0.1");
    client.game.mnuClient_Click();
    // The attempt is still under way when the command looks.
    EXPECT_EQ(client.game.State().Role, kClient);
    ASSERT_TRUE(WaitUntil([&] { return CountBoxes(client.screen, "Unable to Connect.") > 0; }));
    EXPECT_EQ(client.game.State().Role, kNotConnected);
    EXPECT_TRUE(client.screen.menusEnabled);
    EXPECT_EQ(client.talker.State(0), kStateClosed);

    NetSide server;
    server.game.SetPort(0);
    server.game.mnuServer_Click();
    ASSERT_GT(server.talker.ListeningPort(), 0);
    client.game.SetPort(server.talker.ListeningPort());
    client.screen.inputs.push_back("127.0.0.1");
    client.game.mnuClient_Click();
    ASSERT_TRUE(WaitUntil([&] {
        return client.received.rfind("(s:", 0) == 0 && client.received.size() == server.sent.size();
    }));
    EXPECT_EQ(client.game.State().Role, kClient);
    EXPECT_EQ(MirrorFault(server.game, client.game), "");
    EXPECT_EQ(CountBoxes(client.screen, "Unable to Connect."), 1);
}

TEST(LoopbackGame, DataArrivingWhileABoxIsOpenWaitsUntilTheProcedureEnds) {
    LoopbackMatch m;
    ASSERT_TRUE(m.Start());
    NetSide& client = m.client;
    ASSERT_TRUE(client.game.State().MyTurn);
    ASSERT_TRUE(m.Step() && m.Settle());  // the client draws

    // A box opened by a local command: the confirmation of the discard.
    bool armed = true;
    std::size_t chatInsideBox = 99;
    QTcpSocket* wire = client.talker.findChild<QTcpSocket*>();
    ASSERT_NE(wire, nullptr);
    client.screen.onBox = [&](const std::string&) {
        if (!armed) return;
        armed = false;
        m.server.game.cmdSend_Click("hello");
        // The bytes reach the client while the box is open, and wait in its socket ...
        EXPECT_TRUE(WaitUntil([&] { return wire->bytesAvailable() > 0; }));
        EXPECT_EQ(client.received.find("hello"), std::string::npos);
        chatInsideBox = client.screen.chat.size();
    };
    ASSERT_TRUE(m.Step());  // the client offers its discard
    // ... and are handled only once the discard has run to its end.
    EXPECT_EQ(chatInsideBox, 0u);
    ASSERT_TRUE(WaitUntil([&] { return client.screen.chat.size() == 1u; }));
    EXPECT_EQ(client.game.State().MyTurn, 0);
    ASSERT_TRUE(m.Settle());
    EXPECT_EQ(MirrorFault(m.server.game, client.game), "");

    // A box opened while arriving data is handled: the report of a message naming a card
    // the server does not hold. Qt raises no second arrival meanwhile, so what comes during
    // the box waits in the socket and has to be collected when the first arrival is done.
    armed = true;
    std::size_t reportsInsideBox = 0;
    client.screen.onBox = [&](const std::string&) {
        if (!armed) return;
        armed = false;
        ++reportsInsideBox;
        m.server.game.cmdSend_Click("again");
        EXPECT_TRUE(WaitUntil([&] { return wire->bytesAvailable() > 0; }));
        chatInsideBox = client.screen.chat.size();
    };
    m.server.tap.SendData(1, "(M:D:99)");  // through the tap, so Settle counts it
    ASSERT_TRUE(WaitUntil([&] { return client.screen.chat.size() == 2; }));
    EXPECT_EQ(reportsInsideBox, 1u);
    EXPECT_EQ(chatInsideBox, 1u);
    EXPECT_EQ(client.screen.chat.back(), "OPPONENT: again");
    ASSERT_TRUE(m.Settle());
    EXPECT_EQ(MirrorFault(m.server.game, client.game), "");
}

// A box answered only after many turns of the event loop, none of them inside it: the
// socket stays held all the while, so the chat that came waits in it and comes in after the
// answer.
TEST(LoopbackGame, ABoxAnsweredLaterHoldsTheSocketAcrossTurnsOfTheLoop) {
    LoopbackMatch m;
    ASSERT_TRUE(m.Start());
    NetSide& client = m.client;
    ASSERT_TRUE(client.game.State().MyTurn);
    ASSERT_TRUE(m.Step() && m.Settle());  // the client draws
    client.screen.late = true;
    ASSERT_TRUE(m.Step());  // the client offers its discard: the box stays open
    ASSERT_EQ(client.screen.open.size(), 1u);
    QTcpSocket* wire = client.talker.findChild<QTcpSocket*>();
    ASSERT_NE(wire, nullptr);
    m.server.game.cmdSend_Click("hello");
    ASSERT_TRUE(WaitUntil([&] { return wire->bytesAvailable() > 0; }));
    for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(client.received.find("hello"), std::string::npos) << "read while the box was open";
    EXPECT_TRUE(client.screen.chat.empty());
    EXPECT_NE(client.game.State().MyTurn, 0) << "the discard waits for the answer";
    client.screen.late = false;
    ASSERT_TRUE(client.screen.AnswerOldest(client.game));
    ASSERT_TRUE(WaitUntil([&] { return client.screen.chat.size() == 1u; }));
    EXPECT_EQ(client.game.State().MyTurn, 0);
    ASSERT_TRUE(m.Settle());
    EXPECT_EQ(MirrorFault(m.server.game, client.game), "");
}

}  // namespace
}  // namespace parlino::testing

namespace parlino::testing {
namespace {

// Another program holds the port: hosting says so plainly, names the port, sends and starts
// nothing, and the program can host elsewhere or connect afterwards.
TEST(LoopbackGame, HostingOnAPortInUseEndsInAPlainMessageAndAProgramThatCanGoOn) {
    EnsureApp();
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    const int busy = squatter.serverPort();

    NetSide host;
    host.game.SetPort(busy);
    host.game.mnuServer_Click();
    ASSERT_EQ(host.screen.boxes.size(), 1u);
    const std::string& text = host.screen.boxes[0];
    EXPECT_NE(text.find("port " + std::to_string(busy) + " is already in use"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("error"), std::string::npos) << text;
    EXPECT_EQ(host.screen.status.Caption, "Not Connected");
    EXPECT_TRUE(host.screen.menusEnabled);
    EXPECT_EQ(host.talker.State(0), kStateClosed);
    EXPECT_FALSE(host.game.Listening());
    EXPECT_TRUE(host.sent.empty());

    // The same program hosts on a port that is free, and a client gets its deal.
    host.game.SetPort(0);
    host.game.mnuServer_Click();
    ASSERT_NE(host.talker.ListeningPort(), 0);
    NetSide guest;
    guest.game.SetPort(host.talker.ListeningPort());
    guest.screen.inputs.push_back("127.0.0.1");
    guest.game.mnuClient_Click();
    EXPECT_TRUE(WaitUntil([&] { return guest.received.rfind("(s:", 0) == 0; }));
    EXPECT_EQ(host.screen.boxes.size(), 1u);
}

}  // namespace
}  // namespace parlino::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// A hostile peer over real loopback TCP against a game behind its tcpTalker: a flood while a
// box is open waits outside the program, bytes without a closing parenthesis are dropped as
// they come, and a connection that closes without a word leaves the host listening.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/texts.h"
#include "socket/loopback_match.h"
#include "support/engine_pair.h"

namespace parlino::testing {
namespace {

// The game hosting on a free port of 127.0.0.1, and a raw socket as its client.
struct HostAndIntruder {
    NetSide host;
    QTcpSocket intruder;

    bool Join() {
        host.game.SetPort(0);
        host.game.mnuServer_Click();
        const int port = host.talker.ListeningPort();
        if (port == 0) return false;
        intruder.connectToHost("127.0.0.1", static_cast<quint16>(port));
        // Accepted, dealt, and the deal received.
        return WaitUntil(
            [&] { return host.game.State().Role == kServer && intruder.bytesAvailable() > 0; });
    }
    // Makes the first move of the round, the client's draw: from then on the host knows it
    // plays the game, and reports what the rules refuse.
    bool Play() {
        return Send("(M:N:)") && WaitUntil([&] { return host.game.Peer().proven; });
    }
    // Writes everything, pumping events until the socket has sent it all.
    bool Send(const std::string& bytes) {
        intruder.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return WaitUntil([&] { return intruder.bytesToWrite() == 0; }, 60000);
    }
};

TEST(HostileSocket, AFloodWhileABoxIsOpenWaitsOutsideAndComesInOrderAfterwards) {
    HostAndIntruder h;
    ASSERT_TRUE(h.Join());
    ASSERT_TRUE(h.Play());
    const std::string line(24 * 1024, 'x');
    constexpr int kFrames = 1000;  // 24 MB: more than the kernel's buffers on both ends take
    std::size_t receivedAtOpen = 0, receivedAtClose = 0;
    qint64 unsentInsideBox = 0;
    bool armed = true;
    h.host.screen.onBox = [&](const std::string&) {
        if (!armed) return;
        armed = false;
        receivedAtOpen = h.host.received.size();
        std::string flood;
        for (int i = 0; i < kFrames; ++i) flood += "(C:" + std::to_string(i) + line + ")";
        h.intruder.write(flood.data(), static_cast<qint64>(flood.size()));
        // Pump until the sender can get nothing more out: the receiver's window is shut.
        qint64 last = -1;
        int still = 0;
        WaitUntil([&] {
            const qint64 now = h.intruder.bytesToWrite();
            still = now == last ? still + 1 : 0;
            last = now;
            return still > 200;
        });
        unsentInsideBox = h.intruder.bytesToWrite();
        receivedAtClose = h.host.received.size();
    };
    ASSERT_TRUE(h.Send("(M:D:99)"));  // refused: its report is the box
    ASSERT_TRUE(WaitUntil([&] { return !armed; }));

    EXPECT_EQ(receivedAtClose, receivedAtOpen) << "nothing was read while the box was open";
    EXPECT_GT(unsentInsideBox, 0) << "the sender was held back";
    ASSERT_TRUE(WaitUntil([&] { return h.host.screen.chat.size() == kFrames; }, 60000));
    EXPECT_EQ(h.host.screen.chat.front().rfind("OPPONENT: 0x", 0), 0u);
    EXPECT_EQ(h.host.screen.chat.back().rfind("OPPONENT: 999x", 0), 0u);
    EXPECT_EQ(h.host.screen.errors.size(), 1u);
    EXPECT_FALSE(h.host.game.Ended());
}

TEST(HostileSocket, BytesWithoutAClosingParenthesisAreDroppedAsTheyCome) {
    HostAndIntruder h;
    ASSERT_TRUE(h.Join());
    ASSERT_TRUE(h.Play());
    std::size_t largest = 0;
    h.host.screen.onBox = [&](const std::string&) {};
    const std::string chunk(1 << 20, '7');
    ASSERT_TRUE(h.Send("(M:D:"));
    for (int i = 0; i < 64; ++i) {  // 64 MB
        ASSERT_TRUE(h.Send(chunk));
        largest = std::max(largest, h.host.game.State().RecvBuffer.size());
    }
    ASSERT_TRUE(h.Send(")(C:after)"));
    ASSERT_TRUE(WaitUntil([&] { return h.host.screen.chat.size() == 1; }));
    EXPECT_LE(largest, kMaxMoveFrame);
    EXPECT_EQ(h.host.screen.chat[0], "OPPONENT: after");
    ASSERT_EQ(h.host.screen.errors.size(), 1u);
    EXPECT_EQ(h.host.screen.errors[0].procedure, "tcpTalker_DataArrival");
}

TEST(HostileSocket, AConnectionThatClosesWithoutAWordLeavesTheHostListening) {
    HostAndIntruder h;
    ASSERT_TRUE(h.Join());
    h.intruder.abort();
    ASSERT_TRUE(WaitUntil([&] { return h.host.game.State().Role == kNotConnected; }));
    EXPECT_FALSE(h.host.game.Ended());
    EXPECT_EQ(h.host.screen.peerGone, 0);
    EXPECT_EQ(h.host.screen.status.Caption.rfind(text::kSilentPeerLeft, 0), 0u);
    EXPECT_EQ(h.host.talker.State(0), kStateListening);

    // The real player connects next and gets a game.
    NetSide player;
    player.game.SetPort(h.host.talker.ListeningPort());
    player.screen.inputs.push_back("127.0.0.1");
    player.game.mnuClient_Click();
    ASSERT_TRUE(WaitUntil([&] { return player.game.State().GamesPlayed == 1; }));
    EXPECT_EQ(h.host.game.State().Role, kServer);
    EXPECT_EQ(MirrorFault(h.host.game, player.game), "");
    EXPECT_FALSE(h.host.game.Ended());
}

// A client that connects and never sends a move keeps the seat while nobody else wants it (a
// player may think long over the first draw); once another client comes, after the first-move
// wait (shortened here) the silent one is let go as if it had closed, and the newcomer gets a
// game.
TEST(HostileSocket, AClientThatNeverPlaysGivesWayToTheNextAfterTheWait) {
    HostAndIntruder h;
    h.host.talker.SetFirstMoveWait(50);
    ASSERT_TRUE(h.Join());
    ASSERT_TRUE(h.Send("("));              // half a frame, and then nothing
    WaitUntil([] { return false; }, 200);  // well past the first-move wait
    EXPECT_EQ(h.host.game.State().Role, kServer);
    EXPECT_EQ(h.intruder.state(), QAbstractSocket::ConnectedState);

    NetSide player;
    player.game.SetPort(h.host.talker.ListeningPort());
    player.screen.inputs.push_back("127.0.0.1");
    player.game.mnuClient_Click();
    ASSERT_TRUE(WaitUntil([&] { return h.intruder.state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_TRUE(WaitUntil([&] { return player.game.State().GamesPlayed == 1; }));
    EXPECT_FALSE(h.host.game.Ended());
    EXPECT_EQ(h.host.screen.Count("MsgBox"), 0);

    // One that plays keeps its game however long it thinks afterwards.
    player.game.imgStack_Click();
    ASSERT_TRUE(WaitUntil([&] { return h.host.game.Peer().proven; }));
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(h.host.game.State().Role, kServer);
    EXPECT_FALSE(h.host.game.Ended());
    EXPECT_EQ(MirrorFault(h.host.game, player.game), "");
}

// Many connections that close at once while the host handles the earlier ones: each is taken
// in its turn instead of being reset, and the player who comes last still gets a game.
TEST(HostileSocket, ConnectionsThatComeWhileASilentOneIsHandledAreTakenInTurn) {
    HostAndIntruder h;
    ASSERT_TRUE(h.Join());
    constexpr int kProbes = 12;
    std::vector<std::unique_ptr<QTcpSocket>> probes;
    for (int i = 0; i < kProbes; ++i) {
        probes.push_back(std::make_unique<QTcpSocket>());
        probes.back()->connectToHost("127.0.0.1",
                                     static_cast<quint16>(h.host.talker.ListeningPort()));
    }
    ASSERT_TRUE(WaitUntil([&] {
        return std::all_of(
                   probes.begin(), probes.end(),
                   [](const auto& p) { return p->state() == QAbstractSocket::ConnectedState; }) &&
               h.host.talker.PendingRequests() == kProbes;
    }));
    h.intruder.abort();
    // Each probe is dealt to in its turn: none is reset before it has had its deal.
    for (auto& p : probes) {
        ASSERT_TRUE(WaitUntil([&] { return p->bytesAvailable() > 0; })) << "a probe had no deal";
        EXPECT_TRUE(p->readAll().startsWith("(s:"));
        p->abort();
    }
    NetSide player;
    player.game.SetPort(h.host.talker.ListeningPort());
    player.screen.inputs.push_back("127.0.0.1");
    player.game.mnuClient_Click();
    ASSERT_TRUE(WaitUntil([&] { return player.game.State().GamesPlayed == 1; }));
    EXPECT_EQ(MirrorFault(h.host.game, player.game), "");
    EXPECT_EQ(h.host.screen.peerGone, 0);
}

}  // namespace
}  // namespace parlino::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// Two games on private tables over real loopback TCP, through a relay that keeps every byte
// that passes: the right code, a wrong one, no code, and a documented client that never
// greets.
#include <gtest/gtest.h>

#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "game/cards.h"
#include "game/game.h"
#include "private/private_table.h"
#include "private/table_texts.h"
#include "socket/socket.h"
#include "socket/table_edge.h"
#include "support/clear_text.h"
#include "support/cut_relay.h"
#include "support/fake_screen.h"
#include "support/qt_loop.h"

namespace parlino::testing {
namespace {

const std::string kCode = "K7QM-2XZD";

// A table edge that can take every peer for one from the internet.
class Edge : public TableEdge {
public:
    bool outside = false;
    std::vector<std::string> log;
    std::vector<std::string> messages;
    Edge() {
        onLog = [this](const std::string& l) { log.push_back(l); };
        onMessage = [this](const std::string& m) { messages.push_back(m); };
    }
    bool OnHostNetworks(const std::string& address) override {
        return !outside && TableEdge::OnHostNetworks(address);
    }
};

struct Side {
    Side() {
        EnsureApp();
        talker.SetListenAddress(QHostAddress::LocalHost);
        edge.SetTable(&table);
        table.SetEvents(&game);
        talker.SetEvents(&table);
        game.SetPauseMilliseconds(0);
    }
    ~Side() {
        talker.SetEvents(nullptr);
        table.SetEvents(nullptr);
    }
    FakeScreen screen;
    tcpTalker talker;
    Edge edge;
    PrivateTable table{talker, edge};
    Game game{screen, table};
};

struct PrivateLoopback : ::testing::Test {
    Side host;
    Side client;
    std::unique_ptr<CutRelay> relay;

    void SetUp() override {
        host.table.SetPolicy({kCode, false});
        // However slowly the relay passes the greeting on, it is not taken for silence.
        host.table.SetGreetingWaitMs(60000);
        host.game.SetPort(0);
        host.game.mnuServer_Click();
        ASSERT_NE(host.talker.ListeningPort(), 0);
        relay = std::make_unique<CutRelay>(static_cast<quint16>(host.talker.ListeningPort()));
    }

    void Join(Side& who, const std::string& code) {
        who.game.SetPort(relay->Port());
        who.screen.inputs.push_back(code.empty() ? "127.0.0.1" : "127.0.0.1 " + code);
        who.game.mnuClient_Click();
    }
    static bool Dealt(const Side& s) { return s.game.State().GamesPlayed > 0; }

    // Whoever is on turn draws, then discards the highest card, until the round is over.
    bool PlayRound() {
        const std::size_t before = host.screen.results.size();
        for (int n = 0; n < 400 && host.screen.results.size() == before; ++n) {
            Side* s = host.game.State().MyTurn     ? &host
                      : client.game.State().MyTurn ? &client
                                                   : nullptr;
            if (!s) return false;
            Game& g = s->game;
            const bool drew = g.State().HasDrawn != 0;
            const int count = g.State().LocalCount;
            if (!drew) {
                g.imgStack_Click();
            } else {
                int highest = 0;
                for (int i = 1; i < count; ++i)
                    if (GetCardValue(g.State().LocalHand[i]) >
                        GetCardValue(g.State().LocalHand[highest]))
                        highest = i;
                g.imgLocal_MouseDown(highest, 2);
            }
            Side& other = s == &host ? client : host;
            const int otherCount = other.game.State().RemoteCount;
            // A fair deal's stack card comes back from the other side before the draw is done.
            if (!WaitUntil([&] {
                    return (other.game.State().RemoteCount != otherCount && !g.AwaitingCard()) ||
                           host.screen.results.size() != before;
                }))
                return false;
        }
        return host.screen.results.size() > before;
    }
};

TEST_F(PrivateLoopback, TheRightCodeSealsAWholeRoundAndTheRelayReadsNothing) {
    host.edge.outside = true;
    Join(client, kCode);
    ASSERT_TRUE(WaitUntil([&] { return Dealt(client); }));
    EXPECT_EQ(host.table.Mark(), TableMark::Verified);
    EXPECT_EQ(client.table.Mark(), TableMark::Verified);
    client.game.cmdSend_Click("marmalade zeppelin");
    ASSERT_TRUE(WaitUntil([&] { return !host.screen.chat.empty(); }));
    EXPECT_NE(host.screen.chat.back().find("marmalade zeppelin"), std::string::npos);
    ASSERT_TRUE(PlayRound());
    for (const std::string* wire : {&relay->toHost, &relay->toClient}) {
        EXPECT_EQ(ClearTextIn(*wire, {"marmalade"}), "");
    }
}

TEST_F(PrivateLoopback, AWrongCodeIsRefusedAndTheHostWaitsOnForTheRightOne) {
    host.edge.outside = true;
    Join(client, "K7QM-2XZE");
    ASSERT_TRUE(WaitUntil([&] { return host.table.FailedAttempts() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return client.game.State().Role == kNotConnected; }));
    EXPECT_FALSE(client.edge.messages.empty());
    EXPECT_EQ(client.edge.messages.front(), table_text::kCodeMismatch);
    EXPECT_TRUE(host.game.Listening());
    Side friendSide;
    Join(friendSide, kCode);
    ASSERT_TRUE(WaitUntil([&] { return Dealt(friendSide); }));
    EXPECT_EQ(friendSide.table.Mark(), TableMark::Verified);
}

TEST_F(PrivateLoopback, NoCodeOnTheHostsOwnNetworkIsSealedButNotVerified) {
    Join(client, "");
    ASSERT_TRUE(WaitUntil([&] { return Dealt(client); }));
    EXPECT_EQ(client.table.Mark(), TableMark::Unverified);
    EXPECT_EQ(ClearTextIn(relay->toClient, {}), "");
}

// A documented client connects and never greets: dealt in clear after the host's wait on
// its own network, turned away under "Invited Players Only".
TEST_F(PrivateLoopback, ADocumentedClientIsDealtOnTheLanAndRefusedWhenInvitedOnly) {
    host.table.SetGreetingWaitMs(PrivateTable::kGreetingWaitMs);
    for (const bool invitedOnly : {false, true}) {
        SCOPED_TRACE(invitedOnly);
        host.table.SetPolicy({kCode, invitedOnly});
        QTcpSocket plain;
        plain.connectToHost(QHostAddress::LocalHost,
                            static_cast<quint16>(host.talker.ListeningPort()));
        std::string got;
        QObject::connect(&plain, &QTcpSocket::readyRead,
                         [&] { got += plain.readAll().toStdString(); });
        bool closed = false;
        QObject::connect(&plain, &QTcpSocket::disconnected, [&] { closed = true; });
        ASSERT_TRUE(WaitUntil([&] { return got.rfind("(s:", 0) == 0 || closed; }));
        EXPECT_EQ(got.rfind("(s:", 0) == 0, !invitedOnly);
        EXPECT_EQ(host.table.Mark(), invitedOnly ? TableMark::None : TableMark::Open);
        if (!invitedOnly) {
            // The seat is taken; the next test round needs a fresh host.
            plain.disconnectFromHost();
            ASSERT_TRUE(WaitUntil([&] { return host.game.Listening(); }));
        }
    }
}

}  // namespace
}  // namespace parlino::testing

namespace parlino::testing {
namespace {

// Who counts as the host's own network: loopback and link-local always, a private address
// only in the subnet of one of this machine's interfaces, and nothing from the internet.
TEST(HostNetworks, TellsTheHostsOwnNetworksFromTheInternet) {
    EnsureApp();
    const std::vector<std::pair<const char*, bool>> cases = {
        {"127.0.0.1", true},        {"127.8.9.10", true},   {"::1", true},
        {"::ffff:127.0.0.1", true}, {"169.254.3.4", true},  {"fe80::1", true},
        {"8.8.8.8", false},         {"203.0.113.9", false}, {"2001:db8::5", false},
        {"::ffff:8.8.8.8", false},  {"100.64.0.1", false},  {"0.0.0.0", true}};
    for (const auto& [address, own] : cases)
        EXPECT_EQ(OnHostNetworks(QHostAddress(address)), own) << address;
    // A private range counts only where this machine is on it: its own private addresses
    // do, a private address on no interface of it does not.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress& ip = e.ip();
            const bool privateV4 = ip.isInSubnet(QHostAddress("10.0.0.0"), 8) ||
                                   ip.isInSubnet(QHostAddress("192.168.0.0"), 16);
            if (privateV4) {
                EXPECT_TRUE(OnHostNetworks(ip)) << ip.toString().toStdString();
            }
        }
    }
    bool anyOn172 = false;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        anyOn172 = anyOn172 || a.isInSubnet(QHostAddress("172.31.250.0"), 24);
    if (!anyOn172) {
        EXPECT_FALSE(OnHostNetworks(QHostAddress("172.31.250.7")));
    }
}

}  // namespace
}  // namespace parlino::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// tcpTalker on its own over loopback: the states the game reads, the four events, and the
// handling of extra and vanished connections. No game is attached; a recorder receives the
// talker's events and may act on them the way the game does.
#include "socket/socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "errors/runtime_error.h"
#include "support/errors.h"
#include "support/qt_loop.h"

namespace parlino::testing {
namespace {

struct Recorder : SocketEvents {
    std::vector<std::string> events;  // "request|0", "closed|1", "failed|0", ...
    std::vector<long> requests;
    QByteArray data[2];
    int arrivals[2] = {0, 0};
    bool emptyArrival = false;
    std::function<void(const std::string&)> react;  // runs inside the event, like the game

    void Watch(tcpTalker& talker) { talker.SetEvents(this); }
    void tcpTalker_ConnectionRequest(int index, long id) override {
        requests.push_back(id);
        Record("request|" + std::to_string(index));
    }
    void tcpTalker_DataArrival(int index, const std::string& bytes) override {
        if (bytes.empty()) emptyArrival = true;
        data[index] += QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        ++arrivals[index];
        Record("data|" + std::to_string(index));
    }
    void tcpTalker_Close(int index) override { Record("closed|" + std::to_string(index)); }
    void tcpTalker_ConnectFailed(int index) override { Record("failed|" + std::to_string(index)); }
    // Kept apart from `events`, whose order the tests pin.
    int connected[2] = {0, 0};
    void tcpTalker_Connected(int index) override { ++connected[index]; }
    void Record(const std::string& e) {
        events.push_back(e);
        if (react) react(e);
    }
    int Count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }
};

class TalkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        server.SetListenAddress(QHostAddress::LocalHost);
        serverLog.Watch(server);
        clientLog.Watch(client);
    }

    // Server listening, client connected and accepted as element 1.
    void Join() {
        server.Listen(0);
        ASSERT_EQ(server.State(0), kStateListening);
        ASSERT_GT(server.ListeningPort(), 0);
        client.Connect("127.0.0.1", server.ListeningPort());
        ASSERT_TRUE(WaitUntil([&] { return !serverLog.requests.empty(); }));
        server.Accept(serverLog.requests.back());
        ASSERT_EQ(server.State(1), kStateConnected);
        ASSERT_TRUE(WaitUntil([&] { return client.State(0) == kStateConnected; }));
    }

    tcpTalker server;
    tcpTalker client;
    Recorder serverLog;
    Recorder clientLog;
};

TEST_F(TalkerTest, ConnectShowsProgressThenBothEndsCarryBytesUnchanged) {
    EXPECT_EQ(server.State(0), kStateClosed);
    EXPECT_EQ(server.State(1), kStateClosed);
    EXPECT_EQ(server.ListeningPort(), 0);
    server.Listen(0);
    client.Connect("127.0.0.1", server.ListeningPort());
    // Connect returns before the connection exists; the game reads the progress at once.
    const int right_after = client.State(0);
    EXPECT_TRUE(right_after >= kStatePending && right_after <= kStateConnected) << right_after;

    ASSERT_TRUE(WaitUntil([&] { return serverLog.requests.size() == 1; }));
    EXPECT_EQ(serverLog.events.front(), "request|0");
    // Nothing is element 1 until the request is accepted; element 0 keeps listening.
    EXPECT_EQ(server.State(1), kStateClosed);
    EXPECT_EQ(server.PendingRequests(), 1);
    server.Accept(serverLog.requests.front());
    EXPECT_EQ(server.PendingRequests(), 0);
    EXPECT_EQ(server.State(1), kStateConnected);
    EXPECT_EQ(server.State(0), kStateListening);
    ASSERT_TRUE(WaitUntil([&] { return client.State(0) == kStateConnected; }));
    // Moves are a few bytes each; held back for an acknowledgement, every one would wait.
    for (tcpTalker* t : {&server, &client}) {
        auto* wire = t->findChild<QTcpSocket*>();
        ASSERT_NE(wire, nullptr);
        EXPECT_EQ(wire->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    }

    // Text in UTF-8 and every byte value but NUL go through as given, in order, in both
    // directions, however the stream is cut into arrivals.
    std::string bulk;
    for (int i = 0; i < 200000; ++i) bulk += static_cast<char>(1 + i % 255);
    const std::string toClient = "(s:01,02,)(C:gr\xc3\xbc\xc3\x9f dich)" + bulk;
    const std::string toServer = "(M:D:07)" + bulk + "(M:N:52)";
    server.SendData(1, toClient);
    client.SendData(0, toServer);
    ASSERT_TRUE(WaitUntil([&] {
        return clientLog.data[0].size() >= static_cast<qsizetype>(toClient.size()) &&
               serverLog.data[1].size() >= static_cast<qsizetype>(toServer.size());
    }));
    EXPECT_EQ(clientLog.data[0].toStdString(), toClient);
    EXPECT_EQ(serverLog.data[1].toStdString(), toServer);
    EXPECT_TRUE(serverLog.data[0].isEmpty());
    EXPECT_FALSE(serverLog.emptyArrival || clientLog.emptyArrival);
    EXPECT_EQ(serverLog.Count("closed|1") + clientLog.Count("closed|0"), 0);

    const QHostAddress ip(QString::fromStdString(client.LocalIP()));
    EXPECT_EQ(ip.protocol(), QAbstractSocket::IPv4Protocol) << client.LocalIP();
}

TEST_F(TalkerTest, ClosingOneEndTellsOnlyThePeerAfterItsLastBytes) {
    struct Case {
        const char* name;
        bool clientCloses;
    };
    for (const Case c : {Case{"client closes", true}, Case{"server closes", false}}) {
        SCOPED_TRACE(c.name);
        tcpTalker s;
        tcpTalker k;
        s.SetListenAddress(QHostAddress::LocalHost);
        Recorder sLog;
        Recorder kLog;
        sLog.Watch(s);
        kLog.Watch(k);
        s.Listen(0);
        k.Connect("127.0.0.1", s.ListeningPort());
        ASSERT_TRUE(WaitUntil([&] { return !sLog.requests.empty(); }));
        s.Accept(sLog.requests.front());
        ASSERT_TRUE(WaitUntil([&] { return k.State(0) == kStateConnected; }));

        tcpTalker& closer = c.clientCloses ? k : s;
        tcpTalker& peer = c.clientCloses ? s : k;
        Recorder& closerLog = c.clientCloses ? kLog : sLog;
        Recorder& peerLog = c.clientCloses ? sLog : kLog;
        const int closerElement = c.clientCloses ? 0 : 1;
        const int peerElement = c.clientCloses ? 1 : 0;

        // The last message goes out before the close and must still be read first.
        closer.SendData(closerElement, "(M:D:07)");
        closer.Close(closerElement);
        EXPECT_EQ(closer.State(closerElement), kStateClosed);
        const std::string closed = "closed|" + std::to_string(peerElement);
        ASSERT_TRUE(WaitUntil([&] { return peerLog.Count(closed) > 0; }));
        EXPECT_EQ(peerLog.data[peerElement].toStdString(), "(M:D:07)");
        EXPECT_EQ(peerLog.events.back(), closed);
        EXPECT_NE(peer.State(peerElement), kStateConnected);
        EXPECT_EQ(ErrorNumber([&] { peer.SendData(peerElement, "(x)"); }), 40006);
        // A close of one's own raises nothing on one's own side.
        EXPECT_EQ(closerLog.Count("closed|0") + closerLog.Count("closed|1"), 0);
        EXPECT_EQ(peerLog.Count(closed), 1);
        // The listener is untouched by the end of the game connection.
        EXPECT_EQ(s.State(0), kStateListening);
    }
}

TEST_F(TalkerTest, FurtherClientIsRefusedAtOnceAndTheGameConnectionGoesOn) {
    Join();
    QTcpSocket intruder;
    bool intruderLost = false;
    QObject::connect(&intruder, &QTcpSocket::disconnected, [&] { intruderLost = true; });
    // Turned away from inside the event, as the game does.
    serverLog.react = [&](const std::string& e) {
        if (e == "request|0") server.Refuse(serverLog.requests.back());
    };
    intruder.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.ListeningPort()));
    ASSERT_TRUE(WaitUntil([&] { return intruderLost; }));
    EXPECT_EQ(intruder.bytesAvailable(), 0);
    EXPECT_EQ(server.PendingRequests(), 0);
    EXPECT_EQ(serverLog.Count("closed|1"), 0);
    EXPECT_EQ(server.State(1), kStateConnected);
    EXPECT_EQ(server.State(0), kStateListening);

    server.SendData(1, "(M:N:05)");
    client.SendData(0, "(M:D:09)");
    ASSERT_TRUE(WaitUntil(
        [&] { return clientLog.data[0] == "(M:N:05)" && serverLog.data[1] == "(M:D:09)"; }));
    // Only one partner: element 1 is taken even for a request that was still waiting.
    EXPECT_EQ(ErrorNumber([&] { server.Accept(serverLog.requests.back()); }), 360);

    // Stopping the listener leaves the game connection alone.
    server.Close(0);
    EXPECT_EQ(server.State(0), kStateClosed);
    server.SendData(1, "(M:N:06)");
    ASSERT_TRUE(WaitUntil([&] { return clientLog.data[0] == "(M:N:05)(M:N:06)"; }));
    EXPECT_EQ(server.State(1), kStateConnected);
    EXPECT_EQ(clientLog.Count("closed|0"), 0);
}

TEST(TalkerRequestTest, RequestWaitingForAnAnswerKeepsWhatItSentAndNoticesItsEnd) {
    // The game may answer a request only after a procedure it is running has finished; by
    // then the client may have sent something, or be gone already.
    EnsureApp();
    for (const std::string sent : {"(early)", ""}) {
        SCOPED_TRACE("sent '" + sent + "'");
        tcpTalker server;
        server.SetListenAddress(QHostAddress::LocalHost);
        Recorder log;
        log.Watch(server);
        server.Listen(0);
        const auto port = static_cast<quint16>(server.ListeningPort());
        QTcpSocket early;
        early.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(WaitUntil([&] { return early.state() == QAbstractSocket::ConnectedState; }));
        early.write(sent.data(), static_cast<qint64>(sent.size()));
        ASSERT_TRUE(WaitUntil([&] { return log.requests.size() == 1; }));
        early.disconnectFromHost();
        ASSERT_TRUE(WaitUntil([&] { return early.state() == QAbstractSocket::UnconnectedState; }));
        // A later request shows the server has run its loop past the first one's close, so
        // the close is most likely seen while the request still waits.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(WaitUntil([&] { return log.requests.size() == 2; }));
        server.Refuse(log.requests.back());

        server.Accept(log.requests.front());
        ASSERT_TRUE(WaitUntil([&] { return log.Count("closed|1") == 1; }));
        EXPECT_EQ(log.data[1].toStdString(), sent);
        EXPECT_EQ(log.events.back(), "closed|1");
        EXPECT_NE(server.State(1), kStateConnected);
    }
}

TEST_F(TalkerTest, FailedConnectIsReportedOnceAndElementZeroCanTryAgain) {
    // What the game does on the event: close element 0.
    clientLog.react = [&](const std::string& e) {
        if (e == "failed|0") client.Close(0);
    };
    client.Connect("127.0.0.1", ClosedPort());
    ASSERT_TRUE(WaitUntil([&] { return clientLog.Count("failed|0") > 0; }));
    EXPECT_EQ(clientLog.events, std::vector<std::string>{"failed|0"});
    EXPECT_EQ(client.State(0), kStateClosed);

    clientLog.react = nullptr;
    client.Connect("127.0.0.1", ClosedPort());
    ASSERT_TRUE(WaitUntil([&] { return clientLog.Count("failed|0") == 2; }));
    // Until it is closed the element shows the failure and takes no new attempt.
    EXPECT_EQ(client.State(0), kStateError);
    EXPECT_EQ(ErrorNumber([&] { client.Connect("127.0.0.1", 1); }), 40020);
    client.Close(0);

    server.Listen(0);
    client.Connect("127.0.0.1", server.ListeningPort());
    ASSERT_TRUE(WaitUntil([&] { return client.State(0) == kStateConnected; }));
    EXPECT_EQ(clientLog.Count("failed|0"), 2);
}

TEST_F(TalkerTest, RefusedCallsFailWithTheirNumberAndChangeNothing) {
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    struct Case {
        const char* name;
        std::function<void()> call;
        int number;
    };
    const std::vector<Case> cases = {
        {"listen on a port in use", [&] { server.Listen(squatter.serverPort()); }, 10048},
        {"listen on no port", [&] { server.Listen(70000); }, 380},
        {"send before connecting", [&] { client.SendData(0, "(x)"); }, 40006},
        {"send on an element never accepted", [&] { server.SendData(1, "(x)"); }, 40006},
        {"element out of range", [&] { server.Close(2); }, 340},
        {"accept an unknown request", [&] { server.Accept(12345); }, 10022},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorNumber(c.call), c.number);
        EXPECT_EQ(server.State(0), kStateClosed);
        EXPECT_EQ(client.State(0), kStateClosed);
    }
    // Element 0 does one thing at a time: listening rules out connecting and vice versa.
    server.Listen(0);
    EXPECT_EQ(ErrorNumber([&] { server.Listen(0); }), 40020);
    EXPECT_EQ(ErrorNumber([&] { server.Connect("127.0.0.1", squatter.serverPort()); }), 40020);
    EXPECT_EQ(server.State(0), kStateListening);
    server.Close(0);
    EXPECT_EQ(server.State(0), kStateClosed);
    EXPECT_EQ(server.ListeningPort(), 0);
    EXPECT_TRUE(clientLog.events.empty() && serverLog.events.empty());
}

TEST_F(TalkerTest, HandlerMayCloseOrDestroyTheConnectionThatRaisedTheEvent) {
    // The game closes the socket from inside its own events; the talker must not use it
    // afterwards (the sanitizers watch this).
    Join();
    clientLog.react = [&](const std::string& e) {
        if (e == "data|0") client.Close(0);
    };
    server.SendData(1, "(first)");
    ASSERT_TRUE(WaitUntil([&] { return serverLog.Count("closed|1") == 1; }));
    EXPECT_EQ(clientLog.events, std::vector<std::string>{"data|0"});

    // A talker destroyed while connected lets its peer know and calls nobody afterwards.
    auto second = std::make_unique<tcpTalker>();
    Recorder secondLog;
    secondLog.Watch(*second);
    tcpTalker host;
    host.SetListenAddress(QHostAddress::LocalHost);
    Recorder hostLog;
    hostLog.Watch(host);
    host.Listen(0);
    second->Connect("127.0.0.1", host.ListeningPort());
    ASSERT_TRUE(WaitUntil([&] { return !hostLog.requests.empty(); }));
    host.Accept(hostLog.requests.front());
    ASSERT_TRUE(WaitUntil([&] { return second->State(0) == kStateConnected; }));
    host.SendData(1, "(unread)");
    second.reset();
    ASSERT_TRUE(WaitUntil([&] { return hostLog.Count("closed|1") == 1; }));
}

// The two ends of a socket pair given to two talkers: the one that listens shows element 0
// listening with the pair as its one request and no port; the one that connects is connected
// at once and told so as a dialled connection is; both carry bytes, and each names its peer as
// a program on this computer.
TEST_F(TalkerTest, ASocketPairTakesThePlaceOfAPortAndADialledHost) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    server.UseConnectedDescriptor(pair[0]);
    client.UseConnectedDescriptor(pair[1]);
    server.Listen(0);
    EXPECT_EQ(server.State(0), kStateListening);
    EXPECT_EQ(server.ListeningPort(), 0);
    client.Connect("ignored.example", 1);
    EXPECT_EQ(client.State(0), kStateConnected);
    ASSERT_TRUE(
        WaitUntil([&] { return !serverLog.requests.empty() && clientLog.connected[0] == 1; }));
    server.Accept(serverLog.requests.back());
    EXPECT_EQ(server.PeerAddress(1), "127.0.0.1");
    EXPECT_EQ(client.PeerAddress(0), "127.0.0.1");
    client.SendData(0, "(M:N:)");
    server.SendData(1, "(s:01,)");
    ASSERT_TRUE(
        WaitUntil([&] { return serverLog.data[1] == "(M:N:)" && clientLog.data[0] == "(s:01,)"; }));
    client.Close(0);
    ASSERT_TRUE(WaitUntil([&] { return serverLog.Count("closed|1") == 1; }));
    EXPECT_EQ(clientLog.Count("failed|0"), 0);

    // A second pair while still listening that way is the next request at once.
    int next[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, next), 0);
    const std::size_t before = serverLog.requests.size();
    server.UseConnectedDescriptor(next[0]);
    ASSERT_TRUE(WaitUntil([&] { return serverLog.requests.size() == before + 1; }));
    ::close(next[1]);
}

}  // namespace
}  // namespace parlino::testing

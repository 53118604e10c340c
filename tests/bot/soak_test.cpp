// SPDX-License-Identifier: GPL-3.0-or-later
// Real parlino-bot processes over loopback: pairs of bots play whole games while each writes a
// digest of the table after every message, and the two traces must agree sender by sender; a
// bot whose opponent is killed, or leaves early, or is not there at all, ends cleanly; and a
// flood of chat lines changes none of a strong bot's moves.
// PARLINO_SOAK_GAMES sets how many games the soak plays in all (300 unless set).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/cut_relay.h"
#include "support/qt_loop.h"

namespace parlino::bot {
namespace {

// Only there so that a broken build cannot hang the run; nothing depends on it otherwise.
constexpr int kSafetyStopMs = 600'000;
// Looked for as a substring of the survivor's error output, so other text may surround it. A
// killed opponent and one that leaves after its games must both lead to it.
const char* const kPeerGone = "Your opponent just disappeared. Sorry.";

using parlino::testing::EnsureApp;

class Bot {
public:
    // The constructor blocks until the process has started or 30 seconds have passed. A failed
    // start is only recorded, so a caller that wants to stop there has to ask Started().
    explicit Bot(const QStringList& args) {
        EnsureApp();
        process_.start(PARLINO_BOT_PATH, args);
        started_ = process_.waitForStarted(30'000);
    }
    // A failed ASSERT returns from the test in the middle of a game. Killing and waiting here
    // keeps the bots of such a test from running on after it.
    ~Bot() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(30'000);
        }
    }
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    bool Started() const { return started_; }
    bool Finished() const { return process_.state() == QProcess::NotRunning; }

    // The port a --serve --port 0 bot says it listens on; 0 if it never says.
    int Port() {
        QElapsedTimer clock;
        clock.start();
        // Both limits are needed for a bot that stays alive without naming a port: a wait lasts at
        // most a second, and the clock ends the loop even if output keeps arriving.
        for (int n = 0; n < 10'000 && clock.elapsed() < kSafetyStopMs; ++n) {
            const std::string& text = Out();
            const auto at = text.find("listening on port ");
            // The number counts only once its line break has arrived. Output comes in pieces, and
            // a first piece ending in "port 45" would otherwise be read as port 45 when the rest
            // of 45123 is still on its way.
            if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                // 18 is the length of "listening on port ", so the conversion starts at the first
                // digit and stops at the first character after the number.
                return std::atoi(text.c_str() + at + 18);
            }
            // A false result alone may just mean a quiet second, so the loop gives up only when
            // the process has ended as well.
            if (!process_.waitForReadyRead(1000) && process_.state() == QProcess::NotRunning) {
                return 0;
            }
        }
        return 0;
    }

    // The exit code once the bot has ended by itself; -1 if it was still running at the stop.
    int Wait() {
        if (!process_.waitForFinished(kSafetyStopMs)) return -1;
        Out();
        // A crash gives -2, so it cannot be mistaken for an exit code the tests expect, such as 0
        // or 2.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }

    // The exit code of a bot that has ended; -1 while it runs.
    int Code() const {
        if (!Finished()) return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }

    // Returns after the process is gone, or after 30 seconds, so what the tests then see of the
    // survivor follows the loss of its opponent.
    void Kill() {
        process_.kill();
        process_.waitForFinished(30'000);
    }

    // Reading takes the bytes out of the process, so they are appended to what came before. The
    // reference is to the member itself, and its text grows with later calls.
    const std::string& Out() {
        out_ += process_.readAllStandardOutput().toStdString();
        return out_;
    }
    // Nothing is kept here: a second call returns only what was written since the first. A test
    // that checks the text more than once has to store it.
    std::string Err() { return process_.readAllStandardError().toStdString(); }

private:
    QProcess process_;
    bool started_ = false;
    std::string out_;
};

QStringList Args(std::initializer_list<std::string> items) {
    QStringList list;
    for (const std::string& s : items) list << QString::fromStdString(s);
    return list;
}

struct TraceLine {
    std::string sender, body, digest;
    long fromServer = 0, fromClient = 0;  // the messages of each sender up to this one
};

// A trace's lines by sender, each sender's in the order it sent them.
using SenderLines = std::map<std::string, std::vector<TraceLine>>;

SenderLines ReadTrace(const std::string& path) {
    std::map<long, TraceLine> numbered;
    std::ifstream in(path);
    long n = 0;
    TraceLine line;
    while (in >> n >> line.sender >> line.body >> line.digest) numbered[n] = line;
    SenderLines out;
    long server = 0, client = 0;
    for (auto& [number, l] : numbered) {
        (l.sender == "server" ? server : client) += 1;
        l.fromServer = server;
        l.fromClient = client;
        out[l.sender].push_back(l);
    }
    return out;
}

// Reads the file from the start on each call, since another process is still adding to it. A file
// not yet created counts as 0 lines, and an unfinished last line counts as one.
long LineCount(const std::string& path) {
    std::ifstream in(path);
    long n = 0;
    for (std::string s; std::getline(in, s);) ++n;
    return n;
}

struct Comparison {
    long compared = 0;  // messages after which both tables were compared
    long common = 0;    // messages both sides saw
    long fair = 0;      // of them, the fair deal's bodies
    std::string divergence;
};

// Each sender's messages must be the same on both sides, in the same order. Under the fair
// deal both programs send at once, so the two traces may interleave them differently; where
// both sides had read the same messages of each sender and both wrote a digest, the tables
// must agree.
Comparison Compare(const std::string& serverTrace, const std::string& clientTrace) {
    const SenderLines a = ReadTrace(serverTrace);
    const SenderLines b = ReadTrace(clientTrace);
    Comparison c;
    for (const auto& [sender, xs] : a) {
        const auto it = b.find(sender);
        if (it == b.end()) continue;
        const std::vector<TraceLine>& ys = it->second;
        for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
            const TraceLine& x = xs[i];
            const TraceLine& y = ys[i];
            ++c.common;
            if (x.body.rfind("P:FD:", 0) == 0) ++c.fair;
            const std::string where = sender + "'s message " + std::to_string(i + 1);
            if (x.body != y.body) {
                c.divergence = where + ": " + x.body + " against " + y.body;
                return c;
            }
            if (x.digest == "-" || y.digest == "-" || x.fromServer != y.fromServer ||
                x.fromClient != y.fromClient)
                continue;
            ++c.compared;
            if (x.digest != y.digest) {
                c.divergence = "the tables differ after " + where + " (" + x.body + ")";
                return c;
            }
        }
    }
    return c;
}

// The search goes on one character after the last match, so overlapping matches count separately:
// "aa" is found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(BotSoak, PairsOfBotsPlayWholeGamesInStep) {
    const char* env = std::getenv("PARLINO_SOAK_GAMES");
    const int total = env ? std::max(1, std::atoi(env)) : 300;
    const int pairs = std::min(total, 6);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();

    struct Pair {
        std::unique_ptr<Bot> server, client;
        std::string serverTrace, clientTrace;
        int games = 0;
    };
    std::vector<Pair> running(static_cast<std::size_t>(pairs));
    for (int i = 0; i < pairs; ++i) {
        Pair& p = running[static_cast<std::size_t>(i)];
        p.games = total / pairs + (i < total % pairs ? 1 : 0);
        p.serverTrace = base + "/server" + std::to_string(i);
        p.clientTrace = base + "/client" + std::to_string(i);
        const std::string games = std::to_string(p.games);
        // Every other pair puts the random level against the default one, so both play.
        const std::string level = i % 2 == 0 ? "default" : "random";
        p.server = std::make_unique<Bot>(
            Args({"--serve", "--bind", "127.0.0.1", "--port", "0", "--games", games, "--think-ms",
                  "0", "--seed", std::to_string(1000 + i), "--trace", p.serverTrace}));
        ASSERT_TRUE(p.server->Started());
        const int port = p.server->Port();
        ASSERT_GT(port, 0);
        p.client = std::make_unique<Bot>(
            Args({"--connect", "127.0.0.1", "--port", std::to_string(port), "--games", games,
                  "--think-ms", "0", "--seed", std::to_string(2000 + i), "--level", level,
                  "--trace", p.clientTrace}));
        ASSERT_TRUE(p.client->Started());
    }

    long compared = 0;
    int played = 0;
    for (int i = 0; i < pairs; ++i) {
        Pair& p = running[static_cast<std::size_t>(i)];
        SCOPED_TRACE("pair " + std::to_string(i));
        EXPECT_EQ(p.client->Wait(), 0);
        EXPECT_EQ(p.server->Wait(), 0);
        EXPECT_EQ(p.client->Err(), "");
        EXPECT_EQ(p.server->Err(), "");
        const std::string& serverOut = p.server->Out();
        const std::string& clientOut = p.client->Out();
        const int serverWon = Count(serverOut, "over: you won");
        EXPECT_EQ(serverWon + Count(serverOut, "over: you lost"), p.games);
        EXPECT_EQ(Count(clientOut, "over: you lost"), serverWon)
            << "the same winners on both sides";
        const Comparison c = Compare(p.serverTrace, p.clientTrace);
        EXPECT_EQ(c.divergence, "");
        // Only the messages of a round's end are left out of the comparison, and under the
        // fair deal those of the shuffle, which both programs send at once.
        EXPECT_GT(c.compared, (c.common - c.fair) * 9 / 10);
        compared += c.compared;
        played += p.games;
    }
    std::printf("soak: %d games, tables compared after %ld messages, no divergence\n", played,
                compared);
}

// One way for a bot to disappear. The moment is set by the victim's progress through the game, not
// by time, so it does not depend on the speed of the machine.
struct Vanishing {
    const char* name;
    bool killServer;  // else the client
    long afterLines;  // of the victim's trace
    int thinkMs;
};

// GoogleTest finds this by argument type and prints the name instead of the bytes of the struct.
void PrintTo(const Vanishing& v, std::ostream* os) {
    *os << v.name;
}

class BotPeerKilled : public ::testing::TestWithParam<Vanishing> {};

TEST_P(BotPeerKilled, TheOtherBotEndsWithTheMessage) {
    const Vanishing& v = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string serverTrace = dir.path().toStdString() + "/server";
    const std::string clientTrace = dir.path().toStdString() + "/client";
    const std::string think = std::to_string(v.thinkMs);
    // Fifty games leave plenty still to play when the victim is killed, which is why the survivor
    // must end with 2.
    Bot server(Args({"--serve", "--bind", "127.0.0.1", "--port", "0", "--games", "50", "--think-ms",
                     think, "--seed", "5", "--trace", serverTrace}));
    const int port = server.Port();
    ASSERT_GT(port, 0);
    Bot client(Args({"--connect", "127.0.0.1", "--port", std::to_string(port), "--games", "50",
                     "--think-ms", think, "--seed", "6", "--trace", clientTrace}));
    Bot& victim = v.killServer ? server : client;
    Bot& survivor = v.killServer ? client : server;
    const std::string& victimTrace = v.killServer ? serverTrace : clientTrace;
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < 100'000 && clock.elapsed() < kSafetyStopMs; ++n) {
        // The victim keeps playing between this look at its trace and the kill, so the line count
        // is the earliest moment, not an exact one.
        if (LineCount(victimTrace) >= v.afterLines) break;
        QThread::msleep(1);
    }
    ASSERT_GE(LineCount(victimTrace), v.afterLines);
    victim.Kill();
    EXPECT_EQ(survivor.Wait(), 2) << "the games were not all played";
    const std::string err = survivor.Err();
    EXPECT_NE(err.find(kPeerGone), std::string::npos) << err;
    // Losing the opponent has to arrive as an ordinary message, not as a reported run-time error
    // or a refusal.
    EXPECT_EQ(err.find("Program Error"), std::string::npos) << err;
    EXPECT_EQ(err.find("refused"), std::string::npos) << err;
}

const Vanishing kVanishings[] = {
    {"ServerRightAfterTheDeal", true, 1, 0},
    {"ClientMidRound", false, 40, 0},
    {"ServerWhileTheClientThinks", true, 25, 30},
    {"ClientLateInTheGame", false, 300, 0},
};

// GoogleTest requires these names to be unique and free of spaces and punctuation, so a new row
// needs such a name.
INSTANTIATE_TEST_SUITE_P(BotSoak, BotPeerKilled, ::testing::ValuesIn(kVanishings),
                         [](const auto& info) { return std::string(info.param.name); });

// The strong level searches on a worker thread and hands its moves back to the event loop;
// the game over the socket stays in step like any other.
TEST(BotSoak, AStrongBotPlaysAWholeGameInStep) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string serverTrace = dir.path().toStdString() + "/server";
    const std::string clientTrace = dir.path().toStdString() + "/client";
    Bot server(Args({"--serve", "--bind", "127.0.0.1", "--port", "0", "--games", "1", "--think-ms",
                     "0", "--seed", "31", "--level", "strong", "--samples", "2", "--threads", "2",
                     "--trace", serverTrace}));
    const int port = server.Port();
    ASSERT_GT(port, 0);
    Bot client(Args({"--connect", "127.0.0.1", "--port", std::to_string(port), "--games", "1",
                     "--think-ms", "0", "--seed", "32", "--trace", clientTrace}));
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_EQ(client.Wait(), 0);
    EXPECT_EQ(server.Err(), "");
    EXPECT_EQ(Count(server.Out(), " over: "), 1);
    const Comparison c = Compare(serverTrace, clientTrace);
    EXPECT_EQ(c.divergence, "");
    // Two empty traces would agree as well; this makes sure that a real game was compared.
    EXPECT_GT(c.compared, 100);
}

TEST(BotSoak, APeerThatLeavesAfterItsGamesEndsTheOtherAsAskedFor) {
    // The server leaves after one game in both cases. A client asked for 2 games has one unplayed
    // and exits with 2, while a client without a number has done what it was asked and exits with
    // 0.
    const struct {
        const char* clientGames;  // nullptr: until the opponent leaves
        int clientExit;
    } cases[] = {{"2", 2}, {nullptr, 0}};
    for (const auto& c : cases) {
        Bot server(Args({"--serve", "--bind", "127.0.0.1", "--port", "0", "--games", "1",
                         "--think-ms", "0", "--seed", "11"}));
        const int port = server.Port();
        ASSERT_GT(port, 0);
        QStringList args =
            Args({"--connect", "127.0.0.1", "--port", std::to_string(port), "--think-ms", "0"});
        if (c.clientGames) args << "--games" << c.clientGames;
        Bot client(args);
        EXPECT_EQ(server.Wait(), 0);
        EXPECT_EQ(client.Wait(), c.clientExit);
        // The message is expected even where the exit code is 0, so the code alone tells the two
        // cases apart.
        EXPECT_NE(client.Err().find(kPeerGone), std::string::npos);
        EXPECT_EQ(Count(client.Out(), " over: "), 1);
    }
}

// Two bots on a private table through a relay that cuts the TCP connection now and then: the
// client connects again by itself, the host waits, and both play their games to the end in
// step, dealt fairly, told of each drop and never of a refused move.
TEST(BotSoak, TwoBotsResumeAfterEveryCutAndPlayTheirGamesInStep) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string serverTrace = dir.path().toStdString() + "/server";
    const std::string clientTrace = dir.path().toStdString() + "/client";
    Bot server(Args({"--serve", "--bind", "127.0.0.1", "--port", "0", "--games", "1", "--think-ms",
                     "0", "--seed", "41", "--trace", serverTrace}));
    const int port = server.Port();
    ASSERT_GT(port, 0);
    parlino::testing::CutRelay relay(static_cast<quint16>(port));
    Bot client(Args({"--connect", "127.0.0.1", "--port", std::to_string(relay.Port()), "--games",
                     "1", "--think-ms", "0", "--seed", "42", "--trace", clientTrace}));
    // Early in the game, so that no cut comes after a bot's last move.
    constexpr int kCuts = 4;
    int cuts = 0;
    long atLastCut = 0;
    const bool done = parlino::testing::WaitUntil(
        [&] {
            const long lines = LineCount(serverTrace);
            if (cuts < kCuts && relay.Live() && lines >= atLastCut + 25) {
                relay.Cut();
                ++cuts;
                atLastCut = lines;
            }
            return server.Finished() && client.Finished();
        },
        kSafetyStopMs);
    ASSERT_TRUE(done);
    EXPECT_EQ(cuts, kCuts) << "the game lasted long enough for every cut";
    EXPECT_EQ(server.Code(), 0);
    EXPECT_EQ(client.Code(), 0);
    const std::string serverErr = server.Err();
    const std::string clientErr = client.Err();
    EXPECT_EQ(Count(serverErr, "Connection lost"), cuts) << serverErr;
    EXPECT_EQ(Count(clientErr, "Your opponent is back"), cuts) << clientErr;
    for (const std::string* err : {&serverErr, &clientErr}) {
        EXPECT_EQ(err->find("Program Error"), std::string::npos) << *err;
        EXPECT_EQ(err->find("refused"), std::string::npos) << *err;
    }
    EXPECT_EQ(Count(server.Out(), " over: "), 1);
    const Comparison c = Compare(serverTrace, clientTrace);
    EXPECT_EQ(c.divergence, "");
    EXPECT_GT(c.compared, 100);
    EXPECT_GT(c.fair, 0) << "the two bots dealt fairly through the cuts";
}

// A raw client of a --serve bot: connects, and waits for the deal.
struct RawClient {
    QTcpSocket socket;
    bool Join(int port) {
        socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        for (int i = 0; i < 3000 && socket.bytesAvailable() == 0; ++i) socket.waitForReadyRead(10);
        return socket.bytesAvailable() > 0;
    }
    void Send(const std::string& bytes) {
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket.waitForBytesWritten(30'000);
    }
};

// A thousand refused moves after a first good one: the bot reports the first, counts the rest,
// and ends the connection at the twentieth; what it writes stays a few lines, not a line each.
TEST(BotSoak, AFloodOfRefusedMovesGetsOneReportAndEndsTheConnection) {
    QTemporaryDir dir;
    const std::string trace = dir.filePath("trace").toStdString();
    Bot server(Args(
        {"--serve", "--bind", "127.0.0.1", "--port", "0", "--think-ms", "0", "--trace", trace}));
    const int port = server.Port();
    ASSERT_GT(port, 0);
    RawClient client;
    ASSERT_TRUE(client.Join(port));
    std::string flood = "(M:N:)";
    for (int i = 0; i < 1000; ++i) flood += "(M:D:99)";
    client.Send(flood);
    EXPECT_EQ(server.Wait(), 1);
    const std::string err = server.Err();
    EXPECT_EQ(Count(err, "An error has occurred"), 1) << err;
    EXPECT_NE(err.find("keeps sending moves the rules refuse"), std::string::npos) << err;
    EXPECT_LT(err.size(), 2000u) << err;
    EXPECT_LT(LineCount(trace), 40);
}

// What a web browser sends to the port, then its close: the bot goes on listening and the
// next client gets its game.
TEST(BotSoak, AProbeThatSendsNoMoveLeavesTheBotListening) {
    Bot server(Args({"--serve", "--bind", "127.0.0.1", "--port", "0", "--games", "1", "--think-ms",
                     "0", "--seed", "5"}));
    const int port = server.Port();
    ASSERT_GT(port, 0);
    {
        RawClient probe;
        ASSERT_TRUE(probe.Join(port));
        probe.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        probe.socket.disconnectFromHost();
    }
    Bot client(Args({"--connect", "127.0.0.1", "--port", std::to_string(port), "--games", "1",
                     "--think-ms", "0"}));
    EXPECT_EQ(client.Wait(), 0);
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_EQ(Count(server.Out(), " over: "), 1);
    EXPECT_EQ(server.Err().find("An error has occurred"), std::string::npos);
}

TEST(BotSoak, NobodyToConnectToFailsWithTheMessage) {
    // No Bot has been made yet, and the Qt socket below is used before the first one is.
    EnsureApp();
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    // The port was free a moment ago and nobody listens on it after this. Its number had to be
    // read first, since a closed server no longer reports one.
    probe.close();
    Bot client(Args({"--connect", "127.0.0.1", "--port", std::to_string(port)}));
    EXPECT_EQ(client.Wait(), 2);
    EXPECT_NE(client.Err().find("Unable to Connect."), std::string::npos);
}

}  // namespace
}  // namespace parlino::bot

namespace parlino::bot {
namespace {

// A relay between a client bot and a server bot that can slip chat lines to the server bot
// between the client's bytes, as a chatty player at the window would send them.
class ChatRelay {
public:
    explicit ChatRelay(int serverPort) : serverPort_(serverPort) {
        EnsureApp();
        listener_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener_, &QTcpServer::newConnection, [this] { Accept(); });
        QObject::connect(&flood_, &QTimer::timeout, [this] {
            // A player chats once the game is on: after the server's first message.
            if (dealt_ && toServer_->state() == QAbstractSocket::ConnectedState) {
                toServer_->write("(C:are you still thinking?)");
                ++sent_;
            }
        });
    }
    // The sockets, the listener's children, go last: the handlers of their closing, which
    // use the members gone before them, are taken off first.
    ~ChatRelay() {
        flood_.stop();
        for (QTcpSocket* s : {fromClient_, toServer_}) {
            if (s) QObject::disconnect(s, nullptr, nullptr, nullptr);
        }
    }
    ChatRelay(const ChatRelay&) = delete;
    ChatRelay& operator=(const ChatRelay&) = delete;
    int Port() const { return listener_.serverPort(); }
    void Flood(int everyMs) { flood_.start(everyMs); }
    int Sent() const { return sent_; }

private:
    void Accept() {
        fromClient_ = listener_.nextPendingConnection();
        toServer_ = new QTcpSocket(&listener_);
        toServer_->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(serverPort_));
        QObject::connect(fromClient_, &QTcpSocket::readyRead,
                         [this] { Pass(fromClient_, toServer_); });
        QObject::connect(toServer_, &QTcpSocket::readyRead, [this] {
            dealt_ = true;
            Pass(toServer_, fromClient_);
        });
        QObject::connect(toServer_, &QTcpSocket::connected,
                         [this] { Pass(fromClient_, toServer_); });
        QObject::connect(fromClient_, &QTcpSocket::disconnected, [this] { toServer_->close(); });
        QObject::connect(toServer_, &QTcpSocket::disconnected, [this] { fromClient_->close(); });
    }
    // A chat line goes between whole frames only: the client's bytes are passed on frame by
    // frame (the bots send no chat, so a ")" ends a frame). The client's greeting is not
    // passed on, so the host, hearing none, plays the documented clear text: the frames stay
    // frames a third party can slip a line between. (Left to greet, the two would seal the
    // table, and a sealed record is no "(...)" frame: the relay would hold it for good.)
    void Pass(QTcpSocket* from, QTcpSocket* to) {
        if (!from || !to || to->state() != QAbstractSocket::ConnectedState) return;
        if (from != fromClient_) {
            to->write(from->readAll());
            return;
        }
        pending_ += from->readAll();
        for (qsizetype end = pending_.indexOf(')'); end >= 0; end = pending_.indexOf(')')) {
            const QByteArray frame = pending_.left(end + 1);
            pending_.remove(0, end + 1);
            if (!frame.startsWith("(P:")) to->write(frame);
        }
    }

    int serverPort_;
    QTcpServer listener_;
    QTcpSocket* fromClient_ = nullptr;
    QTcpSocket* toServer_ = nullptr;
    QTimer flood_;
    QByteArray pending_;  // the client's bytes of a frame not yet whole
    bool dealt_ = false;
    int sent_ = 0;
};

// The frames a bot sent, in order, from its trace.
std::vector<std::string> SentBodies(const std::string& trace, const std::string& sender) {
    SenderLines lines = ReadTrace(trace);
    std::vector<std::string> out;
    for (const TraceLine& line : lines[sender]) out.push_back(line.body);
    return out;
}

// A chat line every 10 ms while a strong bot plays: the same moves as without, and the game
// goes on (a search restarted by every line would never finish).
TEST(BotSoak, AChatFloodChangesNeitherTheStrongBotsMovesNorStopsIt) {
    // The first moves of a game are enough to compare, and keep the test short.
    constexpr std::size_t kMoves = 30;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> moves[2];
    for (int flood = 0; flood < 2; ++flood) {
        SCOPED_TRACE(flood ? "chat flood" : "quiet");
        const std::string trace = dir.path().toStdString() + "/server" + std::to_string(flood);
        Bot server(Args({"--serve", "--bind", "127.0.0.1", "--port", "0", "--games", "1",
                         "--think-ms", "30", "--seed", "41", "--level", "strong", "--samples", "24",
                         "--threads", "2", "--trace", trace}));
        const int port = server.Port();
        ASSERT_GT(port, 0);
        ChatRelay relay(port);
        if (flood) relay.Flood(10);
        Bot client(Args({"--connect", "127.0.0.1", "--port", std::to_string(relay.Port()),
                         "--games", "1", "--think-ms", "0", "--seed", "42"}));
        ASSERT_TRUE(client.Started());
        // A bot that the chat kept from moving never gets there: the safety stop ends it.
        EXPECT_TRUE(parlino::testing::WaitUntil(
            [&] { return server.Finished() || SentBodies(trace, "server").size() >= kMoves; },
            kSafetyStopMs));
        server.Kill();
        if (flood) {
            int chats = 0;
            for (const auto& [sender, lines] : ReadTrace(trace))
                for (const TraceLine& line : lines) chats += line.body.rfind("C:", 0) == 0;
            EXPECT_GT(relay.Sent(), 0);
            EXPECT_GT(chats, 0) << "the flood reached the bot's game during the game";
            std::printf("chat flood: %d lines sent, %d reached the game\n", relay.Sent(), chats);
        }
        client.Kill();
        moves[flood] = SentBodies(trace, "server");
        if (moves[flood].size() > kMoves) moves[flood].resize(kMoves);
    }
    EXPECT_EQ(moves[0].size(), kMoves);
    EXPECT_EQ(moves[0], moves[1]) << "the same moves with and without the chat";
}

}  // namespace
}  // namespace parlino::bot

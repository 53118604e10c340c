// SPDX-License-Identifier: GPL-3.0-or-later
// What a hostile peer costs the program, measured from outside its game: peak memory while the
// peer sends 200 MB without a closing parenthesis, and the longest stall of the window's event
// loop while it sends 6,000 meld messages or one 1 MB chat line. The peer is a child process
// with a plain blocking socket, so its own buffers never count.
//   hostile_peer_bench window             the window hosts on 127.0.0.1 (under X or Xvfb)
//   hostile_peer_bench bot PATH [MB]      parlino-bot at PATH hosts; only the memory figure
//   hostile_peer_bench handshake          the window hosts a private table for invited players
//                                         only; a peer runs key exchanges with wrong codes,
//                                         one connection after another, and the longest stall
//                                         of the window is measured
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "app/form1.h"
#include "private/greeting.h"
#include "private/handshake.h"
#include "socket/socket.h"
#include "socket/table_edge.h"

namespace {

// Peak and current resident memory of a process, in MB (VmHWM, VmRSS).
double StatusMb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
    }
    return -1;
}

int ConnectTo(int port) {
    for (int tries = 0; tries < 500; ++tries) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

bool SendAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Waits for the deal, so the host is in a round when the attack starts.
void AwaitDeal(int fd) {
    char buf[4096];
    std::string got;
    while (got.find(')') == std::string::npos) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        got.append(buf, static_cast<std::size_t>(n));
    }
}

// The attacks, in order, each after a line from the parent on `go`.
void Peer(int port, int go, int done, long megabytes, bool everything) {
    const int fd = ConnectTo(port);
    if (fd < 0) _exit(2);
    AwaitDeal(fd);
    char c;
    auto step = [&] {
        if (read(go, &c, 1) != 1) _exit(3);
    };
    auto finished = [&] {
        if (write(done, "x", 1) != 1) _exit(4);
    };
    step();
    // 200 MB with no ")".
    const std::string chunk(1 << 20, '7');
    SendAll(fd, "(M:D:");
    for (long i = 0; i < megabytes; ++i) SendAll(fd, chunk);
    SendAll(fd, ")");
    finished();
    if (everything) {
        step();
        std::string melds;
        for (int i = 0; i < 6000; ++i) melds += "(M:M:N:01,02,03,)";
        SendAll(fd, melds);
        finished();
        step();
        SendAll(fd, "(C:" + std::string(1 << 20, 'w') + ")");
        finished();
    }
    step();
    close(fd);
    _exit(0);
}

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

int Bot(const char* path, long megabytes) {
    const int port = FreePort();
    const pid_t bot = fork();
    if (bot == 0) {
        const std::string p = std::to_string(port);
        execl(path, path, "--serve", "--bind", "127.0.0.1", "--port", p.c_str(), nullptr);
        _exit(127);
    }
    int go[2], done[2];
    if (pipe(go) != 0 || pipe(done) != 0) return 1;
    const pid_t peer = fork();
    if (peer == 0) Peer(port, go[0], done[1], megabytes, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double idle = StatusMb(bot, "VmRSS:");
    char c;
    if (write(go[1], "x", 1) != 1 || read(done[0], &c, 1) != 1) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double peak = StatusMb(bot, "VmHWM:");
    std::printf("parlino-bot: idle %.1f MB, peak %.1f MB while a peer sent %ld MB without \")\"\n",
                idle, peak, megabytes);
    std::fflush(stdout);
    if (write(go[1], "x", 1) != 1) return 1;
    waitpid(peer, nullptr, 0);
    kill(bot, SIGTERM);
    waitpid(bot, nullptr, 0);
    return 0;
}

// The longest time between two turns of the event loop while `during` runs.
class StallMeter {
public:
    StallMeter() {
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (now - last_ > worst_) worst_ = now - last_;
            last_ = now;
        });
        tick_.setTimerType(Qt::PreciseTimer);
    }
    void Start() {
        worst_ = 0;
        clock_.start();
        last_ = 0;  // a stall before the first tick counts as well
        tick_.start(1);
    }
    double StopMs() {
        tick_.stop();
        return worst_ / 1e6;
    }

private:
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

// Reads up to the next ")"; false when the host closed first.
bool AwaitFrame(int fd) {
    char c;
    for (;;) {
        const ssize_t n = recv(fd, &c, 1, 0);
        if (n <= 0) return false;
        if (c == ')') return true;
    }
}

// One connection after another: greet, show a share made with a wrong code, take the host's
// answer and say it does not match. Writes how many exchanges reached the host's share.
void HandshakePeer(int port, int seconds, int done) {
    using namespace parlino;
    const std::string hello = "(" + greeting::HelloBody({1, {greeting::kPrivateTable}}) + ")";
    const secure::KeyExchange wrong(false, "WRONGC0D", secure::RandomSid(), "", "");
    const std::string share =
        "(" + secure::handshake::ClientShareBody(true, wrong.OwnShare()) + ")";
    int answered[2] = {0, 0};  // connections made, exchanges that reached the host's share
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        ++answered[0];
        const int fd = ConnectTo(port);
        if (fd < 0) _exit(2);
        if (SendAll(fd, hello) && AwaitFrame(fd) && SendAll(fd, share) && AwaitFrame(fd)) {
            ++answered[1];
            SendAll(fd, "(" + secure::handshake::kNoMatchBody + ")");
        }
        close(fd);
    }
    if (write(done, answered, sizeof answered) != sizeof answered) _exit(4);
    _exit(0);
}

int Handshake(int argc, char** argv) {
    int done[2];
    if (pipe(done) != 0) return 1;
    const int port = FreePort();
    constexpr int kSeconds = 5;
    const pid_t peer = fork();
    if (peer == 0) HandshakePeer(port, kSeconds, done[1]);

    QApplication app(argc, argv);
    parlino::tcpTalker talker;
    talker.SetListenAddress(QHostAddress::LocalHost);
    parlino::TableEdge edge;
    parlino::PrivateTable table(talker, edge);
    edge.SetTable(&table);
    long lines = 0;
    parlino::app::Form1Options options;
    options.maximiseOnActivate = false;
    options.end = [](int) {};
    options.settingsFile = QDir::temp().filePath("hostile_peer_bench.conf");
    options.msgBox = [](const std::string&, parlino::Buttons b, const std::string&, parlino::Icon) {
        return b == parlino::Buttons::YesNo ? parlino::kAnswerYes : parlino::kAnswerOk;
    };
    options.listeningPort = [&talker] { return talker.ListeningPort(); };
    options.privateTable = &table;
    options.tableEdge = &edge;
    parlino::app::Form1 form(table, std::move(options));
    table.SetEvents(&form.game());
    talker.SetEvents(&table);
    const auto log = edge.onLog;
    edge.onLog = [&](const std::string& line) {
        ++lines;
        log(line);
    };
    form.resize(1280, 800);
    form.show();
    form.game().SetPort(port);
    form.game().mnuServer_Click();
    table.SetPolicy({"K7QM-2XZD", true});

    StallMeter meter;
    meter.Start();
    QElapsedTimer all;
    all.start();
    int answered[2] = {-1, -1};
    while (all.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd p{done[0], POLLIN, 0};
        if (poll(&p, 1, 0) == 1) {
            if (read(done[0], answered, sizeof answered) != sizeof answered) return 1;
            break;
        }
    }
    const double ms = all.elapsed();
    std::printf(
        "window: %d connections with wrong codes in %.0f ms, %d reached the key exchange, "
        "%d counted as failed, %ld log lines; longest stall %.1f ms\n",
        answered[0], ms, answered[1], table.FailedAttempts(), lines, meter.StopMs());
    std::fflush(stdout);
    waitpid(peer, nullptr, 0);
    talker.SetEvents(nullptr);
    table.SetEvents(nullptr);
    return 0;
}

int Window(int argc, char** argv) {
    int go[2], done[2];
    if (pipe(go) != 0 || pipe(done) != 0) return 1;
    const int port = FreePort();
    // The peer is forked before Qt starts.
    const pid_t peer = fork();
    if (peer == 0) Peer(port, go[0], done[1], 200, true);

    QApplication app(argc, argv);
    parlino::tcpTalker talker;
    talker.SetListenAddress(QHostAddress::LocalHost);
    parlino::app::Form1Options options;
    options.maximiseOnActivate = false;
    options.end = [](int) {};
    options.settingsFile = QDir::temp().filePath("hostile_peer_bench.conf");
    long boxes = 0;
    // The player answers every report with Yes at once.
    options.msgBox = [&](const std::string&, parlino::Buttons b, const std::string&,
                         parlino::Icon) {
        ++boxes;
        return b == parlino::Buttons::YesNo ? parlino::kAnswerYes : parlino::kAnswerOk;
    };
    options.listeningPort = [&talker] { return talker.ListeningPort(); };
    parlino::app::Form1 form(talker, std::move(options));
    talker.SetEvents(&form.game());
    form.resize(1280, 800);
    form.show();
    form.game().SetPort(port);
    form.game().mnuServer_Click();

    auto pump = [&](auto until) {
        QElapsedTimer t;
        t.start();
        while (!until() && t.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    };
    auto pumpFor = [&](int ms) {
        QElapsedTimer t;
        t.start();
        pump([&] { return t.elapsed() >= ms; });
    };
    auto peerDone = [&] {
        pollfd p{done[0], POLLIN, 0};
        if (poll(&p, 1, 0) != 1) return false;
        char c;
        return read(done[0], &c, 1) == 1;
    };
    auto start = [&] { return write(go[1], "x", 1) == 1; };
    const pid_t self = getpid();

    pump([&] { return form.game().State().GamesPlayed == 1; });
    pumpFor(1000);
    const double idle = StatusMb(self, "VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here

    StallMeter meter;
    meter.Start();
    QElapsedTimer flood;
    flood.start();
    if (!start()) return 1;
    pump(peerDone);
    const double floodMs = flood.elapsed();
    pumpFor(500);
    const double floodStall = meter.StopMs();
    const double peak = StatusMb(self, "VmHWM:");
    std::printf(
        "window: idle %.1f MB, peak %.1f MB (%.2f x idle) while a peer sent 200 MB "
        "without \")\" (taken in %.0f ms); longest stall %.1f ms; %ld report(s)\n",
        idle, peak, peak / idle, floodMs, floodStall, boxes);
    std::fflush(stdout);

    const long before = boxes;
    meter.Start();
    QElapsedTimer all;
    all.start();
    if (!start()) return 1;
    pump([&] { return boxes - before >= 6000; });
    const double meldMs = all.elapsed();
    const double meldStall = meter.StopMs();
    std::printf(
        "window: 6000 meld messages of cards not held: %ld reports in %.0f ms, longest "
        "stall %.1f ms\n",
        boxes - before, meldMs, meldStall);
    std::fflush(stdout);

    meter.Start();
    all.restart();
    if (!start()) return 1;
    pump(peerDone);
    pumpFor(300);
    std::printf("window: one 1 MB chat line: longest stall %.1f ms\n", meter.StopMs());
    std::fflush(stdout);

    if (!start()) return 1;
    waitpid(peer, nullptr, 0);
    talker.SetEvents(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "bot") {
        return Bot(argv[2], argc >= 4 ? std::stol(argv[3]) : 200);
    }
    if (argc >= 2 && std::string(argv[1]) == "window") return Window(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "handshake") return Handshake(argc, argv);
    std::fprintf(stderr, "usage: %s window | bot PATH [MB]\n", argv[0]);
    return 64;
}

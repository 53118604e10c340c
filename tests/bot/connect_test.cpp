// SPDX-License-Identifier: GPL-3.0-or-later
// parlino-bot --connect to a server that cannot be reached: it says on standard error which
// address failed and why, and ends with the status of a failed connection.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A generous guard against a hang: the slowest case waits 15 s for an answer.
constexpr int kPollRounds = 6000;  // of 50 ms
constexpr int kExitNoGame = 2;

enum class Server { DropsTheConnection, RefusesIt };

struct Case {
    const char* name;
    Server server;
    const char* ending;  // what follows the address on the line that says why
};

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int PortOf(int fd) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

// Whether a connection to the port is made within a short while.
bool Connects(int port, std::vector<int>& held) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_in to = Loopback(port);
    connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    pollfd p{fd, POLLOUT, 0};
    int error = -1;
    socklen_t length = sizeof error;
    if (poll(&p, 1, 500) == 1) getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    held.push_back(fd);
    return error == 0;
}

// A server on loopback that never answers: it listens but never accepts, and once its queue
// of connections is full the kernel drops every further request without a word. One that
// refuses: a bound port that does not listen.
struct Unreachable {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::vector<int> held;  // the connections that fill the queue
    int port = 0;

    explicit Unreachable(Server kind) {
        const sockaddr_in any = Loopback(0);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) return;
        port = PortOf(fd);
        if (kind == Server::RefusesIt) return;
        listen(fd, 0);
        for (int n = 0; n < 16 && Connects(port, held); ++n) {
        }
    }
    ~Unreachable() {
        for (const int h : held) close(h);
        close(fd);
    }
};

// Runs the bot against the port; its exit status (-1 when it did not end) and standard error.
std::pair<int, std::string> RunBot(int port) {
    int err[2];
    if (pipe2(err, O_CLOEXEC | O_NONBLOCK) != 0) return {-1, "no pipe"};
    const std::string portText = std::to_string(port);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(PARLINO_BOT_PATH, "parlino-bot", "--connect", "127.0.0.1", "--port", portText.c_str(),
              "--games", "1", "--think-ms", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(err[1]);
    std::string text;
    int status = 0;
    pid_t ended = 0;
    for (int round = 0; round < kPollRounds && ended == 0; ++round) {
        char buffer[512];
        ssize_t n;
        while ((n = read(err[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(50ms);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    char buffer[512];
    ssize_t n;
    while ((n = read(err[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
    close(err[0]);
    return {ended != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

class ConnectTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConnectTest, SaysTheAddressAndWhyAndEndsAsAFailedConnection) {
    const Case& c = GetParam();
    const Unreachable server(c.server);
    ASSERT_GT(server.port, 0);
    if (c.server == Server::DropsTheConnection) {
        std::vector<int> probe;
        ASSERT_FALSE(Connects(server.port, probe)) << "the server's queue does not fill";
        for (const int fd : probe) close(fd);
    }
    const auto [status, err] = RunBot(server.port);
    EXPECT_EQ(status, kExitNoGame) << err;
    const std::string line =
        "parlino-bot: Could not connect to 127.0.0.1:" + std::to_string(server.port) + c.ending;
    std::istringstream lines(err);
    bool found = false;
    for (std::string l; std::getline(lines, l);) found = found || l == line;
    EXPECT_TRUE(found) << "no line \"" << line << "\" in:\n" << err;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ConnectTest,
    ::testing::Values(Case{"NeverAnswers", Server::DropsTheConnection, ": no answer."},
                      Case{"Refuses", Server::RefusesIt, "."}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

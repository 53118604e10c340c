// SPDX-License-Identifier: GPL-3.0-or-later
// A parlino-bot host ends on SIGTERM or SIGINT with 128 + the signal, without spinning: one
// nobody joined, one a port scan and a half-open connection reached, and one whose event loop
// cannot turn because its standard output is full and nobody reads it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

enum class Before { Nothing, ScanAndHalfOpen, StdoutFull };

struct Case {
    const char* name;
    int signal;
    Before before;
};

// Generous guards against a hang, far above what each step takes on a loaded machine.
constexpr int kPollRounds = 1200;  // of 50 ms
constexpr double kMostCpuSeconds = 20.0;

bool CatchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (signal - 1)) & 1;
        }
    }
    return false;
}

// The port from the host's first line, read from the pipe behind its standard output.
int ListeningPort(int out) {
    std::string text;
    const std::string mark = "listening on port ";
    for (int round = 0; round < kPollRounds; ++round) {
        char buffer[256];
        const ssize_t n = read(out, buffer, sizeof buffer);
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
        const auto at = text.find(mark);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            return std::stoi(text.substr(at + mark.size()));
        if (n <= 0) std::this_thread::sleep_for(50ms);
    }
    return 0;
}

int ConnectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class SignalTest : public ::testing::TestWithParam<Case> {};

TEST_P(SignalTest, HostEndsWithTheSignalsStatus) {
    const Case& c = GetParam();
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC | O_NONBLOCK), 0);
    if (c.before == Before::StdoutFull) {
        // Filled to the brim: the host's first line blocks it in the middle of starting.
        const std::string chunk(4096, 'x');
        while (write(out[1], chunk.data(), chunk.size()) > 0) {
        }
        ASSERT_EQ(errno, EAGAIN);
        ASSERT_EQ(fcntl(out[1], F_SETFL, 0), 0);  // the host writes as a program usually does
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execl(PARLINO_BOT_PATH, "parlino-bot", "--serve", "--port", "0", "--bind", "127.0.0.1",
              "--no-port-mapping", "--think-ms", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    bool catches = false;
    for (int round = 0; round < kPollRounds && !catches; ++round) {
        catches = CatchesSignal(pid, c.signal);
        if (!catches) std::this_thread::sleep_for(50ms);
    }
    int halfOpen = -1;
    if (catches && c.before == Before::ScanAndHalfOpen) {
        const int port = ListeningPort(out[0]);
        EXPECT_GT(port, 0);
        const int scan = ConnectTo(port);
        if (scan >= 0) close(scan);
        halfOpen = ConnectTo(port);
        if (halfOpen >= 0) {
            const char partial[] = "(PARL";  // a greeting that never finishes
            [[maybe_unused]] const ssize_t sent = write(halfOpen, partial, sizeof partial - 1);
        }
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(catches) << "the host never set up its signal handling";
    kill(pid, c.signal);

    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    for (int round = 0; round < kPollRounds && ended == 0; ++round) {
        ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == 0) std::this_thread::sleep_for(50ms);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
    }
    if (halfOpen >= 0) close(halfOpen);
    close(out[0]);
    ASSERT_NE(ended, 0) << "the host did not end on the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    EXPECT_LT(cpu, kMostCpuSeconds) << "the host spun";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, SignalTest,
    ::testing::Values(Case{"NobodyJoinedTerm", SIGTERM, Before::Nothing},
                      Case{"NobodyJoinedInt", SIGINT, Before::Nothing},
                      Case{"ScanAndHalfOpen", SIGTERM, Before::ScanAndHalfOpen},
                      Case{"StdoutFull", SIGTERM, Before::StdoutFull}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// A stack draw's round trip between two processes, for a network the benchmark's loopback
// pair cannot reach (bench/stack_draw_netns.sh runs it across the namespace router):
//   stack_draw_probe answer PORT             answers the draws of one connection
//   stack_draw_probe ask ADDRESS PORT COUNT  draws COUNT times each way, fair and plain in
//                                            turn, and prints the medians
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "stack_draw.h"

namespace {

using Clock = std::chrono::steady_clock;

int Answer(int port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    // Lets a new run bind the same port while a connection from the last one still lingers in
    // TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, 1) != 0) {
        std::perror("stack_draw_probe: listen");
        return 1;
    }
    std::printf("listening on port %d\n", port);
    // Into a pipe or file stdout is block-buffered, so without the flush a script waiting for this
    // line would not see it while the draws run.
    std::fflush(stdout);
    // Dealt while the port already listens: a drawer connecting meanwhile waits in the backlog,
    // and the delay lands in its first, untimed draws.
    parlino::bench::DrawDeal deal;
    const int fd = accept(listener, nullptr, nullptr);
    close(listener);
    if (fd < 0) return 1;
    parlino::bench::NoDelay(fd);
    deal.Answer(fd);
    close(fd);
    return 0;
}

// Sorts its own copy; an even count gives the upper of the two middle values, so 1, 2, 3, 4 yields
// 3, and an empty list 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int Ask(const char* address, int port, int count) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, address, &addr.sin_addr) != 1 ||
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::perror("stack_draw_probe: connect");
        return 1;
    }
    parlino::bench::NoDelay(fd);
    // Draw uses only the inverse of the fixed client secret from this deal; the cards it opens
    // come from the answering process's host party.
    const parlino::bench::DrawDeal deal;
    std::vector<double> us[2];
    constexpr int kWarmUp = 50;
    // With COUNT 200 this makes 500 draws: the first 100 warm up the connection, the other 400
    // leave 200 times of each kind.
    for (int i = 0; i < 2 * (count + kWarmUp); ++i) {
        // Taking turns spreads any drift in the network's speed over both kinds alike.
        const bool fair = i % 2 == 1;
        const auto t0 = Clock::now();
        if (!deal.Draw(fd, fair)) {
            std::fprintf(stderr, "stack_draw_probe: draw %d opened no card\n", i);
            return 1;
        }
        const double took = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        // The bool is the index: plain times go to us[0], fair ones to us[1].
        if (i >= 2 * kWarmUp) us[fair].push_back(took);
    }
    // A complete frame that matches neither ask, which makes the other side's Answer loop return.
    parlino::bench::Write(fd, "(stop)");
    close(fd);
    const double plain = Median(us[0]);
    const double fair = Median(us[1]);
    std::printf(
        "%d draws each: fair %.0f us, plain %.0f us (medians); the unmasking adds %.0f us\n", count,
        fair, plain, fair - plain);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "answer" && argc == 3) return Answer(std::atoi(argv[2]));
    if (mode == "ask" && argc == 5) return Ask(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr,
                 "usage: stack_draw_probe answer PORT | stack_draw_probe ask ADDRESS PORT COUNT\n");
    return 2;
}

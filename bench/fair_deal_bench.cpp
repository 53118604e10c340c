// SPDX-License-Identifier: GPL-3.0-or-later
// The fair deal's costs at the table: the deal between two games, each side's CPU and the
// bytes each way; and what a stack draw adds, one round trip over loopback TCP with the
// unmasking on each end, beside the same round trip carrying a plain reply.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "fairdeal/fair_pair.h"
#include "stack_draw.h"

namespace {

using namespace parlino;
using Clock = std::chrono::steady_clock;

// Two games deal one round; the time each spends on its own part and the bytes it sends.
void BM_FairDealBetweenTwoGames(benchmark::State& state) {
    double serverMs = 0;
    double clientMs = 0;
    std::size_t toClient = 0;
    std::size_t toServer = 0;
    for (auto _ : state) {
        testing::FairPair pair;
        const auto t0 = Clock::now();
        pair.Connect();
        serverMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        for (int guard = 0; guard < 1000; ++guard) {
            const bool fromServer = !pair.server.link.outbox.empty();
            testing::FairSeat& from = fromServer ? pair.server : pair.client;
            if (from.link.outbox.empty()) break;
            const std::string frame = from.link.outbox.front();
            from.link.outbox.pop_front();
            (fromServer ? toClient : toServer) += frame.size();
            const auto t = Clock::now();
            (fromServer ? pair.client : pair.server)
                .game.tcpTalker_DataArrival(fromServer ? 0 : 1, frame);
            (fromServer ? clientMs : serverMs) +=
                std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        }
        if (!pair.client.game.Fair() || !pair.client.game.Fair()->dealt)
            state.SkipWithError("no deal");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["server_ms"] = serverMs / n;
    state.counters["client_ms"] = clientMs / n;
    state.counters["bytes_to_client"] = static_cast<double>(toClient) / n;
    state.counters["bytes_to_server"] = static_cast<double>(toServer) / n;
}
BENCHMARK(BM_FairDealBetweenTwoGames)->Unit(benchmark::kMillisecond);

// A connected pair of loopback TCP sockets.
struct Loopback {
    int a = -1;
    int b = -1;
    Loopback() {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        a = socket(AF_INET, SOCK_STREAM, 0);
        connect(a, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        b = accept(listener, nullptr, nullptr);
        close(listener);
        bench::NoDelay(a);
        bench::NoDelay(b);
    }
    ~Loopback() {
        close(a);
        close(b);
    }
};

// range(0) = 1: the fair draw; 0: the plain one (bench/stack_draw.h). Across the namespace
// router: bench/stack_draw_netns.sh.
void BM_StackDrawRoundTrip(benchmark::State& state) {
    const bool fair = state.range(0) != 0;
    bench::DrawDeal deal;
    Loopback link;
    std::thread responder([&] { deal.Answer(link.b); });
    int found = 0;
    for (auto _ : state) found += deal.Draw(link.a, fair) ? 1 : 0;
    bench::Write(link.a, "(stop)");
    responder.join();
    if (found != static_cast<int>(state.iterations())) state.SkipWithError("no card");
}
BENCHMARK(BM_StackDrawRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

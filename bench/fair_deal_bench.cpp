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
#include <numeric>
#include <string>
#include <thread>

#include "fairdeal/bodies.h"
#include "fairdeal/fair_pair.h"
#include "fairdeal/party.h"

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
        const int one = 1;
        setsockopt(a, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        setsockopt(b, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Loopback() {
        close(a);
        close(b);
    }
};

// Reads up to and with the frame's ")".
std::string ReadFrame(int fd) {
    std::string frame;
    char c = 0;
    while (read(fd, &c, 1) == 1) {
        frame += c;
        if (c == ')') break;
    }
    return frame;
}

void Write(int fd, const std::string& s) {
    if (write(fd, s.data(), s.size()) != static_cast<ssize_t>(s.size())) std::abort();
}

// The drawer asks with the draw body; the other side takes its mask off the position and
// answers; the drawer takes its own off and looks the card up. range(0) = 0: the same round
// trip with a reply of the same length and no arithmetic on either end.
void BM_StackDrawRoundTrip(benchmark::State& state) {
    using namespace parlino::fairdeal;
    const bool fair = state.range(0) != 0;
    Party host(fairdeal::Side::kHost);
    const Scalar secret = RandomScalar();
    Order order;
    std::iota(order.begin(), order.end(), 0);
    Party client(fairdeal::Side::kClient, secret, order);
    for (const std::string& body : host.Start())
        for (const std::string& reply : client.Receive(body).bodies) host.Receive(reply);
    const Scalar inverse = Invert(secret);
    const std::string plain = "(" + host.Open(0) + ")";
    Loopback link;
    std::thread responder([&] {
        for (int position = 0;; position = (position + 1) % kDeckSize) {
            const std::string ask = ReadFrame(link.b);
            if (ask != "(M:N:)") return;
            Write(link.b, fair ? "(" + host.Open(position) + ")" : plain);
        }
    });
    int found = 0;
    for (auto _ : state) {
        Write(link.a, "(M:N:)");
        const std::string answer = ReadFrame(link.a);
        if (fair) {
            const Parsed parsed = Parse(answer.substr(1, answer.size() - 2));
            const auto* open = std::get_if<OpenBody>(&parsed);
            const auto point = open ? Mask(inverse, open->unmasked) : std::nullopt;
            if (point && CardOf(*point)) ++found;
        }
    }
    Write(link.a, "(stop)");
    responder.join();
    if (fair && found != static_cast<int>(state.iterations())) state.SkipWithError("no card");
}
BENCHMARK(BM_StackDrawRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

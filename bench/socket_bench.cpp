// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted play between two cores over loopback TCP through tcpTalker: whoever is on turn
// draws from the stack and discards the highest card, until the round ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "socket/loopback_match.h"

namespace {

using parlino::testing::LoopbackMatch;

long Messages(const LoopbackMatch& m) {
    return static_cast<long>(std::count(m.server.sent.begin(), m.server.sent.end(), ')') +
                             std::count(m.client.sent.begin(), m.client.sent.end(), ')'));
}

// A whole session: listen, connect, deal, one round, and the next deal.
void BM_ConnectAndPlayOneRound(benchmark::State& state) {
    long messages = 0;
    for (auto _ : state) {
        LoopbackMatch m;
        if (!m.Start() || !m.PlayRound([](int) { return true; })) {
            state.SkipWithError("the round did not come to an end");
            break;
        }
        messages += Messages(m);
    }
    state.counters["rounds/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConnectAndPlayOneRound)->Unit(benchmark::kMillisecond)->UseRealTime();

// Rounds one after another on a connection already made. The totals only fall in this play
// (nothing is ever melded), so a fresh pair takes over before they could leave 16 bits.
void BM_RoundOnOpenConnection(benchmark::State& state) {
    constexpr int kRoundsPerMatch = 50;
    std::unique_ptr<LoopbackMatch> m;
    int rounds = 0;
    long messages = 0;
    for (auto _ : state) {
        if (!m || rounds == kRoundsPerMatch) {
            state.PauseTiming();
            if (m) messages += Messages(*m);
            m.reset();
            m = std::make_unique<LoopbackMatch>();
            rounds = 0;
            const bool started = m->Start();
            messages -= Messages(*m);  // the first deal belongs to the set-up
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("no connection");
                break;
            }
        }
        if (!m->PlayRound([](int) { return true; })) {
            state.SkipWithError("the round did not come to an end");
            break;
        }
        ++rounds;
    }
    if (m) messages += Messages(*m);
    state.counters["rounds/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoundOnOpenConnection)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// Applying one message of each kind to a core in the middle of a round.
#include <benchmark/benchmark.h>

#include "support/position.h"

namespace parlino::testing {
namespace {

// A server side mid-round; every iteration restores it, so each message finds the same state.
class Receiver {
public:
    Receiver() {
        pair.Connect();
        pair.Pump();
        Apply(pair, {.server = {"2S", "9D"},
                     .client = {"AD", "2D", "3D", "5S", "6S", "7S", "8C", "KH"},
                     .stack = {"9S", "TS", "JS", "QS", "KS", "AC", "2C", "3C"},
                     .upPile = {"4H", "5H", "6H", "7H"},
                     .melds = {{"TH", "JH", "QH"}},
                     .serverToMove = false,
                     .drawn = true});
        state = pair.server.game.State();
        melds = pair.server.game.Melds();
        // What the fake screen keeps for tests is not the core's work.
        pair.server.screen.keepOutcomes = false;
    }
    void Restore() {
        pair.server.game.MutableState() = state;
        pair.server.game.MutableMelds() = melds;
        pair.server.screen.calls.clear();
    }
    EnginePair pair;
    TableState state;
    MeldTable melds;
};

void BM_DataProcess(benchmark::State& bench, const std::string& body) {
    Receiver r;
    r.pair.server.game.SetPauseMilliseconds(0);
    for (auto _ : bench) {
        r.Restore();
        r.pair.server.game.Data_Process(body);
    }
}

BENCHMARK_CAPTURE(BM_DataProcess, draw, std::string("M:N:05"));
BENCHMARK_CAPTURE(BM_DataProcess, take, std::string("M:U:01"));
BENCHMARK_CAPTURE(BM_DataProcess, discard, std::string("M:D:52"));
BENCHMARK_CAPTURE(BM_DataProcess, new_meld, std::string("M:M:N:14,15,16,"));
BENCHMARK_CAPTURE(BM_DataProcess, lay_off, std::string("M:M:00:50,51,52,"));
BENCHMARK_CAPTURE(BM_DataProcess, chat, std::string("C:hello {LPAREN}there{RPAREN}"));
BENCHMARK_CAPTURE(BM_DataProcess, deal,
                  std::string("s:01,02,03,04,05,06,07,08,09,10,11,12,13,14,15,16,17,18,19,20,21,22,"
                              "23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,"
                              "45,46,47,48,49,50,51,52,"));

// Restoring the state alone, to subtract from the figures above.
void BM_RestoreOnly(benchmark::State& bench) {
    Receiver r;
    for (auto _ : bench) r.Restore();
}
BENCHMARK(BM_RestoreOnly);

}  // namespace
}  // namespace parlino::testing

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// How long the core's hot procedures take: the meldable-card check on a crowded table, the
// hand sort and the shuffle with its deal.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/game.h"
#include "game/melds.h"
#include "game/silent_screen.h"
#include "support/fake_link.h"
#include "support/table_builder.h"

namespace {

using namespace parlino;

// Thirteen meld columns, nine cards on the up pile and one in the hand. The Ten of Hearts at
// the bottom of the up pile brings every other up-pile card along and fits nothing, so every
// pass of the check runs.
struct CrowdedTable {
    TableState st;
    MeldTable table;
    Integer card = testing::Code("TH");

    CrowdedTable() {
        for (const char* column :
             {"AS 2S 3S", "4S 5S 6S", "8S 9S TS", "AD 2D 3D", "4D 5D 6D", "8D 9D TD", "AC 2C 3C",
              "4C 5C 6C", "8C 9C TC", "AH 2H 3H", "4H 5H 6H", "7S 7D 7C", "JS JD JC"}) {
            testing::AddColumn(table, column);
        }
        testing::Put(st.UpPile, st.UpPileCount, "TH QS KD 7H QC KS QD KC KH");
        testing::Put(st.LocalHand, st.LocalCount, "9H");
        testing::Put(st.Stack, st.StackCount, "8H JH QH");
    }
};

void BM_CheckMeld_CrowdedTable(benchmark::State& state) {
    const CrowdedTable t;
    if (CheckMeld(t.st, t.table, t.card)) state.SkipWithError("the card fits: passes were skipped");
    for (auto _ : state) benchmark::DoNotOptimize(CheckMeld(t.st, t.table, t.card));
}
BENCHMARK(BM_CheckMeld_CrowdedTable);

// The stricter search a take from below the top runs on the same position.
void BM_CanLayDownAfterTake_CrowdedTable(benchmark::State& state) {
    const CrowdedTable t;
    for (auto _ : state) benchmark::DoNotOptimize(CanLayDownAfterTake(t.st, t.table, t.card));
}
BENCHMARK(BM_CanLayDownAfterTake_CrowdedTable);

// Sorting a hand of the given size, dealt in reverse code order; the hand is laid out again
// before every sort (52 two-byte stores).
void BM_SortHand(benchmark::State& state) {
    SilentScreen screen;
    testing::FakeLink link;
    Game game(screen, link);
    const int n = static_cast<int>(state.range(0));
    TableState& st = game.MutableState();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) st.LocalHand[i] = static_cast<Integer>(52 - i);
        st.LocalCount = static_cast<Integer>(n);
        game.SortHand();
        benchmark::DoNotOptimize(st.LocalHand[0]);
    }
}
BENCHMARK(BM_SortHand)->Arg(7)->Arg(20)->Arg(52);

// The server's shuffle, the "s:" message to a connected client and the deal. Argument 0
// re-seeds from the clock and the operating system's entropy as the game does; 1 uses a
// fixed seed, to show what the seeding costs.
void BM_ShuffleStack(benchmark::State& state) {
    SilentScreen screen;
    testing::FakeLink link;
    link.states[1] = kStateConnected;
    Game game(screen, link);
    game.MutableState().Role = kServer;
    if (state.range(0) == 1) game.SetRandomSource(std::make_unique<ClockRandom>(1234));
    for (auto _ : state) {
        game.ShuffleStack();
        link.sent.clear();
        link.calls.clear();
    }
}
BENCHMARK(BM_ShuffleStack)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

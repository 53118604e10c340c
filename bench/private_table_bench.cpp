// SPDX-License-Identifier: GPL-3.0-or-later
// The private table's costs: the key exchange on each side (the CPU a handshake takes), a
// whole handshake between two tables in memory, and sealing and opening one message.
#include <benchmark/benchmark.h>

#include "private/handshake.h"
#include "private/invitation.h"
#include "private/record.h"
#include "support/table_pair.h"

namespace {

using namespace parlino;
using namespace parlino::secure;

const std::string kHello = "P:HELLO Parlino 1 cpace";
const std::string kWelcome = "P:WELCOME Parlino 1 cpace code 00112233445566778899aabbccddeeff";

// One side's whole share of the exchange: its generator and share, then the session keys
// from the other's share.
void BM_KeyExchangeOneSide(benchmark::State& state) {
    const Bytes sid = RandomSid();
    const KeyExchange other(true, "K7QM2XZD", sid, kHello, kWelcome);
    for (auto _ : state) {
        const KeyExchange mine(false, "K7QM2XZD", sid, kHello, kWelcome);
        benchmark::DoNotOptimize(mine.Finish(other.OwnShare()));
    }
}
BENCHMARK(BM_KeyExchangeOneSide);

// Greeting, exchange and confirmation between two tables, both sides' work together, with the
// games on top dealing the first round.
void BM_HandshakeBothSides(benchmark::State& state) {
    for (auto _ : state) {
        parlino::testing::TablePair pair;
        pair.Connect("K7QM-2XZD");
        pair.Pump();
        benchmark::DoNotOptimize(pair.clientTable.Mark());
    }
}
BENCHMARK(BM_HandshakeBothSides);

void BM_SealAndOpen(benchmark::State& state) {
    const std::string message =
        state.range(0) == 0 ? "(M:D:07)" : "(s:" + std::string(156, '1') + ")";
    const Bytes key(kKeySize, 3);
    RecordSealer sealer(key);
    RecordReader reader(key);
    std::size_t added = 0;
    for (auto _ : state) {
        const std::string wire = sealer.Seal(message);
        added = wire.size() - message.size();
        reader.Feed(wire, [](const std::string& p) { benchmark::DoNotOptimize(p.data()); });
    }
    state.counters["bytes_added"] = static_cast<double>(added);
}
BENCHMARK(BM_SealAndOpen)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// The computer opponent's speed: whole games between two bots with no think time, in memory
// and over loopback TCP, and the time one move choice takes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <sstream>
#include <vector>

#include "bot/bot_runner.h"
#include "bot/local_match.h"
#include "game/cards.h"

namespace parlino::bot {
namespace {

// Times whole bot games and single move choices. The game benchmarks build a new match or pair of
// runners in each iteration with the next seed, counting from 1, so setting up and connecting are
// measured along with the play. The choice benchmarks first play seeded default-level games
// outside the timed loop, copy out positions where a side has a move to make, and then cycle
// through the copies. A game that fails marks its benchmark as an error.
void InMemoryGames(benchmark::State& state, Level server, Level client) {
    std::uint64_t seed = 1;
    long messages = 0;
    for (auto _ : state) {
        LocalMatch match(server, client, seed++);
        // Off so that the play alone is timed; BM_InMemoryGameMirrorChecked leaves the comparison
        // on, and the gap between the two figures is its cost.
        match.CheckMirror(false);
        match.Connect();
        const MatchResult r = match.Play(1);
        if (!r.fault.empty()) state.SkipWithError(r.fault.c_str());
        messages += r.messages;
    }
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["messages/game"] =
        static_cast<double>(messages) / static_cast<double>(state.iterations());
}

void BM_InMemoryGame_DefaultVsDefault(benchmark::State& state) {
    InMemoryGames(state, Level::Default, Level::Default);
}
void BM_InMemoryGame_DefaultVsRandom(benchmark::State& state) {
    InMemoryGames(state, Level::Default, Level::Random);
}
void BM_InMemoryGame_RandomVsRandom(benchmark::State& state) {
    InMemoryGames(state, Level::Random, Level::Random);
}
BENCHMARK(BM_InMemoryGame_DefaultVsDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InMemoryGame_DefaultVsRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InMemoryGame_RandomVsRandom)->Unit(benchmark::kMillisecond);

// The same with the mirror of the two copies compared after every message, as the tests do.
void BM_InMemoryGameMirrorChecked(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) {
        LocalMatch match(Level::Default, Level::Default, seed++);
        match.Connect();
        const MatchResult r = match.Play(1);
        if (!r.fault.empty()) state.SkipWithError(r.fault.c_str());
    }
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InMemoryGameMirrorChecked)->Unit(benchmark::kMillisecond);

// Qt allows one application object per process and the benchmark may be entered several times, so
// it is made on first use and kept. argc and argv are static because QCoreApplication refers to
// them as long as it lives.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "bot_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Two bots in this process, one game per iteration over 127.0.0.1 (the connection included),
// each running the same code as parlino-bot: the socket, the trace-free event handling and
// the move timers at 0 ms.
void BM_LoopbackGame(benchmark::State& state) {
    App();
    std::uint64_t seed = 1;
    for (auto _ : state) {
        std::ostringstream out, err;
        Options serve;
        serve.serve = true;
        serve.bind = "127.0.0.1";
        // Port 0 lets the system pick a free port. The client asks ListeningPort for the real
        // number, so the server must be started before the client's options are filled in.
        serve.port = 0;
        serve.games = 1;
        serve.thinkMs = 0;
        serve.seed = seed++;
        Runner server(serve, out, err);
        server.Start();
        Options join = serve;
        join.serve = false;
        join.host = "127.0.0.1";
        join.port = server.ListeningPort();
        Runner client(join, out, err);
        QEventLoop loop;
        int done = 0;
        auto finished = [&](int) {
            if (++done == 2) loop.quit();
        };
        QObject::connect(&server, &Runner::finished, &loop, finished);
        QObject::connect(&client, &Runner::finished, &loop, finished);
        // A stop for a broken build only.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        client.Start();
        // If both ends finished inside client.Start(), quit() came before exec() and would not
        // stop it; the loop would then sit until the 60-second timer.
        if (done < 2) loop.exec();
        // The timer ends the loop as well, so the outcome is judged by the exit codes and the
        // server's game count, not by the loop having returned.
        if (server.ExitCode() != 0 || client.ExitCode() != 0 || server.GamesDone() != 1) {
            state.SkipWithError(("the game did not end cleanly: " + err.str()).c_str());
            break;
        }
    }
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time, because a game over sockets includes waiting in the event loop, which CPU time would
// leave out.
BENCHMARK(BM_LoopbackGame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Positions as they come up in play, for timing one choice.
struct Sample {
    TableState st;
    MeldTable table;
};

std::vector<Sample> Samples(bool toDraw) {
    std::vector<Sample> samples;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        LocalMatch match(Level::Default, Level::Default, seed);
        match.Connect();
        for (int n = 0; n < 4000 && match.Step(); ++n) {
            for (Game* g : {&match.Server(), &match.Client()}) {
                const View v = View::Of(*g);
                // Both sides are looked at after every step. Sample holds its fields by value, so
                // a position stays as it was while the match plays on.
                if (toDraw ? v.ToDraw() : v.ToPlay()) samples.push_back({g->State(), g->Melds()});
            }
        }
    }
    return samples;
}

void ChooseEach(benchmark::State& state, bool toDraw, Level level) {
    const std::vector<Sample> samples = Samples(toDraw);
    Player random(Level::Random, 1);
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps, so a run longer than the list starts again at the first position; the
        // list must not be empty.
        const Sample& s = samples[i++ % samples.size()];
        const View v{s.st, s.table, false};
        if (level == Level::Random) {
            // For the random level this times the listing of the legal moves, without the pick
            // among them.
            benchmark::DoNotOptimize(toDraw ? LegalDraws(v) : LegalPlays(v));
        } else {
            benchmark::DoNotOptimize(toDraw ? ChooseDraw(v) : ChoosePlay(v));
        }
    }
    state.counters["positions"] = static_cast<double>(samples.size());
}

void BM_ChooseDraw(benchmark::State& state) {
    ChooseEach(state, true, Level::Default);
}
void BM_ChoosePlay(benchmark::State& state) {
    ChooseEach(state, false, Level::Default);
}
void BM_RandomLevelPlays(benchmark::State& state) {
    ChooseEach(state, false, Level::Random);
}
// The largest hands a peer can bring about: most of the deck in one hand (taken up from a
// long up pile), beside a full up pile and a table of columns, to draw and to play.
Sample HugeHand(int handCards, bool drawn) {
    Sample s;
    TableState& st = s.st;
    st.Role = kServer;
    st.GamesPlayed = 1;
    st.MyTurn = kTrue;
    st.HasDrawn = drawn ? 1 : 0;
    int next = 1;
    auto take = [&](CardArray& a, Integer& n, int count) {
        for (int i = 0; i < count && next <= kNumCards; ++i) a[n++] = static_cast<Integer>(next++);
    };
    take(st.LocalHand, st.LocalCount, handCards);
    take(st.UpPile, st.UpPileCount, (kNumCards - handCards) / 2);
    take(st.Stack, st.StackCount, kNumCards);
    st.RemoteCount = 7;
    return s;
}

void BM_DefaultLevelOnAHugeHand(benchmark::State& state) {
    const bool drawn = state.range(1) != 0;
    const Sample s = HugeHand(static_cast<int>(state.range(0)), drawn);
    const View v{s.st, s.table, false};
    for (auto _ : state) benchmark::DoNotOptimize(drawn ? ChoosePlay(v) : ChooseDraw(v));
}
BENCHMARK(BM_DefaultLevelOnAHugeHand)
    ->ArgsProduct({{13, 26, 40}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ChooseDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChoosePlay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RandomLevelPlays)->Unit(benchmark::kMicrosecond);

// The strong level's search with a fixed budget of 16 worlds on one thread, over draws and
// plays as they come up; positions with a single legal move are left out (they need none).
void BM_StrongSearch16Worlds(benchmark::State& state) {
    std::vector<PlayerView> views;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        LocalMatch match(Level::Default, Level::Default, seed);
        match.Connect();
        for (int n = 0; n < 4000 && match.Step(); ++n) {
            // Every 17th step, from step 0 to 3995, is looked at: 236 steps per seed at most,
            // which keeps neighbouring positions from filling the list.
            if (n % 17 != 0) continue;
            for (Game* g : {&match.Server(), &match.Client()}) {
                const PlayerView v = PlayerView::Of(*g);
                const View visible = v.Visible();
                // A side that is neither to draw nor to play counts as having 0 moves and is
                // dropped by the test below.
                const std::size_t moves = v.ToDraw()   ? LegalDraws(visible).size()
                                          : v.ToPlay() ? LegalPlays(visible).size()
                                                       : 0;
                if (moves > 1) views.push_back(v);
            }
        }
    }
    SearchBudget budget;
    // Equal limits fix the number of worlds, so the searches are comparable in work.
    budget.minWorlds = budget.maxWorlds = 16;
    std::size_t i = 0;
    long worlds = 0, playouts = 0;
    for (auto _ : state) {
        SearchStats stats;
        // The third argument is the unwrapped i, so a repeated position gets a new value: with 300
        // positions, i = 300 searches view 0 again, but with 300 instead of 0.
        benchmark::DoNotOptimize(SearchMove(views[i % views.size()], budget, i, &stats));
        ++i;
        worlds += stats.worlds;
        playouts += stats.playouts;
    }
    state.counters["positions"] = static_cast<double>(views.size());
    state.counters["worlds/s"] =
        benchmark::Counter(static_cast<double>(worlds), benchmark::Counter::kIsRate);
    state.counters["playouts/s"] =
        benchmark::Counter(static_cast<double>(playouts), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StrongSearch16Worlds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace parlino::bot

BENCHMARK_MAIN();

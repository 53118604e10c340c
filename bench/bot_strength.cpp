// SPDX-License-Identifier: GPL-3.0-or-later
// The levels against each other over many seeded games, and the strong level's decision time.
//
//   bot_strength match FIRST_LEVEL OTHER_LEVEL GAMES WORLDS [JOBS [THINK_MS THREADS [SEED]]]
//       GAMES seeded games (seeds SEED, SEED + 1, ...: each its own decks), half with the
//       first level as the server and half as the client, a strong side searching WORLDS
//       worlds per decision on one thread, or with WORLDS 0 for THINK_MS a decision on
//       THREADS threads; JOBS games at a time. Prints the first level's wins with a 95 %
//       Wilson interval, and its missed go-outs: turns that ended with cards in the hand
//       although all but one of them made melds of their own. PARLINO_EACH_GAME set: a line
//       per game as well. PARLINO_OTHER_THINK_MS: the other level's think time, when it
//       is to differ; PARLINO_UNIFORM_DEALS first, other or both: that side's worlds dealt
//       uniformly, without reading the opponent's turns; PARLINO_SEE_ALL set: the first
//       side's worlds are all the true deal (it sees the opponent's hand and the stack;
//       PARLINO_SEE_ALL=hand: the opponent's hand only, the stack dealt at random).
//   bot_strength timing POSITIONS THINK_MS [THREADS [BUSY]]
//       the strong level's decision time with the budget parlino-bot uses by default (the
//       think time as the deadline), over positions from default-level games, with BUSY
//       threads spinning beside it; the moves later than the think time + 50 ms, and how
//       often a search under another seed makes the same choice (PARLINO_SHOW_REPEATS set:
//       the two choices where they differ; PARLINO_WORLDS=N: N deals a decision instead).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "bot/leftover.h"
#include "bot/local_match.h"
#include "bot/search.h"
#include "bot/strategy.h"
#include "game/rules.h"

namespace {

using namespace parlino;
using namespace parlino::bot;

// Wilson score interval for a proportion.
std::pair<double, double> Wilson(int wins, int n) {
    const double z = 1.959964;
    // n must be above 0. For 60 wins in 100 games p is 0.6, centre about 0.596 and half about
    // 0.094, which gives 0.502 to 0.691.
    const double p = static_cast<double>(wins) / n;
    const double d = 1 + z * z / n;
    const double centre = (p + z * z / (2.0 * n)) / d;
    // The second term under the root keeps the interval open when p is 0 or 1: 0 wins in 10 games
    // still give 0 to about 0.28.
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / d;
    return {centre - half, centre + half};
}

struct Tally {
    int wins = 0, games = 0, faults = 0, missedGoOuts = 0;
    long worlds = 0, playouts = 0, searches = 0;
    double seconds = 0;
};

struct Budget {
    int worlds = 32, thinkMs = 0, threads = 1;
};

// Whether the side on turn, having drawn, could lay down all its cards but one allowed
// discard with melds of their own (lay-offs onto the table not counted).
bool CanGoOut(const Game& g) {
    const TableState& st = g.State();
    if (st.MyTurn == 0 || st.HasDrawn == 0 || g.RoundSettled() || st.LocalCount < 2) return false;
    for (int d = 0; d < st.LocalCount; ++d) {
        if (st.LocalHand[d] == st.MustMeldCard || st.LocalHand[d] == st.NoDiscardCard) continue;
        std::vector<Integer> rest;
        for (int i = 0; i < st.LocalCount; ++i) {
            if (i != d) rest.push_back(st.LocalHand[i]);
        }
        if (AfterBestMelds(rest).held == 0) return true;
    }
    return false;
}

Tally PlayGame(Level first, Level second, std::uint64_t seed, Budget b) {
    Tally t;
    const bool firstServes = seed % 2 == 1;
    LocalMatch match(firstServes ? first : second, firstServes ? second : first, seed);
    SearchBudget budget;
    if (b.worlds > 0) {
        budget.minWorlds = budget.maxWorlds = b.worlds;
    } else {
        budget = EveryMoveBudget(b.thinkMs, b.threads);
    }
    if (const char* z = std::getenv("PARLINO_CONFIDENCE")) budget.confidence = std::atof(z);
    // The other side's budget may differ: another think time, or uniform deals.
    SearchBudget other = budget;
    if (const char* ms = std::getenv("PARLINO_OTHER_THINK_MS"); ms && b.worlds == 0) {
        other = EveryMoveBudget(std::atoi(ms), b.threads);
        other.confidence = budget.confidence;
    }
    const std::string uniform =
        std::getenv("PARLINO_UNIFORM_DEALS") ? std::getenv("PARLINO_UNIFORM_DEALS") : "";
    budget.readOpponent = uniform != "first" && uniform != "both";
    other.readOpponent = uniform != "other" && uniform != "both";
    const Game& myGame = firstServes ? match.Server() : match.Client();
    // The first side sees the true deal (a measure of what reading the hidden cards
    // perfectly would be worth; no level plays this way).
    if (const char* all = std::getenv("PARLINO_SEE_ALL")) {
        budget.seeAll = &myGame.State();
        budget.seeStack = std::string(all) != "hand";
    }
    (firstServes ? match.ServerPlayer() : match.ClientPlayer()).SetBudget(budget);
    (firstServes ? match.ClientPlayer() : match.ServerPlayer()).SetBudget(other);
    match.CheckMirror(false);
    match.Connect();
    Player& mine = firstServes ? match.ServerPlayer() : match.ClientPlayer();
    bool couldGoOut = false;
    Integer round = 0;
    while (match.GamesDone() < 1 && match.Step()) {
        if (CanGoOut(myGame)) {
            couldGoOut = true;
            round = myGame.State().GamesPlayed;
        }
        if (couldGoOut && myGame.State().MyTurn == 0) {
            // The turn is over: by going out (the round ends, and the server deals the next
            // at once), or with cards still held.
            t.missedGoOuts += myGame.State().GamesPlayed == round &&
                              myGame.State().LocalCount > 0 && !myGame.RoundSettled();
            couldGoOut = false;
        }
        const SearchStats& s = mine.LastSearch();
        if (s.playouts > 0) {
            t.worlds += s.worlds;
            t.playouts += s.playouts;
            t.seconds += s.seconds;
            ++t.searches;
            const_cast<SearchStats&>(s) = SearchStats{};
        }
    }
    const MatchResult& r = match.Result();
    t.games = 1;
    t.faults = !r.fault.empty() || r.refusals > 0 || r.errors > 0;
    t.wins = firstServes ? r.serverWins : r.clientWins;
    return t;
}

int Match(Level first, Level second, int games, Budget budget, int jobs, std::uint64_t seed) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::future<Tally>> running;
    Tally total;
    const bool eachGame = std::getenv("PARLINO_EACH_GAME") != nullptr;
    auto collect = [&](std::future<Tally>& f) {
        const Tally t = f.get();
        if (eachGame) {
            // A long match can be read while it runs, or after it was stopped.
            std::printf("  game: %d won, %d missed go-outs, %d faults, %ld searches, %.1f s\n",
                        t.wins, t.missedGoOuts, t.faults, t.searches, t.seconds);
            std::fflush(stdout);
        }
        total.wins += t.wins;
        total.games += t.games;
        total.faults += t.faults;
        total.missedGoOuts += t.missedGoOuts;
        total.worlds += t.worlds;
        total.playouts += t.playouts;
        total.searches += t.searches;
        total.seconds += t.seconds;
    };
    for (int started = 0; started < games;) {
        while (static_cast<int>(running.size()) < jobs && started < games) {
            running.push_back(
                std::async(std::launch::async, PlayGame, first, second, seed++, budget));
            ++started;
        }
        collect(running.front());
        running.erase(running.begin());
    }
    for (auto& f : running) collect(f);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto [lo, hi] = Wilson(total.wins, total.games);
    char how[80];
    if (budget.worlds > 0) {
        std::snprintf(how, sizeof how, "%d worlds per decision", budget.worlds);
    } else {
        std::snprintf(how, sizeof how, "%d ms per decision on %d threads", budget.thinkMs,
                      budget.threads);
    }
    std::printf(
        "%s against %s, %d games (%s): %d won = %.1f %% (95 %% Wilson %.1f-%.1f %%), "
        "%d faults, %.1f missed go-outs per 100 games\n",
        LevelName(first).c_str(), LevelName(second).c_str(), total.games, how, total.wins,
        100.0 * total.wins / total.games, 100 * lo, 100 * hi, total.faults,
        100.0 * total.missedGoOuts / total.games);
    if (total.searches > 0) {
        std::printf(
            "  %ld searches, %.1f worlds and %.1f playouts each, %.0f playouts/s and "
            "%.0f worlds/s per thread, %.1f ms per search\n",
            total.searches, double(total.worlds) / total.searches,
            double(total.playouts) / total.searches, total.playouts / total.seconds,
            total.worlds / total.seconds, 1000 * total.seconds / total.searches);
    }
    std::printf("  wall time %.0f s with %d games at a time\n", wall, jobs);
    return total.faults == 0 ? 0 : 1;
}

int Timing(int positions, int thinkMs, int threads, int busy) {
    std::atomic<bool> spin{true};
    std::vector<std::thread> loops;
    for (int i = 0; i < busy; ++i) {
        loops.emplace_back([&spin] {
            volatile unsigned long n = 0;
            while (spin.load(std::memory_order_relaxed)) n = n + 1;
        });
    }
    // Positions as they come up between two default-level players.
    std::vector<PlayerView> views;
    for (std::uint64_t seed = 1; static_cast<int>(views.size()) < positions && seed < 1000;
         ++seed) {
        LocalMatch match(Level::Default, Level::Default, seed);
        match.Connect();
        for (int n = 0; n < 3000 && match.Step(); ++n) {
            if (n % 37 != 0) continue;
            for (Game* g : {&match.Server(), &match.Client()}) {
                const PlayerView v = PlayerView::Of(*g);
                if ((v.ToDraw() || v.ToPlay()) && static_cast<int>(views.size()) < positions)
                    views.push_back(v);
            }
        }
    }
    // PARLINO_WORLDS: that many deals a decision instead of the think time.
    const int fixedWorlds =
        std::getenv("PARLINO_WORLDS") ? std::atoi(std::getenv("PARLINO_WORLDS")) : 0;
    std::vector<double> ms;
    int late = 0, searched = 0, repeated = 0;
    long worlds = 0, playouts = 0;
    double seconds = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        SearchBudget budget = ThinkBudget(thinkMs, fixedWorlds, threads, start);
        if (const char* z = std::getenv("PARLINO_CONFIDENCE")) budget.confidence = std::atof(z);
        SearchStats stats;
        const std::optional<Move> chosen = SearchMove(views[i], budget, i, &stats);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        late += thinkMs > 0 && ms.back() > thinkMs + 50;
        if (stats.candidates > 1) {
            ++searched;
            SearchBudget again =
                ThinkBudget(thinkMs, fixedWorlds, threads, std::chrono::steady_clock::now());
            again.confidence = budget.confidence;
            const std::optional<Move> second = SearchMove(views[i], again, i + 1'000'003, nullptr);
            repeated += second == chosen;
            if (std::getenv("PARLINO_SHOW_REPEATS") && second != chosen && second && chosen) {
                const std::optional<Move> plan = views[i].ToDraw() ? ChooseDraw(views[i].Visible())
                                                                   : ChoosePlay(views[i].Visible());
                std::printf("  not repeated: %s / %s (default: %s)\n", Describe(*chosen).c_str(),
                            Describe(*second).c_str(), plan ? Describe(*plan).c_str() : "-");
            }
        }
        if (thinkMs > 0 && ms.back() > thinkMs) {
            std::printf(
                "  over the think time: %.0f ms, hand %d, up pile %d, %d moves, %d worlds\n",
                ms.back(), views[i].st.LocalCount, views[i].st.UpPileCount, stats.candidates,
                stats.worlds);
        }
        worlds += stats.worlds;
        playouts += stats.playouts;
        seconds += stats.seconds;
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
    };
    std::printf(
        "strong level, think time %d ms, %d thread(s), %zu positions: decision time "
        "median %.0f ms, p90 %.0f ms, p99 %.0f ms, max %.0f ms\n",
        thinkMs, threads, ms.size(), at(0.5), at(0.9), at(0.99), ms.back());
    std::printf("  %.1f worlds and %.1f playouts per decision, %.0f playouts/s, %.0f worlds/s\n",
                double(worlds) / ms.size(), double(playouts) / ms.size(), playouts / seconds,
                worlds / seconds);
    const auto [lo, hi] = Wilson(repeated, std::max(1, searched));
    std::printf(
        "  %d busy loops beside it: %d decisions later than the think time + 50 ms; %d of %d "
        "searched decisions repeated under another seed (%.1f %%, 95 %% Wilson %.1f-%.1f %%)\n",
        busy, late, repeated, searched, 100.0 * repeated / std::max(1, searched), 100 * lo,
        100 * hi);
    spin = false;
    for (std::thread& t : loops) t.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    auto num = [&](std::size_t i, int fallback) {
        return i < a.size() ? std::atoi(a[i].c_str()) : fallback;
    };
    if (a.size() >= 5 && a[0] == "match") {
        const auto first = ParseLevel(a[1]);
        const auto second = ParseLevel(a[2]);
        const Budget budget{num(4, 32), num(6, 0), num(7, 1)};
        if (first && second && (budget.worlds > 0 || budget.thinkMs > 0))
            return Match(*first, *second, num(3, 100), budget, num(5, 1),
                         static_cast<std::uint64_t>(num(8, 1)));
    }
    if (a.size() >= 3 && a[0] == "timing")
        return Timing(num(1, 100), num(2, 800), num(3, 1), num(4, 0));
    std::fprintf(stderr,
                 "usage: bot_strength match LEVEL LEVEL GAMES WORLDS [JOBS [THINK_MS THREADS "
                 "[SEED]]]\n"
                 "       bot_strength timing POSITIONS THINK_MS [THREADS [BUSY]]\n");
    return 64;
}

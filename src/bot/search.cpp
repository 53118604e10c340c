// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/search.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "bot/plan.h"
#include "bot/playout.h"
#include "bot/search_pool.h"

namespace parlino::bot {

namespace {

// SplitMix64: a small generator whose stream depends on nothing but its seed, so a world is
// the same on every machine and every thread.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t s_;
};

}  // namespace

TableState DealWorld(const PlayerView& v, const std::vector<Integer>& unseen, std::uint64_t seed) {
    std::vector<Integer> cards = unseen;
    Rng rng(seed);
    for (std::size_t i = cards.size(); i > 1; --i) std::swap(cards[i - 1], cards[rng.Below(i)]);
    TableState st = v.st;
    const std::size_t known = v.theirKnown.size();
    std::size_t next = 0;
    auto deal = [&] { return next < cards.size() ? cards[next++] : Integer{0}; };
    for (int i = static_cast<int>(known); i < st.RemoteCount; ++i) st.RemoteHand[i] = deal();
    for (int i = 0; i < st.StackCount; ++i) st.Stack[i] = deal();
    return st;
}

namespace {

std::uint64_t WorldSeed(std::uint64_t seed, int world) {
    Rng mix(seed ^ (0xd1b54a32d192ed03ull * static_cast<std::uint64_t>(world + 1)));
    return mix.Next();
}

// One stage of the search: worlds `from`..`to`-1 played for the candidates `active`. It owns
// copies of all it reads, so a helper still in a playout after the search has answered
// finishes on its own data.
struct Stage {
    using Clock = SearchBudget::Clock;
    PlayerView view;
    std::vector<Integer> unseen;
    std::vector<Move> moves;
    std::vector<std::size_t> active;
    std::uint64_t seed = 0;
    int from = 0, to = 0;
    int minWorlds = 0;  // worlds below it are played whatever the deadline
    Clock::time_point end = Clock::time_point::max();

    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex m;
    std::condition_variable finished;
    std::map<int, int> players;           // worlds being played, and by how many threads
    std::set<int> done;                   // worlds finished
    int mustStill = 0;                    // worlds below minWorlds not yet finished
    std::vector<std::vector<int>> value;  // per finished world, per active candidate

    bool Late() const { return Clock::now() >= end; }

    // Takes worlds until none is left, the deadline passes or the search stops. The searching
    // thread (`redo`) then plays again the worlds a helper is still in the middle of: a helper
    // runs at the lowest priority and may get no time at all on a busy machine, and a world
    // comes out the same whoever plays it.
    //
    // A world is taken and counted as played in one step under the lock: a helper held up
    // between the two would otherwise be missed by the replay and by Wait, and its world lost.
    void Work(bool redo) {
        for (;;) {
            if (stop.load()) return;
            int w = -1;
            {
                std::lock_guard<std::mutex> lock(m);
                const int taken = next.fetch_add(1);
                if (taken < to - from) {
                    w = taken;
                } else if (redo) {
                    for (const auto& [world, n] : players) {
                        if (n > 0 && !done.count(world)) {
                            w = world;
                            break;
                        }
                    }
                }
                if (w < 0) return;
                ++players[w];
            }
            if (!Play(w)) return;
        }
    }

    // Plays world `w` of the stage; false when the deadline or the stop cut it short.
    bool Play(int w) {
        const int world = from + w;
        const bool must = world < minWorlds;
        bool whole = must || !Late();
        std::vector<int> got(active.size());
        if (whole) {
            const TableState dealt = DealWorld(view, unseen, WorldSeed(seed, world));
            const Clock::time_point stopAt = must ? Clock::time_point::max() : end;
            for (std::size_t i = 0; i < active.size() && whole; ++i) {
                const std::optional<int> r = Playout(view, dealt, moves[active[i]], stopAt, stop);
                whole = r.has_value();
                got[i] = r.value_or(0);
            }
        }
        {
            std::lock_guard<std::mutex> lock(m);
            if (--players[w] == 0) players.erase(w);
            if (whole && done.insert(w).second) {
                value.push_back(std::move(got));
                if (must) --mustStill;
            }
        }
        finished.notify_all();
        return whole;
    }

    // Waits for the worlds still running, except past the deadline, where only the ones the
    // minimum asks for are waited for.
    void Wait(const std::atomic<bool>* cancel) {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            if (cancel && cancel->load()) break;
            bool running = false;
            for (const auto& [world, n] : players) running = running || !done.count(world);
            const bool none = next.load() >= to - from && !running;
            if (none || (Late() && mustStill <= 0)) break;
            // The short wait lets a cancellation through.
            finished.wait_for(lock, std::chrono::milliseconds(5));
        }
        stop = true;
    }
};

// The sums of the candidates' gains over the default level's move, world by world: whole
// numbers, so their total does not depend on which thread played which world.
struct Tally {
    std::vector<long long> gain, square;
    int worlds = 0;
    explicit Tally(std::size_t n) : gain(n, 0), square(n, 0) {}
    double Mean(std::size_t m) const { return worlds > 0 ? double(gain[m]) / worlds : 0.0; }
    double Error(std::size_t m) const {
        if (worlds < 2) return 0;
        const double mean = Mean(m);
        const double var = (double(square[m]) - mean * mean * worlds) / (worlds - 1);
        return std::sqrt(std::max(var, 0.0) / worlds);
    }
};

// The worlds of the first stage are played for every candidate; the rest only for the few
// that led after it, the default level's move always among them.
constexpr int kFirstStageWorlds = 16;
constexpr std::size_t kKeptCandidates = 3;
// The least number of worlds on which the search will leave the default level's move.
constexpr int kLeastWorldsToDepart = 24;

}  // namespace

SearchBudget ThinkBudget(int thinkMs, int worlds, int threads,
                         SearchBudget::Clock::time_point start) {
    SearchBudget b;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    b.threads = threads > 0 ? threads : std::clamp(cores - 2, 1, kDefaultThreads);
    if (worlds > 0) {
        b.minWorlds = b.maxWorlds = worlds;
    } else if (thinkMs <= 0) {
        b.minWorlds = b.maxWorlds = kMinWorlds;
    } else {
        // The deadline holds even for the first world: until the worlds show a clear gain,
        // the default level's move stands.
        b.minWorlds = 0;
        b.maxWorlds = kMaxWorlds;
        const int margin = std::min(50, thinkMs / 10);
        b.end = start + std::chrono::milliseconds(thinkMs - margin);
    }
    return b;
}

SearchBudget EveryMoveBudget(int thinkMs, int threads) {
    SearchBudget b = ThinkBudget(thinkMs, 0, threads, SearchBudget::Clock::now());
    b.end.reset();
    b.thinkMs = thinkMs;
    return b;
}

std::optional<Move> SearchMove(const PlayerView& v, const SearchBudget& given, std::uint64_t seed,
                               SearchStats* stats) {
    const auto start = SearchBudget::Clock::now();
    SearchBudget budget = given;
    if (!budget.end && budget.thinkMs > 0)
        budget.end = ThinkBudget(budget.thinkMs, 0, budget.threads, start).end;
    const View visible = v.Visible();
    std::vector<Move> moves = v.ToDraw()   ? LegalDraws(visible)
                              : v.ToPlay() ? LegalPlays(visible)
                                           : std::vector<Move>{};
    if (stats) *stats = SearchStats{static_cast<int>(moves.size()), 0, 0, 0};
    if (moves.empty()) return std::nullopt;
    const std::optional<Move> plan = v.ToDraw() ? ChooseDraw(visible) : ChoosePlay(visible);
    if (moves.size() == 1 || !plan || !v.Consistent()) return plan ? plan : moves.front();
    // The default level's move is the one to beat: the search departs from it only where the
    // worlds show a clear gain, so the few worlds of a short think time cannot make it worse.
    const std::size_t base =
        static_cast<std::size_t>(std::find(moves.begin(), moves.end(), *plan) - moves.begin());
    if (base == moves.size()) moves.push_back(*plan);

    const int threads = std::max(1, budget.threads);
    SearchPool* pool = threads > 1 ? &SearchPool::Shared(threads - 1) : nullptr;
    const std::vector<Integer> unseen = v.Unseen();
    Tally tally(moves.size());
    long playouts = 0;
    std::vector<std::size_t> active(moves.size());
    for (std::size_t m = 0; m < moves.size(); ++m) active[m] = m;

    auto runStage = [&](int from, int to) {
        auto stage = std::make_shared<Stage>();
        stage->view = v;
        stage->unseen = unseen;
        stage->moves = moves;
        stage->active = active;
        stage->seed = seed;
        stage->from = from;
        stage->to = to;
        stage->minWorlds = budget.minWorlds;
        if (budget.end) stage->end = *budget.end;
        stage->mustStill = std::max(0, std::min(to, budget.minWorlds) - from);
        if (pool) {
            pool->Offer(std::make_shared<const SearchPool::Work>([stage] { stage->Work(false); }),
                        threads - 1);
        }
        if (!(budget.cancel && budget.cancel->load())) stage->Work(true);
        stage->Wait(budget.cancel);
        std::lock_guard<std::mutex> lock(stage->m);
        std::size_t baseAt = std::find(active.begin(), active.end(), base) - active.begin();
        for (const std::vector<int>& value : stage->value) {
            for (std::size_t i = 0; i < active.size(); ++i) {
                const long long d = value[i] - value[baseAt];
                tally.gain[active[i]] += d;
                tally.square[active[i]] += d * d;
            }
            ++tally.worlds;
            playouts += static_cast<long>(active.size());
        }
    };
    auto over = [&] {
        return (budget.cancel && budget.cancel->load()) ||
               (budget.end && SearchBudget::Clock::now() >= *budget.end &&
                tally.worlds >= budget.minWorlds);
    };

    const int first = std::min(budget.maxWorlds, kFirstStageWorlds);
    runStage(0, first);
    if (!over() && budget.maxWorlds > first && tally.worlds == first) {
        // The leaders by their mean gain so far, ties to the earlier move.
        std::vector<std::size_t> order = active;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return tally.Mean(a) > tally.Mean(b);
        });
        active.clear();
        active.push_back(base);
        for (std::size_t m : order) {
            if (active.size() > kKeptCandidates) break;
            if (m != base) active.push_back(m);
        }
        std::sort(active.begin(), active.end());
        // Only the tallies of the candidates left grow from here on.
        runStage(first, budget.maxWorlds);
    }

    std::size_t best = base;
    double bestMean = 0;
    if (tally.worlds >= kLeastWorldsToDepart) {
        for (std::size_t m : active) {
            const double mean = tally.Mean(m);
            if (mean > bestMean && mean > budget.confidence * tally.Error(m)) {
                best = m;
                bestMean = mean;
            }
        }
    }
    if (stats) {
        stats->worlds = tally.worlds;
        stats->playouts = playouts;
        stats->seconds = std::chrono::duration<double>(SearchBudget::Clock::now() - start).count();
    }
    return moves[best];
}

}  // namespace parlino::bot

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

#include "bot/inference.h"
#include "bot/plan.h"
#include "bot/playout.h"
#include "bot/search_pool.h"
#include "game/oracle.h"
#include "game/rules.h"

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

// A world weighed by what the opponent's turns said (OpponentReading): a deal that gives the
// opponent the makings of a meld with a card it passed over or discarded is kept only with
// odds of 1 in kReadOdds for each such card, and one in which it would not have made one of
// its last discards as kUnexplainedDiscard such cards; else it is dealt again, at most
// kReadDeals times; when none is kept, the deal with the fewest such cards stands. Worlds
// that need no redeal are the uniform ones, so nothing changes where the opponent has shown
// nothing.
constexpr std::uint64_t kReadOdds = 4;
constexpr int kReadDeals = 24;
// A deal in which the opponent, playing as the default level, would not have made one of its
// last discards weighs as this many cards of the reading.
constexpr int kUnexplainedDiscard = 3;
// The opponent's turns read back. Each further one is guessed at more (which card it drew
// from the stack on each turn since is drawn at random) and costs a plan: reading three won
// no more games than reading the last one, at a quarter more time a search.
constexpr int kReadTurns = 1;

TableState WeighedDeal(const PlayerView& v, const std::vector<Integer>& unseen,
                       std::uint64_t seed) {
    const CardSet read = v.theyPassed | v.theyDiscarded;
    const int hidden = v.st.RemoteCount - static_cast<int>(v.theirKnown.size());
    const TheirDiscard* discard = v.theirDiscard.get();
    if ((read == 0 && !discard) || hidden <= 0) return DealWorld(v, unseen, seed);
    CardSet known = 0;
    for (Integer c : v.theirKnown) known |= BitOf(c);
    Rng rng(seed ^ 0x5851f42d4c957f2dull);
    std::optional<TableState> fewest;
    int fewestUses = 0;
    for (int attempt = 0; attempt < kReadDeals; ++attempt) {
        TableState st = DealWorld(v, unseen, attempt == 0 ? seed : rng.Next());
        CardSet dealt = 0;
        for (int i = static_cast<int>(v.theirKnown.size()); i < st.RemoteCount; ++i)
            dealt |= BitOf(st.RemoteHand[i]);
        int uses = read != 0 ? UsesOfRead(known, dealt, read) : 0;
        if (discard)
            uses += kUnexplainedDiscard * UnexplainedDiscards(*discard, st, rng.Next(), kReadTurns);
        bool keep = true;
        for (int i = 0; i < uses && keep; ++i) keep = rng.Below(kReadOdds) == 0;
        if (keep) return st;
        if (!fewest || uses < fewestUses) {
            fewest = st;
            fewestUses = uses;
        }
    }
    return *fewest;
}

// The view's table with the opponent's hand as it really is, and the stack as it really lies
// or (`stack` false) dealt from the other unseen cards by `seed`.
TableState TrueDeal(const PlayerView& v, const std::vector<Integer>& unseen, const TableState& real,
                    bool stack, std::uint64_t seed) {
    TableState st = v.st;
    st.RemoteHand = real.RemoteHand;
    if (stack) {
        st.Stack = real.Stack;
        return st;
    }
    CardSet theirs = 0;
    for (int i = 0; i < real.RemoteCount; ++i) theirs |= BitOf(real.RemoteHand[i]);
    std::vector<Integer> rest;
    for (Integer c : unseen) {
        if (!(theirs & BitOf(c))) rest.push_back(c);
    }
    Rng rng(seed);
    for (std::size_t i = rest.size(); i > 1; --i) std::swap(rest[i - 1], rest[rng.Below(i)]);
    for (int i = 0; i < st.StackCount; ++i)
        st.Stack[i] =
            static_cast<std::size_t>(i) < rest.size() ? rest[static_cast<std::size_t>(i)] : 0;
    return st;
}

std::uint64_t WorldSeed(std::uint64_t seed, int world) {
    Rng mix(seed ^ (0xd1b54a32d192ed03ull * static_cast<std::uint64_t>(world + 1)));
    return mix.Next();
}

// A move the search weighs: `move` played in `views[view]`, the position itself (0) or the
// position after the default level's melds of this turn (1), which are then played first.
struct Candidate {
    std::size_t view = 0;
    Move move;
};

// The rest of the turn as the default level would play it from a position after the draw:
// its melds and lay-offs in order, the view they leave, and the discard that ends the turn
// (none when the turn ends otherwise).
struct DefaultTurn {
    std::vector<PlannedMove> lays;
    PlayerView after;
    std::optional<PlannedMove> discard;
};

CardSet HandOf(const TableState& st) {
    CardSet hand = 0;
    for (int i = 0; i < st.LocalCount && i < static_cast<int>(CardArray::size()); ++i)
        hand |= BitOf(st.LocalHand[i]);
    return hand;
}

DefaultTurn DefaultRestOfTurn(const PlayerView& v) {
    DefaultTurn t;
    TableState st = v.st;
    MeldTable table = v.table;
    constexpr int kMostLays = 60;
    for (int n = 0; n < kMostLays; ++n) {
        const View view{st, table, false};
        if (!view.ToPlay()) break;
        const std::optional<Move> m = ChoosePlay(view);
        if (!m) break;
        const PlannedMove planned{*m, HandOf(st)};
        if (m->kind == Move::Kind::Discard) {
            t.discard = planned;
            break;
        }
        if (rules::IsLegal(st, table, Side::Local, *m) != rules::Refusal::None) break;
        rules::Apply(st, table, Side::Local, *m);
        t.lays.push_back(planned);
    }
    t.after = v;
    t.after.st = st;
    t.after.table = table;
    return t;
}

// One stage of the search: worlds `from`..`to`-1 played for the candidates `active`. It owns
// copies of all it reads, so a helper still in a playout after the search has answered
// finishes on its own data.
struct Stage {
    using Clock = SearchBudget::Clock;
    std::vector<PlayerView> views;  // the position, and the position after the planned melds
    std::vector<Integer> unseen;
    std::vector<Candidate> moves;
    std::vector<std::size_t> active;
    std::uint64_t seed = 0;
    std::optional<TableState> seeAll;  // the true deal, when the search is to see it
    bool seeStack = true;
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
            // The melds change only this side's hand and the table: every view deals the same
            // hidden cards for the same seed.
            std::vector<std::optional<TableState>> dealt(views.size());
            const Clock::time_point stopAt = must ? Clock::time_point::max() : end;
            for (std::size_t i = 0; i < active.size() && whole; ++i) {
                const Candidate& c = moves[active[i]];
                if (!dealt[c.view])
                    dealt[c.view] =
                        seeAll ? TrueDeal(views[c.view], unseen, *seeAll, seeStack,
                                          WorldSeed(seed, world))
                               : WeighedDeal(views[c.view], unseen, WorldSeed(seed, world));
                const std::optional<int> r =
                    Playout(views[c.view], *dealt[c.view], c.move, stopAt, stop);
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
    std::vector<std::vector<long long>> cross;  // [a][b]: the sum of a's gain times b's
    int worlds = 0;
    explicit Tally(std::size_t n)
        : gain(n, 0), square(n, 0), cross(n, std::vector<long long>(n, 0)) {}
    double Mean(std::size_t m) const { return worlds > 0 ? double(gain[m]) / worlds : 0.0; }
    double Error(std::size_t m) const { return ErrorOf(square[m], Mean(m)); }
    // The standard error of a's lead over b, world by world.
    double ErrorOfLead(std::size_t a, std::size_t b) const {
        return ErrorOf(square[a] + square[b] - 2 * cross[a][b], Mean(a) - Mean(b));
    }
    double ErrorOf(long long sumOfSquares, double mean) const {
        if (worlds < 2) return 0;
        const double var = (double(sumOfSquares) - mean * mean * worlds) / (worlds - 1);
        return std::sqrt(std::max(var, 0.0) / worlds);
    }
};

// Of `among`, the one with the highest mean gain; one that the deals cannot tell from it
// (its lead under kTieErrors standard errors) and that comes earlier among the moves is taken
// instead, so that near-equal moves do not change places from one search to the next.
constexpr double kTieErrors = 2.0;
std::size_t Leader(const Tally& t, const std::vector<std::size_t>& among) {
    std::size_t top = among.front();
    for (std::size_t m : among) {
        if (t.Mean(m) > t.Mean(top)) top = m;
    }
    std::size_t chosen = top;
    for (std::size_t m : among) {
        if (m < chosen && t.Mean(top) - t.Mean(m) < kTieErrors * t.ErrorOfLead(top, m)) chosen = m;
    }
    return chosen;
}

// The worlds of the first stage are played for every candidate; those of the second only for
// the few that led after it, and the rest for the one leader and the default level's move
// (the comparison the choice comes down to), the default level's move always among them.
constexpr int kFirstStageWorlds = 16;
constexpr std::size_t kKeptCandidates = 3;
constexpr int kSecondStageWorlds = 96;
// The least number of worlds on which the search will leave the default level's move.
constexpr int kLeastWorldsToDepart = 24;

}  // namespace

std::optional<Move> NextPlanned(std::vector<PlannedMove>& plan, const PlayerView& v) {
    if (plan.empty() || !v.ToPlay() || HandOf(v.st) != plan.front().handBefore) {
        plan.clear();
        return std::nullopt;
    }
    const Move next = plan.front().move;
    plan.erase(plan.begin());
    return next;
}

TableState WeighedWorld(const PlayerView& v, std::uint64_t seed) {
    return WeighedDeal(v, v.Unseen(), seed);
}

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

std::optional<Move> SearchMove(PlayerView v, const SearchBudget& given, std::uint64_t seed,
                               SearchStats* stats, std::vector<PlannedMove>* rest) {
    if (rest) rest->clear();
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
    std::size_t base =
        static_cast<std::size_t>(std::find(moves.begin(), moves.end(), *plan) - moves.begin());
    if (base == moves.size()) moves.push_back(*plan);

    if (!budget.readOpponent) {
        v.theyPassed = 0;
        v.theyDiscarded = 0;
        v.theirDiscard.reset();
    }
    // After the draw the default level's move stands for its whole turn, played from the
    // position after its melds, and every other discard after those melds is a candidate too:
    // the melds and the discard are weighed on the same worlds, and a turn the search keeps
    // is played out without searching each of its moves again.
    std::vector<PlayerView> views{v};
    std::vector<Candidate> candidates;
    for (const Move& m : moves) candidates.push_back({0, m});
    DefaultTurn turn;
    if (v.ToPlay()) {
        turn = DefaultRestOfTurn(v);
        if (turn.lays.empty() || turn.lays.front().move != *plan) turn = DefaultTurn{};
        if (!turn.lays.empty() && turn.discard && turn.after.st.LocalCount == 1) {
            // A turn that goes out is made, as the one candidate there is: the round ends with
            // the opponent charged for every card it holds, which holding on seldom beats and
            // often throws away.
            if (stats) stats->candidates = 1;
            if (rest) {
                rest->assign(turn.lays.begin() + 1, turn.lays.end());
                rest->push_back(*turn.discard);
            }
            return turn.lays.front().move;
        }
        if (!turn.lays.empty() && turn.discard) {
            views.push_back(turn.after);
            candidates[base] = {1, turn.discard->move};
            // The melds the default level lays are laid: a discard that would hold them back
            // in the hand is no candidate (it leaves the opponent's going out to cost them all).
            std::vector<Candidate> laying;
            std::size_t baseAt = 0;
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                const Candidate& c = candidates[i];
                if (i == base) baseAt = laying.size();
                if (c.view == 1 || c.move.kind != Move::Kind::Discard) laying.push_back(c);
            }
            candidates = std::move(laying);
            base = baseAt;
            for (const Move& d : LegalPlays(turn.after.Visible())) {
                if (d.kind == Move::Kind::Discard && d != turn.discard->move)
                    candidates.push_back({1, d});
            }
            // Nothing else to weigh: the default level's turn is made.
            if (candidates.size() == 1) {
                if (stats) stats->candidates = 1;
                if (rest) {
                    rest->assign(turn.lays.begin() + 1, turn.lays.end());
                    rest->push_back(*turn.discard);
                }
                return turn.lays.front().move;
            }
        }
    }

    const int threads = std::max(1, budget.threads);
    SearchPool* pool = threads > 1 ? &SearchPool::Shared(threads - 1) : nullptr;
    const std::vector<Integer> unseen = v.Unseen();
    Tally tally(candidates.size());
    long playouts = 0;
    std::vector<std::size_t> active(candidates.size());
    for (std::size_t m = 0; m < candidates.size(); ++m) active[m] = m;

    auto runStage = [&](int from, int to) {
        auto stage = std::make_shared<Stage>();
        stage->views = views;
        stage->unseen = unseen;
        stage->moves = candidates;
        stage->active = active;
        stage->seed = seed;
        if (budget.seeAll) stage->seeAll = *budget.seeAll;
        stage->seeStack = budget.seeStack;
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
                for (std::size_t j = 0; j < active.size(); ++j)
                    tally.cross[active[i]][active[j]] += d * (value[j] - value[baseAt]);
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
        const int second = std::min(budget.maxWorlds, kSecondStageWorlds);
        runStage(first, second);
        if (!over() && budget.maxWorlds > second && tally.worlds == second) {
            std::vector<std::size_t> others;
            for (std::size_t m : active) {
                if (m != base) others.push_back(m);
            }
            if (!others.empty()) {
                const std::size_t leader = Leader(tally, others);
                active = {std::min(base, leader), std::max(base, leader)};
                runStage(second, budget.maxWorlds);
            }
        }
    }

    std::size_t best = base;
    if (tally.worlds >= kLeastWorldsToDepart) {
        std::vector<std::size_t> ahead;  // clearly ahead of the default level's move
        for (std::size_t m : active) {
            if (tally.Mean(m) > 0 && tally.Mean(m) > budget.confidence * tally.Error(m))
                ahead.push_back(m);
        }
        if (!ahead.empty()) best = Leader(tally, ahead);
    }
    if (stats) {
        stats->worlds = tally.worlds;
        stats->playouts = playouts;
        stats->seconds = std::chrono::duration<double>(SearchBudget::Clock::now() - start).count();
    }
    // A turn the search kept, the default level's or its melds with another discard, is
    // played from its first meld on.
    const Candidate& chosen = candidates[best];
    if (chosen.view == 0 && (best != base || turn.lays.empty())) return chosen.move;
    if (rest) {
        rest->assign(turn.lays.begin() + 1, turn.lays.end());
        if (chosen.view == 1) rest->push_back({chosen.move, turn.discard->handBefore});
    }
    return turn.lays.front().move;
}

}  // namespace parlino::bot

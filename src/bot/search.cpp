#include "bot/search.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "bot/bot_screen.h"
#include "bot/strategy.h"
#include "game/cards.h"
#include "game/link.h"
#include "game/rules.h"
#include "game/seen_by.h"

namespace parlino::bot {

namespace {

// A playout's moves go nowhere: both sides are played in one core.
class NullLink : public Link {
public:
    int State(int) const override { return kStateConnected; }
    std::string LocalIP() const override { return "127.0.0.1"; }
    void Listen(int) override {}
    void Connect(const std::string&, int) override {}
    void Accept(long) override {}
    void Refuse(long) override {}
    void SendData(int, const std::string&) override {}
    void Close(int) override {}
};

// More moves than a round can take; a playout that gets there is valued where it stands.
constexpr int kPlayoutMoves = 600;
// The default level plans a hand of many cards slowly (up to a second for one move), so
// under a deadline a playout stops where it stands once a hand grows past this. Valuing such
// rounds early costs strength, so a search without a deadline plays them out.
constexpr int kPlayoutHandLimit = 15;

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

// One way the unseen cards may lie. The core plays it as a client, so a settled round is not
// dealt again.
TableState Deal(const PlayerView& v, const std::vector<Integer>& unseen, std::uint64_t seed) {
    std::vector<Integer> cards = unseen;
    Rng rng(seed);
    for (std::size_t i = cards.size(); i > 1; --i) std::swap(cards[i - 1], cards[rng.Below(i)]);
    TableState st = v.st;
    st.Role = kClient;
    const std::size_t known = v.theirKnown.size();
    std::size_t next = 0;
    for (int i = static_cast<int>(known); i < st.RemoteCount; ++i) st.RemoteHand[i] = cards[next++];
    for (int i = 0; i < st.StackCount; ++i) st.Stack[i] = cards[next++];
    return st;
}

// The other side takes the turn: the core always plays the side on turn as its local player.
void Swap(TableState& st, MeldTable& table, const std::vector<Integer>& knownOfOther) {
    table = rules::FromSeat(table, Side::Remote);
    st = rules::FromSeat(st, Side::Remote);
    st.Role = kClient;  // the playout's core never deals a next round
    for (Integer c : knownOfOther) {
        if (st.KnownCount < static_cast<Integer>(CardArray::size()))
            Push(st.KnownCards, st.KnownCount, c);
    }
    st.MyTurn = kTrue;
    st.HasDrawn = 0;
    st.MustMeldCard = 0;
    st.NoDiscardCard = 0;
}

struct Result {
    int local = 0, remote = 0;  // the round results, as the core would settle them
};

Result RoundResults(const TableState& st) {
    const RoundSummary r = rules::RoundResults(st);
    return {r.local.result, r.remote.result};
}

// Plays `first` in the world, then the rest of the round with the default policy for both;
// none when `end` came first.
std::optional<int> Playout(const PlayerView& v, const TableState& world, const Move& first,
                           SearchBudget::Clock::time_point end) {
    BotScreen screen;
    NullLink link;
    Game g(screen, link);
    g.SetPauseMilliseconds(0);
    g.MutableState() = world;
    g.MutableMelds() = v.table;
    std::vector<Integer> took[2] = {{}, v.theirKnown};  // cards each side took from the up pile
    int side = 0;                                       // 0: this side is the core's local player
    auto play = [&](const Move& m) {
        const TableState& st = g.State();
        if (m.kind == Move::Kind::TakeUp) {
            for (int i = m.index; i < st.UpPileCount; ++i) took[side].push_back(st.UpPile[i]);
        }
        Perform(g, m);
    };
    play(first);
    for (int n = 0; n < kPlayoutMoves && !g.RoundSettled() && screen.refusals == 0; ++n) {
        if (SearchBudget::Clock::now() >= end) return std::nullopt;
        const bool timed = end != SearchBudget::Clock::time_point::max();
        if (timed && std::max(g.State().LocalCount, g.State().RemoteCount) > kPlayoutHandLimit)
            break;
        if (g.State().MyTurn == 0) {
            Swap(g.MutableState(), g.MutableMelds(), took[side]);
            side ^= 1;
            continue;
        }
        const View view = View::Of(g);
        const std::optional<Move> m = view.ToDraw() ? ChooseDraw(view) : ChoosePlay(view);
        if (!m) break;
        play(*m);
    }
    Result r = RoundResults(g.State());
    if (side == 1) std::swap(r.local, r.remote);
    int value = r.local - r.remote;
    if (g.RoundSettled()) {
        TableState totals;
        totals.LocalScore = static_cast<Integer>(v.st.LocalScore + r.local);
        totals.RemoteScore = static_cast<Integer>(v.st.RemoteScore + r.remote);
        if (rules::GameIsOver(totals))
            value += totals.LocalScore > totals.RemoteScore ? kGameWon : -kGameWon;
    }
    return value;
}

std::uint64_t WorldSeed(std::uint64_t seed, int world) {
    Rng mix(seed ^ (0xd1b54a32d192ed03ull * static_cast<std::uint64_t>(world + 1)));
    return mix.Next();
}

}  // namespace

SearchBudget ThinkBudget(int thinkMs, int worlds, int threads,
                         SearchBudget::Clock::time_point start) {
    SearchBudget b;
    b.threads =
        threads > 0 ? threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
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

std::optional<Move> SearchMove(const PlayerView& v, const SearchBudget& budget, std::uint64_t seed,
                               SearchStats* stats) {
    const auto start = SearchBudget::Clock::now();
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
    std::size_t base = std::find(moves.begin(), moves.end(), *plan) - moves.begin();
    if (base == moves.size()) moves.push_back(*plan);

    const std::vector<Integer> unseen = v.Unseen();
    std::atomic<int> next{0}, done{0};
    struct Tally {
        std::vector<long long> gain, square;  // against the default level's move, per world
    };
    // Worlds are handed out in order, so a search without a deadline plays the worlds
    // 0..maxWorlds-1; the tallies are whole numbers, so their sum does not depend on which
    // thread played which world.
    auto work = [&] {
        Tally t{std::vector<long long>(moves.size(), 0), std::vector<long long>(moves.size(), 0)};
        std::vector<int> value(moves.size());
        for (;;) {
            if (budget.cancel && budget.cancel->load()) break;
            const int w = next.fetch_add(1);
            const bool late = budget.end && SearchBudget::Clock::now() >= *budget.end;
            if (w >= budget.maxWorlds || (w >= budget.minWorlds && late)) break;
            const TableState world = Deal(v, unseen, WorldSeed(seed, w));
            // A world that runs past the deadline is left unfinished and does not count.
            const auto stop = w >= budget.minWorlds && budget.end
                                  ? *budget.end
                                  : SearchBudget::Clock::time_point::max();
            bool over = false;
            for (std::size_t m = 0; m < moves.size() && !over; ++m) {
                const std::optional<int> got = Playout(v, world, moves[m], stop);
                over = !got;
                value[m] = got.value_or(0);
            }
            if (over) break;
            for (std::size_t m = 0; m < moves.size(); ++m) {
                const long long d = value[m] - value[base];
                t.gain[m] += d;
                t.square[m] += d * d;
            }
            done.fetch_add(1);
        }
        return t;
    };
    const int threads = std::max(1, budget.threads);
    std::vector<std::future<Tally>> helpers;
    for (int t = 1; t < threads; ++t) helpers.push_back(std::async(std::launch::async, work));
    Tally total = work();
    for (auto& h : helpers) {
        const Tally part = h.get();
        for (std::size_t m = 0; m < moves.size(); ++m) {
            total.gain[m] += part.gain[m];
            total.square[m] += part.square[m];
        }
    }
    const int n = done.load();
    std::size_t best = base;
    double bestMean = 0;
    for (std::size_t m = 0; m < moves.size() && n > 1; ++m) {
        const double mean = static_cast<double>(total.gain[m]) / n;
        const double var = (static_cast<double>(total.square[m]) - mean * mean * n) / (n - 1);
        const double error = std::sqrt(std::max(var, 0.0) / n);
        if (mean > bestMean && mean > budget.confidence * error) {
            best = m;
            bestMean = mean;
        }
    }
    if (stats) {
        stats->worlds = n;
        stats->playouts = static_cast<long>(n) * static_cast<long>(moves.size());
        stats->seconds = std::chrono::duration<double>(SearchBudget::Clock::now() - start).count();
    }
    return moves[best];
}

}  // namespace parlino::bot

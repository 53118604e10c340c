// SPDX-License-Identifier: GPL-3.0-or-later
// The strong level's move choice: a search over the cards this side cannot see. Each "world"
// deals the unseen cards at random into the opponent's unknown cards and the stack,
// consistently with what the view shows; a legal move is then played in the world and the
// rest of the round played out with the default level's policy for both sides (a round that
// runs long is cut and valued by what each hand holds after its best melds). Every move meets
// the same worlds, so the comparison is between moves rather than between lucky and unlucky
// deals. The first worlds are played for every legal move, the rest only for the few that
// led, and the default level's move is left only for a gain of one and a half standard errors.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "bot/moves.h"
#include "bot/view.h"

namespace parlino::bot {

struct SearchBudget {
    using Clock = std::chrono::steady_clock;
    int minWorlds = 32;                    // always searched, whatever the deadline
    int maxWorlds = 32;                    // never more
    std::optional<Clock::time_point> end;  // no new world is started after it
    int thinkMs = 0;  // with no `end`: a deadline this long after each search starts
    int threads = 1;  // the calling thread and threads - 1 helpers
    // How many standard errors a move's mean gain over the default level's move must reach.
    // At 64 deals a decision 1.5 won 88 % of 1,000 games against the default level, 2 won
    // 86 % and 3 won 80 %: the default level's move is a weaker choice than a move that leads
    // it by a little, and the later deals go to the few leaders anyway.
    double confidence = 1.5;
    const std::atomic<bool>* cancel = nullptr;
    // The worlds weighed by what the opponent's draws and discards said (off: uniform deals,
    // for comparing the two).
    bool readOpponent = true;
    // For measuring only, never set for a player: every world is this state (the true deal,
    // the opponent's hand and the stack as they lie), so the search sees all. It must be the
    // searching side's own game state and outlive the search.
    const TableState* seeAll = nullptr;
    bool seeStack = true;  // with seeAll: the stack as it lies too, else dealt at random
};

struct SearchStats {
    int candidates = 0;
    int worlds = 0;
    long playouts = 0;  // worlds times candidates
    double seconds = 0;
};

// The budget parlino-bot gives the search. With `worlds` > 0, exactly that many (the same
// moves for the same seed). With no think time, exactly kMinWorlds. Otherwise the think time,
// less a margin for handing the move back, is the deadline. `threads` 0: kDefaultThreads, or
// fewer on a machine with few cores (two are left to the rest of the machine). The helper
// threads live across moves at the lowest scheduling priority; at the deadline the search
// answers without waiting for a helper in the middle of a playout.
constexpr int kMinWorlds = 32;
constexpr int kDefaultThreads = 2;
constexpr int kMaxWorlds = 1'000'000;
SearchBudget ThinkBudget(int thinkMs, int worlds, int threads,
                         SearchBudget::Clock::time_point start);
// The same think time for every search: the deadline is set as each one starts.
SearchBudget EveryMoveBudget(int thinkMs, int threads);

// One way the unseen cards may lie, drawn from `seed`: the view's table with the cards the
// opponent was seen to take left in its hand, and `unseen` (the view's Unseen()) shuffled into
// its other cards and the stack.
TableState DealWorld(const PlayerView& v, const std::vector<Integer>& unseen, std::uint64_t seed);

// The move, with the same result for the same seed and number of worlds whatever the number
// of threads. Falls back to the default level when the view does not add up (which only a
// hostile peer's messages can bring about); none when it is not this side's move.
// A move of a turn planned ahead, and the hand it is planned for (a bit per card code).
struct PlannedMove {
    Move move;
    std::uint64_t handBefore = 0;
};

// `rest`: after the draw, the moves of the turn the search chose along with this one, to be
// played without searching again while the hand is as planned; empty when the next move is
// to be searched.
std::optional<Move> SearchMove(PlayerView v, const SearchBudget& budget, std::uint64_t seed,
                               SearchStats* stats = nullptr,
                               std::vector<PlannedMove>* rest = nullptr);

// The next move of a planned turn when `v` is the position it was planned for (this side's
// play, the hand as planned), taken off the plan; otherwise none, and the plan is dropped.
std::optional<Move> NextPlanned(std::vector<PlannedMove>& plan, const PlayerView& v);

// One world of the search as `seed` deals it: DealWorld's, weighed by v.theyPassed,
// v.theyDiscarded and v.theirDiscard (a deal that gives the opponent the makings of a meld
// with such a card, or in which it would not have made its last discards, is mostly dealt
// again).
TableState WeighedWorld(const PlayerView& v, std::uint64_t seed);

}  // namespace parlino::bot

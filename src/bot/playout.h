// SPDX-License-Identifier: GPL-3.0-or-later
// One playout of the strong level's search: a move played in one world (a way the hidden cards
// may lie), then the rest of the round with the default level's choices for both seats. It
// runs on a copy of the table state and the meld table with the rules' own moves: the seat on
// turn is an index into the one state, so nothing is turned round between the turns.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "bot/view.h"
#include "game/outcomes.h"

namespace parlino::bot {

// What a playout is worth to the searching seat: the difference of the two round results, and
// the game's end when the round takes a total to 500.
constexpr int kGameWon = 200;

// More moves than a round can take; a playout that gets there is valued where it stands.
constexpr int kPlayoutMoves = 600;
// The default level plans a hand of many cards slowly (up to a second for one move), so a
// playout stops once a hand grows past this, and each side is valued by what it would hold
// after laying down its best melds.
constexpr int kPlayoutHandLimit = 15;

// The moves a playout made and where the round stood at its end, for looking into it.
struct PlayoutRecord {
    std::vector<std::pair<Side, Move>> moves;
    bool settled = false;
    RoundSummary round;  // the results of a settled round (the totals left at zero)
};

// Plays `first` for the view's (local) seat in `world`, then the round with the default level
// for both seats; the value to the local seat, or none when `end` or `stop` came first.
std::optional<int> Playout(const PlayerView& v, const TableState& world, const Move& first,
                           std::chrono::steady_clock::time_point end, const std::atomic<bool>& stop,
                           PlayoutRecord* record = nullptr);

}  // namespace parlino::bot

// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the computer opponent's next move: uniformly at random among the legal ones (the
// baseline), by planning the turn (the default), or by searching the hidden cards (strong).
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bot/inference.h"
#include "bot/levels.h"
#include "bot/moves.h"
#include "bot/plan.h"
#include "bot/search.h"
#include "bot/view.h"

namespace parlino::bot {

class Player {
public:
    Player(Level level, std::uint64_t seed, const SearchBudget& budget = {})
        : level_(level), rng_(seed), budget_(budget) {}

    // The next move in this position; none when it is not this side's move. The choice sees
    // only what a player at the window sees: the game is turned into a PlayerView first.
    std::optional<Move> Choose(const Game& g) { return Choose(Observe(g)); }
    std::optional<Move> Choose(const PlayerView& view);
    // The view of the game, remembering the up-pile cards seen this round; Choose(view) may
    // then run on another thread while the game goes on.
    PlayerView Observe(const Game& g);

    Level GetLevel() const { return level_; }
    void SetBudget(const SearchBudget& budget) { budget_ = budget; }
    // The strong level's last search.
    const SearchStats& LastSearch() const { return last_; }

private:
    std::optional<Move> ChooseFor(const PlayerView& view);

    Level level_;
    std::mt19937_64 rng_;
    SearchBudget budget_;
    SearchStats last_;
    OpponentReading reading_;
    std::vector<PlannedMove> planned_;  // the rest of the strong level's turn, as it chose it
    CardSet discarded_ = 0;             // up-pile cards seen this round
    CardSet took_ = 0;                  // up-pile cards this side took this round
    CardSet taking_ = 0;                // a take chosen, counted once the cards left the pile
    Integer round_ = -1;
    Integer stackCount_ = 0;
};

}  // namespace parlino::bot

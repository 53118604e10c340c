// Choosing the computer opponent's next move: uniformly at random among the legal ones (the
// baseline), or by planning the turn (the default).
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "bot/levels.h"
#include "bot/moves.h"

namespace parlino::bot {

class Player {
public:
    Player(Level level, std::uint64_t seed) : level_(level), rng_(seed) {}

    // The next move in this position; none when it is not this side's move.
    std::optional<Move> Choose(const Game& g);

private:
    Level level_;
    std::mt19937_64 rng_;
};

// The default level's choices, exposed for tests and benchmarks.
std::optional<Move> ChooseDraw(const View& v);
std::optional<Move> ChoosePlay(const View& v);

}  // namespace parlino::bot

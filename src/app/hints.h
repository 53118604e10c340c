// SPDX-License-Identifier: GPL-3.0-or-later
// Help for the newcomer: the cards of the hand that can go on the table now, as a new meld or
// a lay-off, and one good move (the one the computer's Casual level would make) as a hint in
// words. Knows nothing of Qt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bot/moves.h"
#include "game/game.h"

namespace parlino::app {

// The hand's cards that some meld or lay-off allowed now would put on the table; none
// unless it is the local player's turn and the draw is done.
std::vector<Integer> MeldableNow(const Game& game);

// The move the Casual level would make now; none when it is not the local player's move.
std::optional<bot::Move> HintMove(const Game& game);

// The hint in plain words: "Hint: meld Four, Five and Six of Clubs (selected)."
std::string HintWords(const bot::Move& move, const Game& game);

}  // namespace parlino::app

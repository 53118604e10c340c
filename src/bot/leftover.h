// SPDX-License-Identifier: GPL-3.0-or-later
// What a hand would still hold once its best melds were laid down: the playouts that stop
// before the round ends are valued by it, so that a side holding many cards is charged for
// the ones it cannot use rather than for all of them.
#pragma once

#include <vector>

#include "game/table_state.h"

namespace parlino::bot {

struct Leftover {
    int laid = 0;  // what the best melds would score
    int held = 0;  // what the cards outside them would cost
};

// The melds are new sets and runs made from the hand alone; the search over them gives up
// after a fixed number of steps on a huge hand and keeps the best found so far.
Leftover AfterBestMelds(const std::vector<Integer>& hand);

}  // namespace parlino::bot

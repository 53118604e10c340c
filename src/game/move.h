// SPDX-License-Identifier: GPL-3.0-or-later
// A move at the table as a value: what a seat does on its turn (or the dealer at the start
// of a round). The local commands, the received messages and the computer opponent all make
// these, and the rules judge and apply them (game/oracle.h).
#pragma once

#include <vector>

#include "errors/runtime_error.h"

namespace parlino {

struct Move {
    enum class Kind { DrawStack, TakeUp, Meld, LayOff, Discard, Deal };
    Kind kind = Kind::DrawStack;
    int index = -1;  // TakeUp: the up-pile position; LayOff: the meld column
    // DrawStack: the card the mover says it drew (empty: not said); Meld, LayOff: the hand
    // cards laid; Discard: the one card; Deal: the stack, bottom first.
    std::vector<Integer> cards;
    bool operator==(const Move&) const = default;
};

}  // namespace parlino

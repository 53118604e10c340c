// SPDX-License-Identifier: GPL-3.0-or-later
// Card codes 1..52 (0 = no card): suit and value, the names the player reads, and the
// two-digit form in which codes travel in messages.
#pragma once

#include <string>

#include "errors/runtime_error.h"
#include "game/encoding.h"

namespace parlino {

std::string GetCardName(Integer code, bool longForm);
std::string nformat(long number);

// Card point values: laid on the table (lowAce: the meld holds a Two) and left in a hand.
Integer MeldValue(Integer code, bool lowAce);
Integer HandValue(Integer code);

}  // namespace parlino

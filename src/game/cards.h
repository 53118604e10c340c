// Card codes 1..52 (0 = no card): suit and value, the names the player reads, and the
// two-digit form in which codes travel in messages.
#pragma once

#include <string>

#include "errors/runtime_error.h"

namespace parlino {

constexpr int kNumCards = 52;
constexpr int kCardBack = 62;    // picture number of the card back
constexpr int kEmptyStack = 56;  // picture number of an empty stack

Integer GetCardSuit(Integer code);   // 1 Spades, 2 Diamonds, 3 Clubs, 4 Hearts; 0 for code 0
Integer GetCardValue(Integer code);  // 1 Ace .. 13 King; 13 for code 0
std::string GetCardName(Integer code, bool longForm);
std::string nformat(long number);

// Card point values: laid on the table (lowAce: the meld holds a Two) and left in a hand.
Integer MeldValue(Integer code, bool lowAce);
Integer HandValue(Integer code);

}  // namespace parlino

// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/cards.h"

namespace parlino {

namespace {
const char* const kSuitNames[] = {"Spades", "Diamonds", "Clubs", "Hearts"};
const char kSuitLetters[] = "SDCH";
const char* const kValuePrefixes[] = {"Ace of ",  "Two of ",   "Three of ", "Four of ", "Five of ",
                                      "Six of ",  "Seven of ", "Eight of ", "Nine of ", "Ten of ",
                                      "Jack of ", "Queen of ", "King of "};
// Ten is T, which keeps every short name at two characters.
const char kValueChars[] = "A23456789TJQK";
}  // namespace

std::string GetCardName(Integer code, bool longForm) {
    if (!IsCardCode(code)) return "??";
    const int suit = GetCardSuit(code) - 1;
    const int value = GetCardValue(code) - 1;
    if (longForm) return std::string(kValuePrefixes[value]) + kSuitNames[suit];
    return std::string{kValueChars[value], kSuitLetters[suit]};
}

// Pads but never cuts: 7 gives "07", 100 stays "100".
std::string nformat(long number) {
    std::string text = std::to_string(number);
    return text.size() == 1 ? "0" + text : text;
}

// Only the Ace depends on lowAce; Ten to King share one value and Two to Nine another.
Integer MeldValue(Integer code, bool lowAce) {
    const Integer v = GetCardValue(code);
    if (v == kAce) return lowAce ? kLowAcePoints : kAcePoints;
    return v >= kTen ? kHighCardPoints : kLowCardPoints;
}

// An Ace left in a hand counts as the high one.
Integer HandValue(Integer code) {
    return MeldValue(code, false);
}

}  // namespace parlino

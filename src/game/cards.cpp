#include "game/cards.h"

#include <cmath>

namespace parlino {

namespace {
const char* const kSuitNames[] = {"Spades", "Diamonds", "Clubs", "Hearts"};
const char kSuitLetters[] = "SDCH";
const char* const kValuePrefixes[] = {"Ace of ",  "Two of ",   "Three of ", "Four of ", "Five of ",
                                      "Six of ",  "Seven of ", "Eight of ", "Nine of ", "Ten of ",
                                      "Jack of ", "Queen of ", "King of "};
const char kValueChars[] = "A23456789TJQK";
}  // namespace

Integer GetCardSuit(Integer code) {
    return ToInteger(std::floor((code - 1) / 13.0 + 1));
}

Integer GetCardValue(Integer code) {
    const int r = code % 13;
    return static_cast<Integer>(r == 0 ? 13 : r);
}

std::string GetCardName(Integer code, bool longForm) {
    if (code < 1 || code > kNumCards) return "??";
    const int suit = GetCardSuit(code) - 1;
    const int value = GetCardValue(code) - 1;
    if (longForm) return std::string(kValuePrefixes[value]) + kSuitNames[suit];
    return std::string{kValueChars[value], kSuitLetters[suit]};
}

std::string nformat(long number) {
    std::string text = std::to_string(number);
    return text.size() == 1 ? "0" + text : text;
}

Integer MeldValue(Integer code, bool lowAce) {
    const Integer v = GetCardValue(code);
    if (v == 1) return lowAce ? 5 : 15;
    return v >= 10 ? 10 : 5;
}

Integer HandValue(Integer code) {
    return MeldValue(code, false);
}

}  // namespace parlino

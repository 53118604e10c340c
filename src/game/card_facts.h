// SPDX-License-Identifier: GPL-3.0-or-later
// The card facts, written once: card codes (suits, values), what is a card code, the places
// of a run (the Ace low below the Two or high above the King), and the sizes of melds.
#pragma once

#include <cstddef>

#include "errors/runtime_error.h"

namespace parlino {

// --- card codes: 1..52, 0 = no card; code = (suit - 1) * 13 + value
constexpr int kNumCards = 52;
constexpr int kNumSuits = 4;
constexpr int kValuesPerSuit = 13;

enum CardSuitCode : int { kSpades = 1, kDiamonds = 2, kClubs = 3, kHearts = 4 };
enum CardValueCode : int { kAce = 1, kTwo = 2, kTen = 10, kJack = 11, kQueen = 12, kKing = 13 };

// A card the table holds face down that this side's program does not know either (the other
// hand and the stack of a fair deal): it takes a card's place and is no card's code.
constexpr int kUnknownCard = 99;

// Whether a number is the code of a card (a peer or a damaged state may hold others).
constexpr bool IsCardCode(long code) {
    return code >= 1 && code <= kNumCards;
}

constexpr Integer CardCode(int suit, int value) {
    return static_cast<Integer>((suit - 1) * kValuesPerSuit + value);
}

namespace card_facts_detail {

constexpr Integer SuitOf(int code) {
    const int q = code - 1;
    const int below = q >= 0 ? q / kValuesPerSuit : -((-q + kValuesPerSuit - 1) / kValuesPerSuit);
    return static_cast<Integer>(below + 1);
}

constexpr Integer ValueOf(int code) {
    const int r = code % kValuesPerSuit;
    return static_cast<Integer>(r == 0 ? kValuesPerSuit : r);
}

// The suit and value of code 0 and of every card's code, worked out once: the planning of
// the computer opponent asks them millions of times a second.
struct Facts {
    Integer suit[kNumCards + 1];
    Integer value[kNumCards + 1];
};
constexpr Facts kFacts = [] {
    Facts f{};
    for (int c = 0; c <= kNumCards; ++c) {
        f.suit[c] = SuitOf(c);
        f.value[c] = ValueOf(c);
    }
    return f;
}();

}  // namespace card_facts_detail

// 1 Spades .. 4 Hearts; 0 for code 0 (the suit rounds down for codes below 1).
constexpr Integer GetCardSuit(Integer code) {
    return code >= 0 && code <= kNumCards ? card_facts_detail::kFacts.suit[code]
                                          : card_facts_detail::SuitOf(code);
}

// 1 Ace .. 13 King; 13 for code 0.
constexpr Integer GetCardValue(Integer code) {
    return code >= 0 && code <= kNumCards ? card_facts_detail::kFacts.value[code]
                                          : card_facts_detail::ValueOf(code);
}

// A run's places in a suit: 0 is the Ace below the Two, 1..12 the Two to the King, 13 the Ace
// above the King. A place outside 0..13 holds no card (0).
constexpr int kRunPlaces = 14;
constexpr int kAceHighPlace = 13;

constexpr int kAceLowPlace = 0;

constexpr Integer RunPlaceCard(int suit, int place) {
    if (place < kAceLowPlace || place > kAceHighPlace) return 0;
    return CardCode(suit, place == kAceHighPlace ? kAce : place + 1);
}
// The value at a run place; 0 outside the places.
constexpr int RunPlaceValue(int place) {
    return place < kAceLowPlace || place > kAceHighPlace ? 0 : GetCardValue(RunPlaceCard(1, place));
}
// The places of a value: the Ace has two, every other value one (low and high alike).
constexpr int LowPlace(int value) {
    return value - 1;
}
constexpr int HighPlace(int value) {
    return value == kAce ? kAceHighPlace : value - 1;
}

// --- melds: a new meld holds three cards or more; a set holds one card of each suit at most
constexpr std::size_t kMinMeldCards = 3;
constexpr std::size_t kMostOfAKind = kNumSuits;

}  // namespace parlino

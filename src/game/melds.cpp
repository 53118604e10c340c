// SPDX-License-Identifier: GPL-3.0-or-later
// Meld order and meld validity.
#include "game/melds.h"

#include <algorithm>

#include "game/cards.h"

namespace parlino {

void SortMeld(MeldCards& cards) {
    MeldCards scratch;
    scratch.reserve(cards.size());
    bool ace = false;
    bool king = false;
    for (int code = 1; code <= kNumCards; ++code) {
        for (Integer c : cards) {
            if (c != code) continue;
            scratch.push_back(c);
            ace = ace || GetCardValue(c) == kAce;
            king = king || GetCardValue(c) == kKing;
        }
    }
    // Cards outside 1..52 cannot come from a hand; keep them at the end rather than lose them.
    for (Integer c : cards) {
        if (!IsCardCode(c)) scratch.push_back(c);
    }
    if (ace && king && !scratch.empty())
        std::rotate(scratch.begin(), scratch.begin() + 1, scratch.end());
    cards = scratch;
}

bool ValidMeld(const MeldCards& cards) {
    const std::size_t n = cards.size();
    if (n == 0) return false;
    const Integer first = GetCardValue(cards[0]);
    if (n <= kMostOfAKind && std::all_of(cards.begin(), cards.end(),
                                         [&](Integer c) { return GetCardValue(c) == first; })) {
        return true;
    }
    const Integer suit = GetCardSuit(cards[0]);
    for (Integer c : cards) {
        if (GetCardSuit(c) != suit) return false;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const Integer v = GetCardValue(cards[i]);
        if (v == first + static_cast<int>(i)) continue;
        const bool aceAfterKing = i == n - 1 && v == kAce && GetCardValue(cards[i - 1]) == kKing;
        if (!aceAfterKing) return false;
    }
    return true;
}

MeldCards ColumnCards(const MeldTable& table, int column) {
    MeldCards cards;
    for (int r = 0; r < kMeldRows; ++r) {
        const long i = static_cast<long>(column) * kMeldRows + r;
        if (table.Exists(i) && table.Tag(i) > 0) cards.push_back(table.Tag(i));
    }
    return cards;
}

}  // namespace parlino

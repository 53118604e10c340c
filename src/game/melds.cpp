// SPDX-License-Identifier: GPL-3.0-or-later
// Meld order and meld validity.
#include "game/melds.h"

#include <algorithm>

#include "game/cards.h"

namespace parlino {

void SortMeld(MeldCards& cards) {
    // The cards in code order; cards outside 1..52 cannot come from a hand, and are kept at the
    // end in the order they came rather than lost.
    auto cardsEnd = cards.end();
    if (!std::all_of(cards.begin(), cards.end(), [](Integer c) { return IsCardCode(c); }))
        cardsEnd = std::stable_partition(cards.begin(), cards.end(),
                                         [](Integer c) { return IsCardCode(c); });
    std::sort(cards.begin(), cardsEnd);
    auto holds = [&](int value) {
        return std::any_of(cards.begin(), cardsEnd,
                           [&](Integer c) { return GetCardValue(c) == value; });
    };
    // A run round the King: the Ace goes above it.
    if (holds(kAce) && holds(kKing)) std::rotate(cards.begin(), cards.begin() + 1, cards.end());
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
    cards.reserve(kMeldRows);
    ReadColumn(table, column, cards);
    return cards;
}

void ReadColumn(const MeldTable& table, int column, MeldCards& cards) {
    // The column's slots that exist.
    const long from = std::max(0L, static_cast<long>(column) * kMeldRows);
    const long to = std::min(static_cast<long>(column) * kMeldRows + kMeldRows,
                             static_cast<long>(table.ImageCount()));
    for (long i = from; i < to; ++i) {
        const Integer tag = table.Tags[static_cast<std::size_t>(i)];
        if (tag > 0) cards.push_back(tag);
    }
}

}  // namespace parlino

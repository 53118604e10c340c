// SPDX-License-Identifier: GPL-3.0-or-later
// Could a card be laid on the table now? The quick pattern test that the discard rules and
// the warning use, and the stricter search that a take from below the top of the up pile
// needs so that the taker is never left holding a card that fits no meld.
#include <algorithm>

#include "game/cards.h"
#include "game/melds.h"

namespace parlino {

namespace {

// The pool: the card and the up-pile cards above it (what a take would bring along), then
// the seat's hand.
MeldCards BasePool(const TableState& st, Side seat, Integer card) {
    MeldCards pool;
    bool found = false;
    for (int i = 0; i < st.UpPileCount; ++i) {
        found = found || st.UpPile[i] == card;
        if (found) pool.push_back(st.UpPile[i]);
    }
    for (int i = 0; i < st.Count(seat); ++i) pool.push_back(st.Hand(seat)[i]);
    return pool;
}

struct Neighbours {
    int twoBelow, oneBelow, oneAbove, twoAbove;  // values, 0 = none
};

// The cards below reach round the King to a high Ace, those above from a low Ace.
Neighbours NeighboursOf(int v) {
    const int below = HighPlace(v), above = LowPlace(v);
    return {RunPlaceValue(below - 2), RunPlaceValue(below - 1), RunPlaceValue(above + 1),
            RunPlaceValue(above + 2)};
}

bool PassSucceeds(const MeldCards& pool, Integer card, bool noMeldHere, bool allOneValue) {
    const int s = GetCardSuit(card);
    const int v = GetCardValue(card);
    if (noMeldHere || allOneValue) {
        const auto sameValue = std::count_if(pool.begin(), pool.end(),
                                             [&](Integer c) { return GetCardValue(c) == v; });
        if (sameValue >= 3) return true;
    }
    if (!noMeldHere && allOneValue) return false;
    const Neighbours nb = NeighboursOf(v);
    auto present = [&](int value) {
        return value != 0 && std::any_of(pool.begin(), pool.end(), [&](Integer c) {
                   return GetCardSuit(c) == s && GetCardValue(c) == value;
               });
    };
    const bool twoBelow = present(nb.twoBelow), oneBelow = present(nb.oneBelow);
    const bool oneAbove = present(nb.oneAbove), twoAbove = present(nb.twoAbove);
    return (twoBelow && oneBelow) || (oneBelow && oneAbove && v != kAce) || (oneAbove && twoAbove);
}

bool Contains(const MeldCards& cards, Integer c) {
    return std::find(cards.begin(), cards.end(), c) != cards.end();
}

// Is there a valid meld holding every card of `laid` plus a non-empty choice from `pool`
// that includes `card`? With nothing laid it must be a new meld of three or more.
bool CanCompleteWith(const MeldCards& laid, const MeldCards& pool, Integer card) {
    const int s = GetCardSuit(card);
    const int v = GetCardValue(card);
    auto valid = [&](MeldCards meld) {
        if (meld.size() < kMinMeldCards) return false;
        SortMeld(meld);
        return ValidMeld(meld);
    };
    // A set: the laid cards and every card of the value the pool holds.
    if (std::all_of(laid.begin(), laid.end(), [&](Integer c) { return GetCardValue(c) == v; })) {
        MeldCards meld = laid;
        meld.push_back(card);
        for (Integer c : pool) {
            if (c != card && GetCardValue(c) == v && !Contains(meld, c) &&
                meld.size() < kMostOfAKind) {
                meld.push_back(c);
            }
        }
        if (valid(meld)) return true;
    }
    // A run: a stretch of the suit, Ace low (position 0) or high (position 13), that holds the
    // card and every laid card and whose other cards all come from the pool.
    for (int lo = kAceLowPlace; lo <= kAceHighPlace; ++lo) {
        for (int hi = lo + 2; hi <= kAceHighPlace; ++hi) {
            if (lo == kAceLowPlace && hi == kAceHighPlace) continue;
            MeldCards meld;
            bool possible = true;
            for (int p = lo; p <= hi && possible; ++p) {
                const Integer c = RunPlaceCard(s, p);
                possible = Contains(laid, c) || Contains(pool, c);
                meld.push_back(c);
            }
            if (!possible || !Contains(meld, card)) continue;
            if (!std::all_of(laid.begin(), laid.end(),
                             [&](Integer c) { return Contains(meld, c); }))
                continue;
            if (valid(meld)) return true;
        }
    }
    return false;
}

}  // namespace

bool CheckMeld(const TableState& st, const MeldTable& table, Integer card, Side seat) {
    const MeldCards base = BasePool(st, seat, card);
    const int columns = table.ColumnCount();
    for (int m = 0; m <= columns; ++m) {
        MeldCards pool = base;
        const MeldCards column = m < columns ? ColumnCards(table, m) : MeldCards{};
        bool allOneValue = true;
        for (Integer c : column) {
            allOneValue = allOneValue && GetCardValue(c) == GetCardValue(column.front());
            pool.push_back(c);
        }
        if (pool.size() > kNumCards) ThrowSubscript();
        if (PassSucceeds(pool, card, column.size() < kMinMeldCards, allOneValue)) return true;
    }
    return false;
}

bool CanLayDownAfterTake(const TableState& st, const MeldTable& table, Integer card, Side seat) {
    const MeldCards pool = BasePool(st, seat, card);
    if (CanCompleteWith({}, pool, card)) return true;
    for (int m = 0; m < table.ColumnCount(); ++m) {
        const MeldCards column = ColumnCards(table, m);
        if (!column.empty() && CanCompleteWith(column, pool, card)) return true;
    }
    return false;
}

}  // namespace parlino

// SPDX-License-Identifier: GPL-3.0-or-later
// Could a card be laid on the table now? The quick pattern test that the discard rules and
// the warning use, and the stricter search that a take from below the top of the up pile
// needs so that the taker is never left holding a card that fits no meld.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/cards.h"
#include "game/melds.h"

namespace parlino {

namespace {

// The pool: the card and the up-pile cards above it (what a take would bring along), then
// the seat's hand.
MeldCards BasePool(const TableState& st, Side seat, Integer card) {
    MeldCards pool;
    pool.reserve(static_cast<std::size_t>(std::max(0, st.UpPileCount + st.Count(seat))));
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

std::uint64_t CodesOf(const MeldCards& cards, bool* others = nullptr) {
    std::uint64_t codes = 0;
    for (Integer c : cards) {
        if (IsCardCode(c)) {
            codes |= std::uint64_t{1} << c;
        } else if (others) {
            *others = true;
        }
    }
    return codes;
}

// The run half of the search below for a card that is a card's code, with the cards as bits:
// a stretch that misses a card cannot be mended by growing it, and a laid card that is no
// card's code is in no stretch. A stretch of three places or more in a row, the Ace at one
// end only, is a run the rules allow, so the first that holds the card and every laid card,
// its other cards from the pool, answers.
bool CanCompleteRun(const MeldCards& laid, std::uint64_t poolCodes, Integer card) {
    const int s = GetCardSuit(card);
    bool strangerLaid = false;
    const std::uint64_t laidCodes = CodesOf(laid, &strangerLaid);
    if (strangerLaid) return false;
    // A laid card of another suit is in no stretch of this one.
    if (std::any_of(laid.begin(), laid.end(), [&](Integer c) { return GetCardSuit(c) != s; }))
        return false;
    const std::uint64_t known = laidCodes | poolCodes;
    auto bit = [](Integer c) { return std::uint64_t{1} << c; };
    for (int lo = kAceLowPlace; lo <= kAceHighPlace; ++lo) {
        std::uint64_t stretch = 0;
        for (int hi = lo; hi <= kAceHighPlace; ++hi) {
            if (lo == kAceLowPlace && hi == kAceHighPlace) break;
            const Integer c = RunPlaceCard(s, hi);
            if ((known & bit(c)) == 0) break;
            stretch |= bit(c);
            if (hi >= lo + 2 && (stretch & bit(card)) != 0 && (laidCodes & ~stretch) == 0)
                return true;
        }
    }
    return false;
}

// Is there a valid meld holding every card of `laid` plus a non-empty choice from `pool`
// that includes `card`? With nothing laid it must be a new meld of three or more.
// `poolCodes`: the pool's card codes as bits; `meld`: room for the melds tried.
bool CanCompleteWith(const MeldCards& laid, const MeldCards& pool, std::uint64_t poolCodes,
                     Integer card, MeldCards& meld) {
    const int s = GetCardSuit(card);
    const int v = GetCardValue(card);
    auto valid = [&] {
        if (meld.size() < kMinMeldCards) return false;
        SortMeld(meld);
        return ValidMeld(meld);
    };
    // A set: the laid cards and every card of the value the pool holds.
    if (std::all_of(laid.begin(), laid.end(), [&](Integer c) { return GetCardValue(c) == v; })) {
        meld.assign(laid.begin(), laid.end());
        meld.push_back(card);
        for (Integer c : pool) {
            if (c != card && GetCardValue(c) == v && !Contains(meld, c) &&
                meld.size() < kMostOfAKind) {
                meld.push_back(c);
            }
        }
        if (valid()) return true;
    }
    // A run: a stretch of the suit, Ace low (position 0) or high (position 13), that holds the
    // card and every laid card and whose other cards all come from the pool.
    if (IsCardCode(card)) return CanCompleteRun(laid, poolCodes, card);
    for (int lo = kAceLowPlace; lo <= kAceHighPlace; ++lo) {
        for (int hi = lo + 2; hi <= kAceHighPlace; ++hi) {
            if (lo == kAceLowPlace && hi == kAceHighPlace) continue;
            meld.clear();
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
            if (valid()) return true;
        }
    }
    return false;
}

// What a pass asks of its pool, gathered without building it: how many cards it holds, how
// many of them have the card's value, and which card codes are in it (one bit per code).
struct PoolFacts {
    std::size_t size = 0;
    long sameValue = 0;
    std::uint64_t codes = 0;

    void Add(Integer c, int value) {
        ++size;
        sameValue += GetCardValue(c) == value;
        if (IsCardCode(c)) codes |= std::uint64_t{1} << c;
    }
};

// What the pattern tests read of one column: its cards (the slots with a tag above 0, in
// order), how many of them have each value, whether they all have one value, and their card codes
// as bits.
struct ColumnFacts {
    MeldCards cards;
    std::size_t size = 0;
    bool allOneValue = true;
    std::uint8_t ofValue[kKing + 1] = {};
    std::uint64_t codes = 0;
};

// The facts of every column of a table, worked out again only when the table's tags change:
// the draws of one turn ask the pattern test of every card of the up pile on the same table.
// The facts are this thread's, and the tags they were worked out from are kept beside them.
const std::vector<ColumnFacts>& FactsOfColumns(const MeldTable& table) {
    thread_local std::vector<Integer> tags;
    thread_local std::vector<ColumnFacts> facts;
    thread_local bool made = false;
    if (made && tags == table.Tags) return facts;
    tags = table.Tags;
    made = true;
    const int columns = table.ColumnCount();
    facts.assign(static_cast<std::size_t>(columns), ColumnFacts{});
    for (int m = 0; m < columns; ++m) {
        ColumnFacts& f = facts[static_cast<std::size_t>(m)];
        int first = 0;
        // The column's slots that exist, read straight from the tags.
        const std::size_t from = static_cast<std::size_t>(m) * kMeldRows;
        const std::size_t to = std::min(from + kMeldRows, table.Tags.size());
        for (std::size_t at = from; at < to; ++at) {
            const Integer c = table.Tags[at];
            if (c <= 0) continue;
            const int value = GetCardValue(c);
            f.cards.push_back(c);
            if (f.size++ == 0) first = value;
            f.allOneValue = f.allOneValue && value == first;
            ++f.ofValue[value];
            if (IsCardCode(c)) f.codes |= std::uint64_t{1} << c;
        }
    }
    return facts;
}

// The pattern test for a card that is a card's code: the pool of each pass is the base pool
// and one column (the last pass none), and a card of the suit is in it exactly when its code is.
bool CheckCardMeld(const TableState& st, const MeldTable& table, Integer card, Side seat) {
    const int s = GetCardSuit(card);
    const int v = GetCardValue(card);
    PoolFacts base;
    bool found = false;
    for (int i = 0; i < st.UpPileCount; ++i) {
        found = found || st.UpPile[i] == card;
        if (found) base.Add(st.UpPile[i], v);
    }
    for (int i = 0; i < st.Count(seat); ++i) base.Add(st.Hand(seat)[i], v);
    const Neighbours nb = NeighboursOf(v);
    const std::vector<ColumnFacts>& columns = FactsOfColumns(table);
    const ColumnFacts none;
    for (std::size_t m = 0; m <= columns.size(); ++m) {
        const ColumnFacts& column = m < columns.size() ? columns[m] : none;
        PoolFacts pool = base;
        pool.size += column.size;
        pool.sameValue += column.ofValue[v];
        pool.codes |= column.codes;
        if (pool.size > kNumCards) ThrowSubscript();
        const bool noMeldHere = column.size < kMinMeldCards;
        if ((noMeldHere || column.allOneValue) && pool.sameValue >= 3) return true;
        if (!noMeldHere && column.allOneValue) continue;
        auto present = [&](int value) {
            return value != 0 && (pool.codes >> CardCode(s, value) & 1) != 0;
        };
        const bool twoBelow = present(nb.twoBelow), oneBelow = present(nb.oneBelow);
        const bool oneAbove = present(nb.oneAbove), twoAbove = present(nb.twoAbove);
        if ((twoBelow && oneBelow) || (oneBelow && oneAbove && v != kAce) || (oneAbove && twoAbove))
            return true;
    }
    return false;
}

}  // namespace

bool CheckMeld(const TableState& st, const MeldTable& table, Integer card, Side seat) {
    if (IsCardCode(card)) return CheckCardMeld(st, table, card, seat);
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
    const std::uint64_t poolCodes = CodesOf(pool);
    MeldCards meld;  // the melds tried, in one buffer
    meld.reserve(kMeldRows + 1);
    if (CanCompleteWith({}, pool, poolCodes, card, meld)) return true;
    for (const ColumnFacts& column : FactsOfColumns(table)) {
        if (!column.cards.empty() && CanCompleteWith(column.cards, pool, poolCodes, card, meld))
            return true;
    }
    return false;
}

}  // namespace parlino

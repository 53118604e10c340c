// SPDX-License-Identifier: GPL-3.0-or-later
// Listing the moves a seat may make: the candidates come from the seat's hand and the table,
// and the oracle keeps those it allows, so the list and the judge can never disagree.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "game/card_facts.h"
#include "game/oracle.h"
#include "game/rules.h"

namespace parlino::rules {

namespace {

bool Contains(const std::vector<Integer>& cards, Integer c) {
    return std::find(cards.begin(), cards.end(), c) != cards.end();
}

// Every subset of `cards` with at least `least` (at least one) and at most `most` members,
// handed to `take` one by one.
template <typename Take>
void Subsets(const std::vector<Integer>& cards, std::size_t most, std::size_t least, Take&& take) {
    const unsigned n = static_cast<unsigned>(cards.size());
    if (n < least) return;
    for (unsigned mask = 1; mask < (1u << n); ++mask) {
        const auto members = static_cast<std::size_t>(std::popcount(mask));
        if (members < least || members > most) continue;
        std::vector<Integer> pick;
        pick.reserve(members);
        for (unsigned i = 0; i < n; ++i) {
            if (mask & (1u << i)) pick.push_back(cards[i]);
        }
        take(std::move(pick));
    }
}

// The hand's cards of the value, into `out`, whose room the caller may keep.
void OfValue(const std::vector<Integer>& hand, int value, std::vector<Integer>& out) {
    out.clear();
    for (Integer c : hand) {
        if (GetCardValue(c) == value) out.push_back(c);
    }
}

}  // namespace

std::vector<std::vector<Integer>> MeldCandidates(const std::vector<Integer>& hand) {
    std::vector<std::vector<Integer>> out;
    auto add = [&](std::vector<Integer> cards) {
        // The Ace to the King is found twice, once from each end of the suit.
        std::sort(cards.begin(), cards.end());
        if (std::find(out.begin(), out.end(), cards) == out.end()) out.push_back(std::move(cards));
    };
    // The hand by value, each in hand order, and its card codes as bits: a set needs three
    // of a value, a run its cards one after the other.
    std::size_t ofValue[kKing + 1] = {};
    std::uint64_t held = 0;
    for (Integer c : hand) {
        const int value = GetCardValue(c);
        if (value >= kAce && value <= kKing) ++ofValue[value];
        if (IsCardCode(c)) held |= std::uint64_t{1} << c;
    }
    auto holds = [&](Integer c) { return (held >> c & 1) != 0; };
    std::vector<Integer> of;
    for (int value = kAce; value <= kKing; ++value) {
        if (ofValue[value] < kMinMeldCards) continue;
        OfValue(hand, value, of);
        Subsets(of, kMostOfAKind, kMinMeldCards, add);
    }
    for (int suit = kSpades; suit <= kHearts; ++suit) {
        int placesHeld = 0;
        for (int p = kAceLowPlace; p <= kAceHighPlace; ++p)
            placesHeld += holds(RunPlaceCard(suit, p)) ? 1 : 0;
        if (placesHeld < static_cast<int>(kMinMeldCards)) continue;  // no run in this suit
        for (int lo = kAceLowPlace; lo <= kAceHighPlace; ++lo) {
            int hi = lo;
            while (hi <= kAceHighPlace && holds(RunPlaceCard(suit, hi)) &&
                   !(lo == kAceLowPlace && hi == kAceHighPlace))  // the Ace is one end
                ++hi;
            // Every stretch of three or more from `lo` is a run.
            for (int end = lo + static_cast<int>(kMinMeldCards) - 1; end < hi; ++end) {
                std::vector<Integer> run;
                for (int p = lo; p <= end; ++p) run.push_back(RunPlaceCard(suit, p));
                add(std::move(run));
            }
        }
    }
    return out;
}

std::vector<std::vector<Integer>> LayOffCandidates(const std::vector<Integer>& hand,
                                                   const MeldCards& column) {
    std::vector<std::vector<Integer>> out;
    const int value = GetCardValue(column.front());
    const bool isSet = std::all_of(column.begin(), column.end(),
                                   [&](Integer c) { return GetCardValue(c) == value; });
    if (isSet) {
        if (column.size() < kMostOfAKind) {
            std::vector<Integer> of;
            OfValue(hand, value, of);
            Subsets(of, kMostOfAKind - column.size(), 1,
                    [&](std::vector<Integer> pick) { out.push_back(std::move(pick)); });
        }
        return out;
    }
    std::uint64_t held = 0;
    for (Integer c : hand) {
        if (IsCardCode(c)) held |= std::uint64_t{1} << c;
    }
    // A card of a column that is no card's code names no suit a hand can hold; look for it as
    // it is.
    auto holds = [&](Integer c) {
        return IsCardCode(c) ? (held >> c & 1) != 0 : Contains(hand, c);
    };
    const int suit = GetCardSuit(column.front());
    const bool hasKing = std::any_of(column.begin(), column.end(),
                                     [](Integer c) { return GetCardValue(c) == kKing; });
    int lo = kAceHighPlace + 1, hi = -1;
    for (Integer c : column) {
        const int v = GetCardValue(c);
        const int place = hasKing ? HighPlace(v) : LowPlace(v);
        lo = std::min(lo, place);
        hi = std::max(hi, place);
    }
    std::vector<Integer> below;  // nearest first
    for (int lower = lo; lower >= kAceLowPlace; --lower) {
        if (lower < lo) {
            if (!holds(RunPlaceCard(suit, lower))) break;
            below.push_back(RunPlaceCard(suit, lower));
        }
        std::vector<Integer> cards = below;
        for (int upper = hi; upper <= kAceHighPlace; ++upper) {
            if (upper > hi) {
                if (lower == kAceLowPlace && upper == kAceHighPlace) break;
                if (!holds(RunPlaceCard(suit, upper))) break;
                cards.push_back(RunPlaceCard(suit, upper));
            }
            if (!cards.empty()) out.push_back(cards);
        }
    }
    return out;
}

std::vector<Move> LegalMoves(const TableState& st, const MeldTable& melds, Side seat) {
    std::vector<Move> moves;
    const Phase phase = PhaseOf(st);
    if (phase.step == Phase::Step::NoRound || phase.seat != seat) return moves;
    auto add = [&](Move m) {
        if (IsLegal(st, melds, seat, m) == Refusal::None) moves.push_back(std::move(m));
    };
    if (phase.step == Phase::Step::Draw) {
        moves.reserve(static_cast<std::size_t>(std::max<int>(st.UpPileCount, 0)) + 1);
        add({Move::Kind::DrawStack, -1, {}});
        for (int i = 0; i < st.UpPileCount; ++i) add({Move::Kind::TakeUp, i, {}});
        return moves;
    }
    std::vector<Integer> hand;
    for (int i = 0; i < st.Count(seat); ++i) {
        // Only the codes of cards: anything else a peer put there is not a card to play.
        if (IsCardCode(st.Hand(seat)[i])) hand.push_back(st.Hand(seat)[i]);
    }
    for (std::vector<Integer>& cards : MeldCandidates(hand))
        add({Move::Kind::Meld, -1, std::move(cards)});
    for (int col = 0; col < melds.ColumnCount(); ++col) {
        const MeldCards column = ColumnCards(melds, col);
        if (column.empty()) continue;
        for (std::vector<Integer>& cards : LayOffCandidates(hand, column))
            add({Move::Kind::LayOff, col, std::move(cards)});
    }
    for (Integer c : hand) add({Move::Kind::Discard, -1, {c}});
    return moves;
}

}  // namespace parlino::rules

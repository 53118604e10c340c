#include "bot/moves.h"

#include <algorithm>
#include <bit>

#include "game/cards.h"
#include "game/melds.h"
#include "game/rules.h"

namespace parlino::bot {

namespace {

bool Holds(const std::vector<Integer>& cards, Integer c) {
    return std::find(cards.begin(), cards.end(), c) != cards.end();
}

// Every subset of `cards` with at least `least` (at least one) and at most `most` members.
std::vector<std::vector<Integer>> Subsets(const std::vector<Integer>& cards, std::size_t most,
                                          std::size_t least = 1) {
    std::vector<std::vector<Integer>> out;
    const unsigned n = static_cast<unsigned>(cards.size());
    if (n < least) return out;
    for (unsigned mask = 1; mask < (1u << n); ++mask) {
        if (static_cast<std::size_t>(std::popcount(mask)) < least) continue;
        std::vector<Integer> pick;
        for (unsigned i = 0; i < n; ++i) {
            if (mask & (1u << i)) pick.push_back(cards[i]);
        }
        if (pick.size() <= most) out.push_back(pick);
    }
    return out;
}

std::vector<Integer> OfValue(const std::vector<Integer>& hand, int value) {
    std::vector<Integer> out;
    for (Integer c : hand) {
        if (GetCardValue(c) == value) out.push_back(c);
    }
    return out;
}

}  // namespace

std::string Describe(const Move& move) {
    std::string cards;
    for (Integer c : move.cards) {
        cards += ' ';
        cards += GetCardName(c, false);
    }
    switch (move.kind) {
        case Move::Kind::DrawStack:
            return "draw from the stack";
        case Move::Kind::TakeUp:
            return "take the up pile from position " + std::to_string(move.index);
        case Move::Kind::Meld:
            return "meld" + cards;
        case Move::Kind::LayOff:
            return "lay off" + cards + " on column " + std::to_string(move.index);
        case Move::Kind::Discard:
            return "discard" + cards;
    }
    return "";
}

std::vector<Integer> View::Hand() const {
    std::vector<Integer> hand;
    for (int i = 0; i < st.LocalCount; ++i) {
        // Only the codes of cards: anything else a peer put there is not a card to play.
        if (st.LocalHand[i] >= 1 && st.LocalHand[i] <= 52) hand.push_back(st.LocalHand[i]);
    }
    return hand;
}

std::vector<Move> LegalDraws(const View& v) {
    std::vector<Move> moves;
    if (!v.ToDraw()) return moves;
    if (v.st.StackCount > 0) moves.push_back({Move::Kind::DrawStack, -1, {}});
    const int top = v.st.UpPileCount - 1;
    for (int i = 0; i <= top; ++i) {
        const Integer card = v.st.UpPile[i];
        if (i == top || rules::MayTakeFromBelow(v.st, v.table, card)) {
            moves.push_back({Move::Kind::TakeUp, i, {}});
        }
    }
    return moves;
}

std::vector<Move> MeldsFrom(const std::vector<Integer>& hand, Integer mustMeld) {
    std::vector<Move> moves;
    auto add = [&](std::vector<Integer> cards) {
        if (rules::MayLayDown(cards, mustMeld, false, {}) != rules::LayDownRefusal::None) return;
        // The Ace to the King is found twice, once from each end of the suit.
        std::sort(cards.begin(), cards.end());
        for (const Move& m : moves) {
            if (m.cards == cards) return;
        }
        moves.push_back({Move::Kind::Meld, -1, cards});
    };
    for (int value = kAce; value <= kKing; ++value) {
        // A new meld has three cards at least; smaller picks would only be refused.
        for (const auto& pick : Subsets(OfValue(hand, value), kNumSuits, 3)) add(pick);
    }
    for (int suit = kSpades; suit <= kHearts; ++suit) {
        for (int lo = 0; lo < kRunPlaces; ++lo) {
            std::vector<Integer> run;
            for (int hi = lo; hi < kRunPlaces && Holds(hand, RunPlaceCard(suit, hi)); ++hi) {
                if (lo == 0 && hi == kAceHighPlace) break;  // the Ace cannot be both ends
                run.push_back(RunPlaceCard(suit, hi));
                if (run.size() >= 3) add(run);
            }
        }
    }
    return moves;
}

std::vector<Move> LayOffsFrom(const std::vector<Integer>& hand, const MeldTable& table,
                              Integer mustMeld) {
    std::vector<Move> moves;
    for (int col = 0; col < table.ColumnCount(); ++col) {
        const MeldCards column = ColumnCards(table, col);
        if (column.empty()) continue;
        auto add = [&](const std::vector<Integer>& cards) {
            if (rules::MayLayDown(cards, mustMeld, true, column) == rules::LayDownRefusal::None)
                moves.push_back({Move::Kind::LayOff, col, cards});
        };
        const int value = GetCardValue(column.front());
        const bool isSet = std::all_of(column.begin(), column.end(),
                                       [&](Integer c) { return GetCardValue(c) == value; });
        if (isSet) {
            if (column.size() < kNumSuits) {
                for (const auto& pick : Subsets(OfValue(hand, value), kNumSuits - column.size()))
                    add(pick);
            }
            continue;
        }
        // A run grows at either end, or at both at once.
        const int suit = GetCardSuit(column.front());
        const bool hasKing = std::any_of(column.begin(), column.end(),
                                         [](Integer c) { return GetCardValue(c) == kKing; });
        int lo = kRunPlaces, hi = -1;
        for (Integer c : column) {
            const int v = GetCardValue(c);
            const int place = v == kAce ? (hasKing ? kAceHighPlace : 0) : v - 1;
            lo = std::min(lo, place);
            hi = std::max(hi, place);
        }
        std::vector<Integer> below;  // nearest first
        for (int lower = lo; lower >= 0; --lower) {
            if (lower < lo) {
                if (!Holds(hand, RunPlaceCard(suit, lower))) break;
                below.push_back(RunPlaceCard(suit, lower));
            }
            std::vector<Integer> cards = below;
            for (int upper = hi; upper < kRunPlaces; ++upper) {
                if (upper > hi) {
                    if (lower == 0 && upper == kAceHighPlace) break;
                    if (!Holds(hand, RunPlaceCard(suit, upper))) break;
                    cards.push_back(RunPlaceCard(suit, upper));
                }
                add(cards);
            }
        }
    }
    return moves;
}

bool DiscardAllowed(const TableState& st, const MeldTable& table, Integer card) {
    return rules::MayDiscard(st, table, card) == rules::DiscardRefusal::None;
}

std::vector<Move> LegalPlays(const View& v) {
    std::vector<Move> moves;
    if (!v.ToPlay()) return moves;
    const std::vector<Integer> hand = v.Hand();
    for (Move& m : MeldsFrom(hand, v.st.MustMeldCard)) moves.push_back(std::move(m));
    for (Move& m : LayOffsFrom(hand, v.table, v.st.MustMeldCard)) moves.push_back(std::move(m));
    for (Integer c : hand) {
        if (DiscardAllowed(v.st, v.table, c)) moves.push_back({Move::Kind::Discard, -1, {c}});
    }
    return moves;
}

namespace {

// Takes away a selection left behind by a refused meld, so the next one starts clean.
void ClearSelection(Game& g) {
    const TableState& st = g.State();
    if (st.MyTurn == 0 || st.HasDrawn == 0 || g.RoundSettled()) return;
    for (int i = 0; i < st.LocalCount; ++i) {
        if (g.LocalSelection()[i] != 0) g.imgLocal_MouseDown(i, 1);
    }
}

}  // namespace

void Perform(Game& g, const Move& move) {
    switch (move.kind) {
        case Move::Kind::DrawStack:
            g.imgStack_Click();
            return;
        case Move::Kind::TakeUp:
            g.imgUpPile_Click(move.index);
            return;
        case Move::Kind::Meld:
        case Move::Kind::LayOff:
            ClearSelection(g);
            for (Integer c : move.cards) {
                const int at = rules::FindInHand(g.State(), Side::Local, c);
                if (at >= 0) g.imgLocal_MouseDown(at, 1);
            }
            if (move.kind == Move::Kind::Meld) {
                g.frTable_Click();
            } else {
                g.imgMeld_Click(move.index * kMeldRows);
            }
            ClearSelection(g);
            return;
        case Move::Kind::Discard:
            if (!move.cards.empty()) {
                const int at = rules::FindInHand(g.State(), Side::Local, move.cards.front());
                if (at >= 0) g.imgLocal_MouseDown(at, 2);
            }
            return;
    }
}

}  // namespace parlino::bot

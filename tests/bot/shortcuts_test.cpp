// SPDX-License-Identifier: GPL-3.0-or-later
// The quicker answers the default level's planning takes are the rules' own answers, over many
// random positions: the new melds it lists without asking each of them again, the discard
// facts of a plan read from the cards it lays rather than from the table it leaves, and the
// test for a take from below the top against a search of every way to lay the card down.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "bot/local_match.h"
#include "bot/moves.h"
#include "game/cards.h"
#include "game/melds.h"
#include "game/oracle.h"
#include "game/rules.h"

namespace parlino::bot::testing {
namespace {

using Rng = std::mt19937;

int Below(Rng& rng, int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

// The deck's codes in a random order.
std::vector<Integer> Shuffled(Rng& rng) {
    std::vector<Integer> deck;
    for (Integer c = 1; c <= kNumCards; ++c) deck.push_back(c);
    std::shuffle(deck.begin(), deck.end(), rng);
    return deck;
}

TEST(BotShortcuts, NewMeldsListedAreTheOnesTheRulesAllow) {
    Rng rng(1701);
    // Codes a damaged state may hold beside the cards: no card, past the deck, unknown.
    const Integer odd[] = {0, 53, 66, kUnknownCard, -1};
    int compared = 0, withMust = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::vector<Integer> deck = Shuffled(rng);
        std::vector<Integer> hand(deck.begin(), deck.begin() + 3 + Below(rng, 14));
        if (round % 7 == 0) hand.push_back(odd[Below(rng, 5)]);
        if (round % 11 == 0) hand.push_back(hand[static_cast<std::size_t>(Below(rng, 3))]);
        const Integer must =
            round % 3 == 0
                ? hand[static_cast<std::size_t>(Below(rng, static_cast<int>(hand.size())))]
                : Integer{0};
        std::vector<Move> expected;
        for (const std::vector<Integer>& cards : rules::MeldCandidates(hand)) {
            if (rules::MayLayDown(cards, must, false, {}) == rules::LayDownRefusal::None)
                expected.push_back({Move::Kind::Meld, -1, cards});
        }
        ASSERT_EQ(MeldsFrom(hand, must), expected) << "round " << round;
        compared += static_cast<int>(expected.size());
        withMust += must != 0 && !expected.empty();
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(withMust, 100);
}

// Positions of default-level games, each seen from the seat to play once it has drawn.
std::vector<std::pair<TableState, MeldTable>> PlayPositions() {
    std::vector<std::pair<TableState, MeldTable>> out;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        LocalMatch match(Level::Default, Level::Default, seed);
        match.Connect();
        for (int n = 0; n < 2500 && match.Step(); ++n) {
            for (Game* g : {&match.Server(), &match.Client()}) {
                const rules::Phase phase = rules::PhaseOf(g->State());
                if (phase.step == rules::Phase::Step::Play)
                    out.emplace_back(g->State(), g->Melds());
            }
        }
    }
    return out;
}

std::uint64_t Bits(const std::vector<Integer>& cards) {
    std::uint64_t bits = 0;
    for (Integer c : cards) bits |= std::uint64_t{1} << c;
    return bits;
}

TEST(BotShortcuts, DiscardFactsAfterLayingAreThoseOfTheTableTheLayDownsLeave) {
    Rng rng(2203);
    int compared = 0, mustCleared = 0;
    for (auto [st, melds] : PlayPositions()) {
        const Side seat = rules::PhaseOf(st).seat;
        std::uint64_t hand = 0;
        for (int i = 0; i < st.Count(seat); ++i) hand |= std::uint64_t{1} << st.Hand(seat)[i];
        if (std::popcount(hand) != st.Count(seat)) continue;
        const TableState before = st;
        std::uint64_t laid = 0;
        // Lay-downs the rules allow, one after another, as far as the hand goes.
        for (;;) {
            std::vector<Move> lays;
            for (Move& m : rules::LegalMoves(st, melds, seat)) {
                if (m.kind != Move::Kind::Discard) lays.push_back(std::move(m));
            }
            if (lays.empty()) break;
            const Move& m =
                lays[static_cast<std::size_t>(Below(rng, static_cast<int>(lays.size())))];
            rules::Apply(st, melds, seat, m);
            laid |= Bits(m.cards);
            if (st.Count(seat) == 0) break;
            const rules::DiscardFacts quick = rules::DiscardFactsAfterLaying(before, seat, laid);
            const rules::DiscardFacts real = rules::DiscardFactsOf(st, seat);
            ASSERT_EQ(quick.mustMeld, real.mustMeld);
            ASSERT_EQ(quick.noDiscard, real.noDiscard);
            ASSERT_EQ(quick.handCount, real.handCount);
            ++compared;
            mustCleared += before.MustMeld(seat) != 0 && real.mustMeld == 0;
        }
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(mustCleared, 5);
}

// A random meld of cards still in `deck` (taken out of it): a set of three or four, or a run
// of three to five places.
std::vector<Integer> RandomMeld(Rng& rng, std::vector<Integer>& deck) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::vector<Integer> meld;
        if (Below(rng, 2) == 0) {
            const int value = 1 + Below(rng, kValuesPerSuit);
            for (int suit = kSpades; suit <= kHearts; ++suit) meld.push_back(CardCode(suit, value));
            if (Below(rng, 2) == 0) meld.erase(meld.begin() + Below(rng, 4));
        } else {
            const int suit = 1 + Below(rng, kNumSuits), length = 3 + Below(rng, 3);
            const int from = Below(rng, kRunPlaces - length + 1);
            if (from == kAceLowPlace && from + length - 1 == kAceHighPlace) continue;
            for (int p = from; p < from + length; ++p) meld.push_back(RunPlaceCard(suit, p));
        }
        const bool free = std::all_of(meld.begin(), meld.end(), [&](Integer c) {
            return std::find(deck.begin(), deck.end(), c) != deck.end();
        });
        if (!free) continue;
        for (Integer c : meld) deck.erase(std::find(deck.begin(), deck.end(), c));
        SortMeld(meld);
        return meld;
    }
    return {};
}

// Whether some cards of `pool` that include `card` make a new meld, or a lay-off onto a
// column, that the rules allow: every choice is tried.
bool SomeLayDownHolds(const std::vector<Integer>& pool, Integer card, const MeldTable& table) {
    const unsigned n = static_cast<unsigned>(pool.size());
    for (unsigned mask = 1; mask < (1u << n); ++mask) {
        std::vector<Integer> pick;
        for (unsigned i = 0; i < n; ++i) {
            if (mask >> i & 1) pick.push_back(pool[i]);
        }
        if (std::find(pick.begin(), pick.end(), card) == pick.end()) continue;
        if (rules::MayLayDown(pick, 0, false, {}) == rules::LayDownRefusal::None) return true;
        for (int col = 0; col < table.ColumnCount(); ++col) {
            if (rules::MayLayDown(pick, 0, true, ColumnCards(table, col)) ==
                rules::LayDownRefusal::None)
                return true;
        }
    }
    return false;
}

TEST(BotShortcuts, TakeFromBelowIsAllowedExactlyWhenSomeLayDownHoldsTheCard) {
    Rng rng(4111);
    int allowed = 0, refused = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<Integer> deck = Shuffled(rng);
        MeldTable table;
        for (int m = Below(rng, 4); m > 0; --m) {
            const std::vector<Integer> meld = RandomMeld(rng, deck);
            if (!meld.empty())
                rules::PlaceMeld(table, rules::AddMeldColumn(table, Side::Local), meld);
        }
        TableState st;
        const int hand = Below(rng, 7), up = 1 + Below(rng, 6);
        for (int i = 0; i < hand; ++i) Push(st.LocalHand, st.LocalCount, deck[i]);
        for (int i = 0; i < up; ++i) Push(st.UpPile, st.UpPileCount, deck[hand + i]);
        const int at = Below(rng, up);
        const Integer card = st.UpPile[at];
        std::vector<Integer> pool;
        for (int i = at; i < up; ++i) pool.push_back(st.UpPile[i]);
        for (int i = 0; i < hand; ++i) pool.push_back(st.LocalHand[i]);
        const bool expected = SomeLayDownHolds(pool, card, table);
        ASSERT_EQ(CanLayDownAfterTake(st, table, card, Side::Local), expected)
            << "round " << round << ", card " << GetCardName(card, false);
        (expected ? allowed : refused)++;
    }
    EXPECT_GT(allowed, 250);
    EXPECT_GT(refused, 250);
}

}  // namespace
}  // namespace parlino::bot::testing

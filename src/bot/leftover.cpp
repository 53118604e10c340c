// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/leftover.h"

#include <algorithm>
#include <cstdint>

#include "game/cards.h"
#include "game/encoding.h"

namespace parlino::bot {

namespace {

using Cards = std::uint64_t;

struct Meld {
    Cards cards = 0;
    int points = 0;  // what laying it down scores
    int cost = 0;    // what its cards cost while held
};

// Far more than a hand of a dozen cards needs; a huge hand keeps the best found by then.
constexpr long kStepLimit = 4000;

class BestMelds {
public:
    explicit BestMelds(const std::vector<Meld>& melds) : melds_(melds) {}
    // The points laid and the hand cost spared by the best set of melds that share no card.
    Leftover Run() {
        Dfs(0, 0, {});
        return best_;
    }

private:
    void Dfs(std::size_t from, Cards used, Leftover sum) {
        if (++steps_ > kStepLimit) return;
        if (sum.laid + sum.held > best_.laid + best_.held) best_ = sum;
        for (std::size_t j = from; j < melds_.size(); ++j) {
            const Meld& m = melds_[j];
            if (m.cards & used) continue;
            Dfs(j + 1, used | m.cards, {sum.laid + m.points, sum.held + m.cost});
        }
    }
    const std::vector<Meld>& melds_;
    long steps_ = 0;
    Leftover best_;
};

}  // namespace

Leftover AfterBestMelds(const std::vector<Integer>& hand) {
    Cards held = 0;
    int cost = 0;
    for (Integer c : hand) {
        if (c < 1 || c > kNumCards) continue;
        held |= Cards{1} << c;
        cost += HandValue(c);
    }
    auto has = [&](Integer c) { return c >= 1 && c <= kNumCards && (held >> c & 1) != 0; };
    std::vector<Meld> melds;
    auto add = [&](const std::vector<Integer>& cards) {
        const bool two = std::any_of(cards.begin(), cards.end(),
                                     [](Integer c) { return GetCardValue(c) == kTwo; });
        Meld m;
        for (Integer c : cards) {
            m.cards |= Cards{1} << c;
            m.points += MeldValue(c, two);
            m.cost += HandValue(c);
        }
        melds.push_back(m);
    };
    // Sets: the four of a value, or any three of them.
    for (int value = kAce; value <= kKing; ++value) {
        std::vector<Integer> of;
        for (int s = kSpades; s <= kHearts; ++s) {
            if (has(CardCode(s, value))) of.push_back(CardCode(s, value));
        }
        if (of.size() < 3) continue;
        add(of);
        if (of.size() < 4) continue;
        for (std::size_t skip = 0; skip < 4; ++skip) {
            std::vector<Integer> three;
            for (std::size_t i = 0; i < 4; ++i) {
                if (i != skip) three.push_back(of[i]);
            }
            add(three);
        }
    }
    // Runs: every stretch of three or more places held in a row, the Ace low or high.
    for (int s = kSpades; s <= kHearts; ++s) {
        for (int from = 0; from < kRunPlaces; ++from) {
            std::vector<Integer> run;
            // From the low Ace the run stops at the King: the Ace is one card.
            const int end = from == 0 ? kAceHighPlace : kRunPlaces;
            for (int p = from; p < end && has(RunPlaceCard(s, p)); ++p) {
                run.push_back(RunPlaceCard(s, p));
                if (run.size() >= 3) add(run);
            }
        }
    }
    // The biggest first, so that a search cut short has seen the best of them.
    std::stable_sort(melds.begin(), melds.end(), [](const Meld& a, const Meld& b) {
        return a.points + a.cost > b.points + b.cost;
    });
    Leftover spared = BestMelds(melds).Run();
    return {spared.laid, cost - spared.held};
}

}  // namespace parlino::bot

// SPDX-License-Identifier: GPL-3.0-or-later
// The information boundary of the move choice: the view a level receives holds nothing a
// player at the window cannot see, so moving the unseen cards around never changes a choice.
#include "bot/view.h"

#include <gtest/gtest.h>

#include <random>

#include "bot/local_match.h"
#include "bot/strategy.h"
#include "bot_position.h"

namespace parlino::bot::testing {
namespace {

// Positions from whole games between two default-level players, on turn, at every stage of
// a round (a card or more taken from the up pile by the opponent among them).
std::vector<Position> PositionsFromPlay() {
    std::vector<Position> out;
    for (std::uint64_t seed = 11; seed < 14; ++seed) {
        LocalMatch match(Level::Default, Level::Default, seed);
        match.Connect();
        for (int n = 0; n < 1500 && match.Step(); ++n) {
            if (n % 23 != 0) continue;
            for (Game* g : {&match.Server(), &match.Client()}) {
                const View v = View::Of(*g);
                if (v.ToDraw() || v.ToPlay()) out.push_back({g->State(), g->Melds()});
            }
        }
    }
    return out;
}

// The same position with the opponent's unknown cards and the stack dealt anew among their
// places; the cards it is known to hold stay where they are.
Position Reshuffled(const Position& p, std::mt19937& rng) {
    const PlayerView v = PlayerView::Of(Core(p).game);
    std::vector<long> remote;
    std::vector<Integer> cards;
    for (int i = 0; i < p.st.RemoteCount; ++i) {
        const Integer c = p.st.RemoteHand[i];
        if (std::find(v.theirKnown.begin(), v.theirKnown.end(), c) == v.theirKnown.end()) {
            remote.push_back(i);
            cards.push_back(c);
        }
    }
    for (int i = 0; i < p.st.StackCount; ++i) cards.push_back(p.st.Stack[i]);
    std::shuffle(cards.begin(), cards.end(), rng);
    Position q = p;
    std::size_t next = 0;
    for (long i : remote) q.st.RemoteHand[i] = cards[next++];
    for (int i = 0; i < q.st.StackCount; ++i) q.st.Stack[i] = cards[next++];
    return q;
}

TEST(BotView, HoldsNoHiddenCardAndKeepsTheCounts) {
    Position p = Make({.hand = {"5H", "6H"}, .up = {"3D", "KS"}, .stack = 43, .remote = 5});
    // The opponent took the Queen of Clubs from the up pile and still holds it; the Three of
    // Diamonds it took is back on the up pile.
    for (long i = 0; i < p.st.StackCount; ++i) {
        if (p.st.Stack[i] == C("QC")) std::swap(p.st.Stack[i], p.st.RemoteHand[2]);
    }
    p.st.KnownCards[0] = C("QC");
    p.st.KnownCards[1] = C("3D");
    p.st.KnownCount = 2;
    Core core(p);
    const PlayerView v = PlayerView::Of(core.game);
    EXPECT_EQ(v.st.StackCount, 43);
    EXPECT_EQ(v.st.RemoteCount, 5);
    for (long i = 0; i < 52; ++i) EXPECT_EQ(v.st.Stack[i], 0) << i;
    EXPECT_EQ(v.theirKnown, std::vector<Integer>{C("QC")}) << "the Three is on the up pile";
    EXPECT_EQ(v.st.RemoteHand[0], C("QC"));
    for (long i = 1; i < 52; ++i) EXPECT_EQ(v.st.RemoteHand[i], 0) << i;
    EXPECT_EQ(v.Unseen().size(), 43u + 4u);
    EXPECT_TRUE(v.Consistent());
    EXPECT_EQ(v.st.LocalHand[1], C("6H"));
    EXPECT_EQ(v.st.UpPile[1], C("KS"));
}

TEST(BotView, NoLevelsChoiceDependsOnWhereTheUnseenCardsLie) {
    const std::vector<Position> positions = PositionsFromPlay();
    ASSERT_GT(positions.size(), 60u);
    SearchBudget budget;
    budget.minWorlds = budget.maxWorlds = 4;
    std::mt19937 rng(5);
    for (const LevelInfo& level : kLevels) {
        int changed = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            // The strong level is slow in this build: every third position is enough for it.
            if (level.level == Level::Strong && i % 3 != 0) continue;
            const Position& p = positions[i];
            const Position q = Reshuffled(p, rng);
            changed += !(q.st.Stack == p.st.Stack && q.st.RemoteHand == p.st.RemoteHand);
            Core a(p), b(q);
            Player first(level.level, 1000 + i, budget), second(level.level, 1000 + i, budget);
            const std::optional<Move> m = first.Choose(a.game);
            const std::optional<Move> n = second.Choose(b.game);
            ASSERT_EQ(m.has_value(), n.has_value()) << level.id << " position " << i;
            if (m) {
                EXPECT_EQ(Describe(*m), Describe(*n)) << level.id << " position " << i;
            }
        }
        EXPECT_GT(changed, 10) << level.id;
    }
}

}  // namespace
}  // namespace parlino::bot::testing

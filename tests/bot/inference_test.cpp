// SPDX-License-Identifier: GPL-3.0-or-later
// What the strong level reads from the opponent's turns: which up card it passed over and
// which card it discarded, whether the opponent's hand could have used such a card, and the
// search's worlds giving such hands less often.
#include "bot/inference.h"

#include <gtest/gtest.h>

#include "bot/search.h"
#include "bot_position.h"

namespace parlino::bot::testing {
namespace {

CardSet SetOf(const std::vector<std::string>& names) {
    CardSet s = 0;
    for (Integer c : Cs(names)) s |= BitOf(c);
    return s;
}

PlayerView ViewOf(const Spot& spot) {
    Core core(Make(spot));
    return PlayerView::Of(core.game);
}

struct ReadCase {
    const char* name;
    std::vector<Spot> views;  // this side's views in order, the first of a new round
    std::vector<std::string> passed, discarded;
};

TEST(BotInference, ReadsThePassedAndDiscardedCardsBetweenItsTurns) {
    const Spot afterMyDraw{.hand = {"2S", "4S", "6D", "8C", "TC", "QH", "KS", "5C"},
                           .up = {"3D", "9S"},
                           .stack = 20,
                           .drawn = true};
    const ReadCase cases[] = {
        {"the opponent drew from the stack: it passed over this side's discard",
         {afterMyDraw, {.hand = afterMyDraw.hand, .up = {"3D", "9S", "7H", "KC"}, .stack = 19}},
         {"7H"},
         {"KC"}},
        {"the opponent took the up card: nothing passed over",
         {afterMyDraw, {.hand = afterMyDraw.hand, .up = {"3D", "9S", "KC"}, .stack = 20}},
         {},
         {"KC"}},
        {"the first view of a round has nothing to compare with",
         {{.hand = afterMyDraw.hand, .up = {"3D", "9S", "7H", "KC"}, .stack = 19}},
         {},
         {}},
        {"two turns add up",
         {afterMyDraw,
          {.hand = afterMyDraw.hand, .up = {"3D", "9S", "7H", "KC"}, .stack = 19},
          {.hand = afterMyDraw.hand, .up = {"3D", "9S", "7H", "KC"}, .stack = 18, .drawn = true},
          {.hand = afterMyDraw.hand, .up = {"3D", "9S", "7H", "KC", "6H", "JD"}, .stack = 17}},
         {"7H", "6H"},
         {"KC", "JD"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpponentReading reading;
        PlayerView v;
        for (std::size_t i = 0; i < c.views.size(); ++i) {
            v = ViewOf(c.views[i]);
            reading.Read(v, i == 0);
        }
        EXPECT_EQ(v.theyPassed, SetOf(c.passed));
        EXPECT_EQ(v.theyDiscarded, SetOf(c.discarded));
    }
    // A new round forgets the last one's reading.
    OpponentReading reading;
    for (const Spot& s : cases[0].views) {
        PlayerView v = ViewOf(s);
        reading.Read(v, false);
    }
    PlayerView fresh = ViewOf(cases[0].views.back());
    reading.Read(fresh, true);
    EXPECT_EQ(fresh.theyPassed | fresh.theyDiscarded, CardSet{0});
}

TEST(BotInference, CountsTheReadCardsTheDealtCardsCouldHaveMelded) {
    const struct {
        const char* name;
        std::vector<std::string> known, dealt, read;
        int uses;
    } cases[] = {
        {"a set with two dealt cards", {}, {"7S", "7D", "2C"}, {"7H"}, 1},
        {"a set with a known and a dealt card", {"7S"}, {"7D"}, {"7H"}, 1},
        {"a set of known cards alone tells no world apart", {"7S", "7D"}, {"2C"}, {"7H"}, 0},
        {"a run around the card", {}, {"4D", "6D"}, {"5D"}, 1},
        {"a run above the card", {}, {"6D", "7D"}, {"5D"}, 1},
        {"the Ace low", {}, {"2H", "3H"}, {"AH"}, 1},
        {"the Ace high", {"QH"}, {"KH"}, {"AH"}, 1},
        {"no run round the corner", {}, {"AH", "2H"}, {"KH"}, 0},
        {"neighbours of another suit", {}, {"4S", "6S"}, {"5D"}, 0},
        {"one neighbour only", {}, {"4D", "7D"}, {"5D"}, 0},
        {"each read card counts once", {}, {"7S", "7D", "8H", "9H"}, {"7H", "7C"}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsesOfRead(SetOf(c.known), SetOf(c.dealt), SetOf(c.read)), c.uses) << c.name;
    }
}

TEST(BotInference, WorldsGiveAnOpponentTheMakingsOfAPassedCardLessOften) {
    // The opponent passed over 7H; the other three sevens are all unseen.
    const Spot spot{.hand = {"2S", "4S", "6D", "8C", "TC", "QH", "KS", "5C"},
                    .up = {"3D", "9S", "7H", "KC"},
                    .stack = 32,
                    .remote = 8};
    PlayerView uniform = ViewOf(spot);
    ASSERT_TRUE(uniform.Consistent());
    PlayerView read = uniform;
    read.theyPassed = SetOf({"7H"});
    const std::vector<Integer> unseen = uniform.Unseen();
    const CardSet sevens = SetOf({"7S", "7D", "7C"});
    constexpr int kWorlds = 2000;
    int withPair[2] = {0, 0};
    for (int w = 0; w < kWorlds; ++w) {
        for (int weighed = 0; weighed < 2; ++weighed) {
            const TableState st = WeighedWorld(weighed ? read : uniform, 1000 + w);
            // Every world deals exactly the unseen cards.
            std::vector<Integer> dealt;
            for (int i = 0; i < st.RemoteCount; ++i) dealt.push_back(st.RemoteHand[i]);
            for (int i = 0; i < st.StackCount; ++i) dealt.push_back(st.Stack[i]);
            std::sort(dealt.begin(), dealt.end());
            ASSERT_EQ(dealt, unseen);
            int held = 0;
            for (int i = 0; i < st.RemoteCount; ++i)
                held += (sevens & BitOf(st.RemoteHand[i])) != 0;
            withPair[weighed] += held >= 2;
        }
    }
    std::printf("worlds with two other sevens in the opponent's hand: %d uniform, %d weighed\n",
                withPair[0], withPair[1]);
    EXPECT_GT(withPair[0], kWorlds / 20);
    EXPECT_LT(withPair[1] * 2, withPair[0]);
    EXPECT_GT(withPair[1], 0) << "weighed, not ruled out";
}

}  // namespace
}  // namespace parlino::bot::testing

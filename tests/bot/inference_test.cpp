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

// Order and repeats are lost in the bit set, so the expectations built from it say which cards
// were read, not in what order.
CardSet SetOf(const std::vector<std::string>& names) {
    CardSet s = 0;
    for (Integer c : Cs(names)) s |= BitOf(c);
    return s;
}

// The core lives only for this call and the view comes back by value, so no two views made here
// share a game. Whatever links one view to the next has to be kept by the OpponentReading that
// reads them.
PlayerView ViewOf(const Spot& spot) {
    Core core(Make(spot));
    return PlayerView::Of(core.game);
}

// The expected sets describe the last view alone, after all the views before it have been read in
// turn.
struct ReadCase {
    const char* name;
    std::vector<Spot> views;  // this side's views in order, the first of a new round
    std::vector<std::string> passed, discarded;
};

TEST(BotInference, ReadsThePassedAndDiscardedCardsBetweenItsTurns) {
    // The hand stays the same through all the views. Only the up pile, the stack count and the
    // drawn flag change, and the expected readings follow from those.
    const Spot afterMyDraw{.hand = {"2S", "4S", "6D", "8C", "TC", "QH", "KS", "5C"},
                           .up = {"3D", "9S"},
                           .stack = 20,
                           .drawn = true};
    // Two up cards and a stack of 20 are the starting point. If the pile grows to four and the
    // stack falls to 19, 7H is this side's discard, left lying, and KC is the opponent's. If only
    // KC was added and the stack is still 20, 7H was taken, so nothing was passed over.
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
        // Each pass replaces the view, so the history between turns has to come from the reading,
        // which writes what it knows into the view it is given. Only index 0 is announced as a new
        // round.
        for (std::size_t i = 0; i < c.views.size(); ++i) {
            v = ViewOf(c.views[i]);
            reading.Read(v, i == 0);
        }
        EXPECT_EQ(v.theyPassed, SetOf(c.passed));
        EXPECT_EQ(v.theyDiscarded, SetOf(c.discarded));
    }
    // A new round forgets the last one's reading.
    OpponentReading reading;
    // The first view goes in without the new-round flag, so this reading starts from its own empty
    // state and has 7H and KC behind it when the loop ends.
    for (const Spot& s : cases[0].views) {
        PlayerView v = ViewOf(s);
        reading.Read(v, false);
    }
    PlayerView fresh = ViewOf(cases[0].views.back());
    // The flag alone must clear the reading, since the view is the very one read last.
    reading.Read(fresh, true);
    // The union is empty only if both sets are.
    EXPECT_EQ(fresh.theyPassed | fresh.theyDiscarded, CardSet{0});
}

// A discard is judged by what the opponent could see when it chose, so the reading has to rebuild
// that table from two views of this side, one before and one after the opponent's turn.
TEST(BotInference, KeepsTheTableAsTheOpponentSawItBeforeItsDiscard) {
    const Spot afterMyDraw{.hand = {"2S", "4S", "6D", "8C", "TC", "QH", "KS", "5C"},
                           .up = {"3D", "9S"},
                           .stack = 20,
                           .drawn = true};
    const Spot afterStackDraw{
        .hand = afterMyDraw.hand, .up = {"3D", "9S", "7H", "KC"}, .stack = 19};
    // The opponent took this side's discard 7H from the top, then discarded KC.
    const Spot afterUpTake{
        .hand = afterMyDraw.hand, .up = {"3D", "9S", "KC"}, .stack = 20, .known = {"7H"}};
    // The stack before the discard already lacks the opponent's draw: this side last saw 20 cards,
    // yet a draw from the stack leaves 19 in the rebuilt table. After a take from the up pile it
    // is still 20, and the taken 7H shows up in mayBeBarred instead.
    const struct {
        const char* name;
        std::vector<Spot> views;
        Integer discard;  // 0: none read
        std::vector<std::string> upBefore;
        int stackBefore;
        std::vector<std::string> mayBeBarred;
    } cases[] = {
        {"a draw from the stack and a discard",
         {afterMyDraw, afterStackDraw},
         C("KC"),
         {"3D", "9S", "7H"},
         19,
         {}},
        {"a take from the up pile and a discard",
         {afterMyDraw, afterUpTake},
         C("KC"),
         {"3D", "9S"},
         20,
         {"7H"}},
        {"the first view of a round", {afterStackDraw}, 0, {}, 0, {}},
        {"kept for the rest of this side's turn",
         {afterMyDraw,
          afterStackDraw,
          {.hand = afterMyDraw.hand, .up = {"3D", "9S", "7H", "KC"}, .stack = 18, .drawn = true}},
         C("KC"),
         {"3D", "9S", "7H"},
         19,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpponentReading reading;
        PlayerView v;
        for (std::size_t i = 0; i < c.views.size(); ++i) {
            v = ViewOf(c.views[i]);
            reading.Read(v, i == 0);
        }
        // With no discard read there is no rebuilt table to look into, so the case ends here.
        if (c.discard == 0) {
            EXPECT_EQ(v.theirDiscard, nullptr);
            continue;
        }
        // The next line dereferences the pointer, so a missing discard has to stop the test.
        ASSERT_NE(v.theirDiscard, nullptr);
        const TheirDiscard& t = *v.theirDiscard;
        EXPECT_EQ(t.card, c.discard);
        // Before the discard: the up pile without it, the opponent's turn after its draw.
        std::vector<Integer> up;
        // Only the first UpPileCount places count. They are compared as a list, so the order of
        // the pile has to be right as well.
        for (int i = 0; i < t.st.UpPileCount; ++i) up.push_back(t.st.UpPile[i]);
        EXPECT_EQ(up, Cs(c.upBefore));
        // Step Play for the Remote side means the opponent has drawn and still has its discard to
        // make, seen from this side's seat.
        EXPECT_EQ(rules::PhaseOf(t.st), (rules::Phase{rules::Phase::Step::Play, Side::Remote}));
        EXPECT_EQ(t.st.StackCount, c.stackBefore);
        EXPECT_EQ(t.mayBeBarred, SetOf(c.mayBeBarred));
    }
}

TEST(BotInference, ADealExplainsTheDiscardWhenTheDefaultLevelWouldHaveMadeIt) {
    // The opponent drew from the stack and discarded KC.
    const Spot before{.hand = {"2S", "4S", "6D", "8C", "TC", "QH", "KS", "5C"},
                      .up = {"3D", "9S"},
                      .stack = 20,
                      .drawn = true};
    OpponentReading reading;
    PlayerView v = ViewOf(before);
    reading.Read(v, true);
    v = ViewOf({.hand = before.hand, .up = {"3D", "9S", "7H", "KC"}, .stack = 19, .remote = 5});
    reading.Read(v, false);
    ASSERT_NE(v.theirDiscard, nullptr);
    // The hands are those left after KC went, so the opponent chose from these cards and KC
    // together. With KD and KH kept, KC would have made three Kings, which is why throwing it is
    // not explained. The fifteen-card hand holds the same three sixes as the second case, yet
    // counts as explained because it is too big to be judged.
    const struct {
        const char* name;
        std::vector<std::string> hand;  // the opponent's cards after the discard
        bool explained;
    } cases[] = {
        {"small cards that hang together, the King alone", {"2D", "3D", "4H", "4C", "5H"}, true},
        {"a set it would have laid down first", {"6S", "6H", "6C", "2D", "3H"}, false},
        {"a pair of Kings kept, a lone Nine to throw", {"KD", "KH", "2D", "3H", "9C"}, false},
        {"a hand too big to plan quickly tells nothing",
         {"6S", "6H", "6C", "2D", "3H", "4H", "7C", "8C", "9C", "JD", "JH", "AD", "AC", "5D", "5H"},
         true},
    };
    for (const auto& c : cases) {
        // The world is the view's table with only the opponent's hand replaced. The hands have
        // five or fifteen cards, so the count is handed to Put along with the array.
        TableState world = v.st;
        Put(world.RemoteHand, world.RemoteCount, Cs(c.hand));
        EXPECT_EQ(ExplainsDiscard(*v.theirDiscard, world), c.explained) << c.name;
    }
}

TEST(BotInference, CountsTheDiscardsOfEarlierTurnsAHandCouldNotHaveMade) {
    // Two turns of the opponent's, each a draw from the stack: KC thrown, then 9C.
    const std::vector<std::string> mine = {"2S", "4S", "6D", "8C", "TC", "QH", "KS", "5C"};
    // The second view shows KC thrown, the third is this side's own draw, and the fourth adds this
    // side's 5S and the opponent's 9C. The reading has to carry KC across the third view, where
    // the opponent did nothing.
    const std::vector<Spot> views = {
        {.hand = mine, .up = {"3D", "9S"}, .stack = 20, .drawn = true},
        {.hand = mine, .up = {"3D", "9S", "7H", "KC"}, .stack = 19, .remote = 5},
        {.hand = mine, .up = {"3D", "9S", "7H", "KC"}, .stack = 18, .remote = 5, .drawn = true},
        {.hand = mine, .up = {"3D", "9S", "7H", "KC", "5S", "9C"}, .stack = 17, .remote = 5},
    };
    OpponentReading reading;
    PlayerView v;
    for (std::size_t i = 0; i < views.size(); ++i) {
        v = ViewOf(views[i]);
        reading.Read(v, i == 0);
    }
    ASSERT_NE(v.theirDiscard, nullptr);
    // The discards form a chain from the latest back: 9C is in theirDiscard itself and KC is one
    // link behind it.
    ASSERT_NE(v.theirDiscard->earlier, nullptr);
    EXPECT_EQ(v.theirDiscard->earlier->card, C("KC"));
    // The turns field limits how far back the count goes. The four sixes give 2 over two turns but
    // 1 when only the last is read, so the limit has to cut the older discard off.
    const struct {
        const char* name;
        std::vector<std::string> hand;  // the opponent's now
        int turns, least, most;         // over the seeds
    } cases[] = {
        {"small cards that hang together", {"2D", "3D", "4H", "4C", "5H"}, 2, 0, 0},
        {"a set it would have laid on both turns, whichever card it drew",
         {"6S", "6H", "6C", "6D", "2H"},
         2,
         2,
         2},
        {"only the last turn read", {"6S", "6H", "6C", "6D", "2H"}, 1, 1, 1},
    };
    for (const auto& c : cases) {
        TableState world = v.st;
        Put(world.RemoteHand, world.RemoteCount, Cs(c.hand));
        // The bounds have to hold for each of the twenty seeds. Where least and most are equal, as
        // in all these cases, the seed may make no difference to the count.
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            const int n = UnexplainedDiscards(*v.theirDiscard, world, seed, c.turns);
            EXPECT_GE(n, c.least) << c.name << ", seed " << seed;
            EXPECT_LE(n, c.most) << c.name << ", seed " << seed;
        }
    }
}

TEST(BotInference, CountsTheReadCardsTheDealtCardsCouldHaveMelded) {
    // A use needs at least one dealt card, because the known cards are the same in every world: 7S
    // and 7D both known give 0 for 7H, but one known and one dealt give 1. In the last case 7H
    // fits both the sevens and the run 7H 8H 9H and still counts once, so with 7C the total is 2.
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
    // The counts have to add up to a full pack: 8 in hand, 4 up, 32 in the stack and 8 with the
    // opponent make 52.
    ASSERT_TRUE(uniform.Consistent());
    // The copy differs from the uniform view in the passed card alone, so any gap between the two
    // tallies comes from that reading.
    PlayerView read = uniform;
    read.theyPassed = SetOf({"7H"});
    const std::vector<Integer> unseen = uniform.Unseen();
    const CardSet sevens = SetOf({"7S", "7D", "7C"});
    constexpr int kWorlds = 2000;
    int withPair[2] = {0, 0};
    for (int w = 0; w < kWorlds; ++w) {
        for (int weighed = 0; weighed < 2; ++weighed) {
            // Both views get the same seed in each round of the loop, so they are compared over
            // the same 2000 seeds.
            const TableState st = WeighedWorld(weighed ? read : uniform, 1000 + w);
            // Every world deals exactly the unseen cards.
            std::vector<Integer> dealt;
            for (int i = 0; i < st.RemoteCount; ++i) dealt.push_back(st.RemoteHand[i]);
            for (int i = 0; i < st.StackCount; ++i) dealt.push_back(st.Stack[i]);
            std::sort(dealt.begin(), dealt.end());
            // Only the dealt cards are sorted here, so this also relies on Unseen giving its cards
            // in ascending order.
            ASSERT_EQ(dealt, unseen);
            int held = 0;
            for (int i = 0; i < st.RemoteCount; ++i)
                held += (sevens & BitOf(st.RemoteHand[i])) != 0;
            // Two other sevens would have made a set with the 7H that was passed over, so these
            // are the worlds the reading speaks against.
            withPair[weighed] += held >= 2;
        }
    }
    std::printf("worlds with two other sevens in the opponent's hand: %d uniform, %d weighed\n",
                withPair[0], withPair[1]);
    // An even deal of 8 cards out of 40 holds two or more of three given cards about 9.6 percent
    // of the time, some 190 worlds of 2000. The floor of 100 keeps the next comparison from
    // resting on a handful of worlds.
    EXPECT_GT(withPair[0], kWorlds / 20);
    EXPECT_LT(withPair[1] * 2, withPair[0]);
    EXPECT_GT(withPair[1], 0) << "weighed, not ruled out";
}

TEST(BotInference, WorldsExplainTheOpponentsLastDiscardMoreOften) {
    const Spot before{.hand = {"2S", "4S", "6D", "8C", "TC", "QH", "KS", "5C"},
                      .up = {"3D", "9S"},
                      .stack = 33,
                      .remote = 8,
                      .drawn = true};
    OpponentReading reading;
    PlayerView read = ViewOf(before);
    reading.Read(read, true);
    read = ViewOf({.hand = before.hand, .up = {"3D", "9S", "7H", "KC"}, .stack = 32, .remote = 8});
    reading.Read(read, false);
    ASSERT_NE(read.theirDiscard, nullptr);
    // Only this later view has to add up, since it is the one the worlds are dealt from: 8, 4, 32
    // and 8 make 52.
    ASSERT_TRUE(read.Consistent());
    // The copy is taken before anything is cleared, so uniform can drop its discard while read
    // keeps the one the test is about.
    PlayerView uniform = read;
    uniform.theyPassed = uniform.theyDiscarded = 0;
    uniform.theirDiscard.reset();
    read.theyPassed = read.theyDiscarded = 0;  // the discard alone
    constexpr int kWorlds = 500;
    int explained[2] = {0, 0};
    for (int w = 0; w < kWorlds; ++w) {
        for (int weighed = 0; weighed < 2; ++weighed) {
            const TableState st = WeighedWorld(weighed ? read : uniform, 5000 + w);
            // Both kinds of world are judged against the discard held by read, as uniform no
            // longer has one. A world that explains it adds 1.
            explained[weighed] += ExplainsDiscard(*read.theirDiscard, st);
        }
    }
    std::printf("worlds that explain the discard: %d uniform, %d weighed of %d\n", explained[0],
                explained[1], kWorlds);
    // The weighed worlds must explain the discard more than half as often again: 100 uniform ones
    // would call for at least 151 weighed.
    EXPECT_GT(explained[1], explained[0] * 3 / 2);
    // Without this, a uniform count of 0 would let a single weighed world pass the line above.
    EXPECT_GT(explained[0], 0);
}

}  // namespace
}  // namespace parlino::bot::testing

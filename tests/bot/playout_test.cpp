// SPDX-License-Identifier: GPL-3.0-or-later
// The strong level's worlds and playouts: a world keeps the cards the opponent was seen to
// take in its hand and spreads the rest evenly; a playout is worth its round to the searching
// seat, whoever ends it; and the moves of a playout, played through two cores joined by a
// link, end the round with the same results.
#include "bot/playout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "bot/local_match.h"
#include "bot/plan.h"
#include "bot/search.h"
#include "bot_position.h"
#include "game/cards.h"
#include "game/seen_by.h"
#include "support/engine_pair.h"

namespace parlino::bot::testing {
namespace {

using Seat = parlino::Side;

std::vector<Integer> Sorted(std::vector<Integer> cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

std::vector<Integer> Slice(const CardArray& cards, int from, int to) {
    std::vector<Integer> out;
    for (int i = from; i < to; ++i) out.push_back(cards[i]);
    return out;
}

TEST(BotWorlds, KeepTheSeenCardsWithTheirHolderAndSpreadTheUnseenEvenly) {
    const Position p = Make({.hand = {"5H", "6H", "7H", "KD", "2C", "9S", "JD"},
                             .up = {"3D", "8C"},
                             .stack = 34,
                             .remote = 9,
                             .known = {"KS", "QH"}});
    const PlayerView v = PlayerView::Of(Core(p).game);
    const std::vector<Integer> unseen = v.Unseen();
    ASSERT_EQ(unseen.size(), 41u) << "seven unknown cards of the opponent and the stack";
    const std::vector<Integer> known = Sorted(Cs({"QH", "KS"}));
    ASSERT_EQ(v.theirKnown, known);

    constexpr int kWorlds = 4000;
    std::map<Integer, int> inTheirHand, onTop;
    for (int seed = 0; seed < kWorlds; ++seed) {
        const TableState w = DealWorld(v, unseen, static_cast<std::uint64_t>(seed));
        ASSERT_EQ(Slice(w.RemoteHand, 0, 2), known) << "seed " << seed;
        std::vector<Integer> dealt = Slice(w.RemoteHand, 2, w.RemoteCount);
        for (int i = 0; i < w.StackCount; ++i) dealt.push_back(w.Stack[i]);
        ASSERT_EQ(Sorted(dealt), unseen) << "seed " << seed << ": each unseen card once";
        TableState rest = w;
        rest.RemoteHand = v.st.RemoteHand;
        rest.Stack = v.st.Stack;
        ASSERT_EQ(rest, v.st) << "seed " << seed << ": nothing but the hidden cards dealt";
        for (int i = 2; i < w.RemoteCount; ++i) ++inTheirHand[w.RemoteHand[i]];
        ++onTop[w.Stack[w.StackCount - 1]];
    }
    // Seven of the 41 places are in the opponent's hand; one is the top of the stack. The
    // bounds are five standard deviations: the seeds are fixed, so this is exact.
    for (Integer c : unseen) {
        EXPECT_NEAR(inTheirHand[c], kWorlds * 7.0 / 41, 120) << GetCardName(c, true);
        EXPECT_NEAR(onTop[c], kWorlds / 41.0, 50) << GetCardName(c, true);
    }
}

// Positions with nothing hidden: the opponent's cards all seen taken, no stack left (the
// cards named nowhere were played before; the world holds what the view shows).
struct ValueCase {
    const char* name;
    Spot spot;
    Integer localScore = 0, remoteScore = 0;
    Move first;
    int value;  // what the playout is worth to this side
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

const Spot kLastDiscard = {.hand = {"KS", "2C"},
                           .up = {"4H"},
                           .stack = 0,
                           .remote = 2,
                           .drawn = true,
                           .known = {"QH", "3D"}};

const ValueCase kValues[] = {
    // This side keeps the King (-10), the opponent a Queen and a Three (-15).
    {"ItsLastDiscardEndsTheRound", kLastDiscard, 0, 0, {Move::Kind::Discard, -1, {C("2C")}}, 5},
    {"ItKeepsTheTwo", kLastDiscard, 0, 0, {Move::Kind::Discard, -1, {C("KS")}}, 10},
    {"ItsRoundTakesItPastTheTarget",
     kLastDiscard,
     520,
     100,
     {Move::Kind::Discard, -1, {C("KS")}},
     10 + kGameWon},
    {"TheOpponentIsPastTheTarget",
     kLastDiscard,
     100,
     530,
     {Move::Kind::Discard, -1, {C("KS")}},
     10 - kGameWon},
};

class BotPlayoutValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(BotPlayoutValue, IsTheRoundSeenFromTheSearchingSeat) {
    const ValueCase& c = GetParam();
    Position p = Make(c.spot);
    p.st.LocalScore = c.localScore;
    p.st.RemoteScore = c.remoteScore;
    const PlayerView v = PlayerView::Of(Core(p).game);
    const std::atomic<bool> stop{false};
    PlayoutRecord record;
    const std::optional<int> value =
        Playout(v, DealWorld(v, {}, 1), c.first, std::chrono::steady_clock::time_point::max(), stop,
                &record);
    ASSERT_TRUE(value);
    EXPECT_TRUE(record.settled);
    EXPECT_EQ(record.moves.size(), 1u);
    EXPECT_EQ(*value, c.value);
}

INSTANTIATE_TEST_SUITE_P(BotPlayout, BotPlayoutValue, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BotPlayout, IsWorthTheRoundToTheSearchingSeatWhenTheOpponentEndsIt) {
    // One card left in the stack, the Ace of Spades: the opponent draws it and its discard
    // ends the round.
    Position p = Make({.hand = {"KS", "2C"},
                       .up = {"4H"},
                       .stack = 1,
                       .remote = 2,
                       .drawn = true,
                       .known = {"QH", "3D"}});
    const PlayerView v = PlayerView::Of(Core(p).game);
    const std::atomic<bool> stop{false};
    PlayoutRecord record;
    const std::optional<int> value =
        Playout(v, DealWorld(v, Cs({"AS"}), 1), {Move::Kind::Discard, -1, {C("2C")}},
                std::chrono::steady_clock::time_point::max(), stop, &record);
    ASSERT_TRUE(value);
    ASSERT_TRUE(record.settled);
    EXPECT_EQ(record.moves.back().first, Seat::Remote) << "the opponent's discard ends it";
    EXPECT_EQ(record.round.local.result, -10);
    EXPECT_EQ(*value, record.round.local.result - record.round.remote.result);
    EXPECT_GT(*value, 0) << "the opponent keeps more than a King's worth";
}

// Puts the playout's world into two cores joined by a link, the view's side where its role
// says, and plays the playout's moves through their commands.
RoundSummary Replay(const PlayerView& v, const TableState& world, const PlayoutRecord& record) {
    parlino::testing::EnginePair pair;
    pair.Connect();
    EXPECT_EQ(pair.Pump(), "");
    const bool server = v.st.Role == kServer;
    parlino::testing::Side& mine = server ? pair.server : pair.client;
    parlino::testing::Side& theirs = server ? pair.client : pair.server;
    mine.game.MutableState() = world;
    mine.game.MutableState().RecvBuffer.clear();
    mine.game.MutableMelds() = v.table;
    theirs.game.MutableState() = rules::FromSeat(mine.game.State(), Seat::Remote);
    theirs.game.MutableMelds() = rules::FromSeat(v.table, Seat::Remote);
    for (parlino::testing::Side* s : {&mine, &theirs}) {
        s->game.SetPauseMilliseconds(0);
        s->game.MutablePeer() = PeerTally{};
        NoteApplied(s->game.MutablePeer());
        s->screen.rounds.clear();
    }
    for (const auto& [seat, move] : record.moves) {
        Perform(seat == Seat::Local ? mine.game : theirs.game, move);
        EXPECT_EQ(pair.Pump(), "") << Describe(move);
    }
    EXPECT_TRUE(mine.screen.errors.empty() && theirs.screen.errors.empty());
    EXPECT_TRUE(mine.screen.refusedBodies.empty() && theirs.screen.refusedBodies.empty());
    if (mine.screen.rounds.size() != 1 || theirs.screen.rounds.size() != 1) {
        ADD_FAILURE() << "the cores settled " << mine.screen.rounds.size() << " and "
                      << theirs.screen.rounds.size() << " rounds";
        return {};
    }
    RoundSummary r = mine.screen.rounds.front();
    const RoundSummary other = theirs.screen.rounds.front();
    EXPECT_EQ(other.local.result, r.remote.result);
    EXPECT_EQ(other.remote.result, r.local.result);
    r.local.total = r.remote.total = 0;
    return r;
}

TEST(BotPlayout, EndsTheRoundAsTheSameMovesThroughTwoCoresDo) {
    const std::atomic<bool> stop{false};
    int replayed = 0;
    for (std::uint64_t seed = 1; seed <= 6 && replayed < 8; ++seed) {
        LocalMatch match(Level::Default, Level::Default, seed);
        match.Connect();
        for (int n = 0; n < 400 && match.Step() && replayed < 8; ++n) {
            if (n % 23 != 5) continue;
            for (Game* g : {&match.Server(), &match.Client()}) {
                const PlayerView v = PlayerView::Of(*g);
                if (!(v.ToDraw() || v.ToPlay()) || !v.Consistent()) continue;
                const std::optional<Move> first =
                    v.ToDraw() ? ChooseDraw(v.Visible()) : ChoosePlay(v.Visible());
                ASSERT_TRUE(first);
                const TableState world = DealWorld(v, v.Unseen(), seed * 1000 + n);
                PlayoutRecord record;
                const std::optional<int> value = Playout(
                    v, world, *first, std::chrono::steady_clock::time_point::max(), stop, &record);
                ASSERT_TRUE(value);
                if (!record.settled) continue;  // cut at a big hand: valued, not settled
                SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(n));
                EXPECT_EQ(Replay(v, world, record), record.round);
                ++replayed;
            }
        }
    }
    EXPECT_GE(replayed, 4);
}

}  // namespace
}  // namespace parlino::bot::testing

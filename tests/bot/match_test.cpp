// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games between two bots in memory: every move the bot makes is one the rules allow,
// the two copies agree after every message, and no round hangs.
#include <gtest/gtest.h>

#include "bot/digest.h"
#include "bot/local_match.h"

namespace parlino::bot {
namespace {

// Every pairing over several seeds and games: the match checks the mirror after every
// message and stops at the first fault, a turn that never ends or a side with no move.
TEST(BotMatch, WholeGamesStayInStepWithoutARefusalOrAHang) {
    const struct {
        Level server, client;
    } pairings[] = {{Level::Default, Level::Default},
                    {Level::Random, Level::Random},
                    {Level::Random, Level::Default}};
    for (const auto& p : pairings) {
        for (std::uint64_t seed = 100; seed < 106; ++seed) {
            SCOPED_TRACE(LevelName(p.server) + " against " + LevelName(p.client) + ", seed " +
                         std::to_string(seed));
            LocalMatch match(p.server, p.client, seed);
            match.Connect();
            const MatchResult r = match.Play(2);
            EXPECT_EQ(r.fault, "");
            EXPECT_EQ(r.refusals, 0);
            EXPECT_EQ(r.errors, 0);
            EXPECT_EQ(r.serverWins + r.clientWins, 2);
        }
    }
}

TEST(BotMatch, TheSameSeedPlaysTheSameGame) {
    std::string traffic[2];
    for (std::string& t : traffic) {
        LocalMatch match(Level::Random, Level::Default, 7);
        match.onDelivered = [&](bool, const std::string& frame) { t += frame; };
        match.Connect();
        match.Play(1);
    }
    EXPECT_GT(traffic[0].size(), 1000u);
    EXPECT_EQ(traffic[0], traffic[1]);
}

// The mirror check itself: a copy put out of step is caught at the next message.
TEST(BotMatch, ACopyOutOfStepIsCaughtAtTheNextMessage) {
    LocalMatch match(Level::Default, Level::Default, 3);
    match.Connect();
    for (int n = 0; n < 40 && match.Step(); ++n) {
    }
    ASSERT_EQ(match.Result().fault, "");
    TableState& st = match.Client().MutableState();
    st.RemoteScore = static_cast<Integer>(st.RemoteScore + 5);
    for (int n = 0; n < 200 && match.Step(); ++n) {
    }
    EXPECT_NE(match.Result().fault.find("the copies differ"), std::string::npos);
}

TEST(BotDigest, BothSidesWriteTheSameTableAndEveryFieldCounts) {
    LocalMatch match(Level::Default, Level::Default, 5);
    match.Connect();
    for (int n = 0; n < 60 || match.InFlight(); ++n) ASSERT_TRUE(match.Step());
    ASSERT_FALSE(match.Server().RoundSettled() || match.Client().RoundSettled());
    const std::string same = NormalisedState(match.Server());
    ASSERT_EQ(same, NormalisedState(match.Client()));
    EXPECT_EQ(StateDigest(match.Server()), StateDigest(match.Client()));

    const std::function<void(TableState&)> changes[] = {
        [](TableState& st) { st.LocalHand[0] = st.LocalHand[0] == 1 ? 2 : 1; },
        [](TableState& st) { st.StackCount = static_cast<Integer>(st.StackCount - 1); },
        [](TableState& st) { st.MeldPoints[1] = static_cast<Integer>(st.MeldPoints[1] + 1); },
        [](TableState& st) { st.LocalFloating = st.LocalFloating ? kFalse : kTrue; },
        [](TableState& st) { st.MyTurn = st.MyTurn ? kFalse : kTrue; },
        [](TableState& st) { st.GamesPlayed = static_cast<Integer>(st.GamesPlayed + 1); },
        [](TableState& st) { st.HasDrawn = st.HasDrawn ? 0 : 1; },
    };
    for (const auto& change : changes) {
        const TableState before = match.Client().State();
        change(match.Client().MutableState());
        EXPECT_NE(NormalisedState(match.Client()), same);
        match.Client().MutableState() = before;
    }
}

}  // namespace
}  // namespace parlino::bot

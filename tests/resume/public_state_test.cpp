// SPDX-License-Identifier: GPL-3.0-or-later
// The public table in bytes: both copies of one game write the same bytes after every
// delivered message, whichever side writes them; a change either side can see changes them,
// a card only one side can see does not.
#include "resume/public_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "bot/moves.h"
#include "bot/strategy.h"
#include "support/engine_pair.h"

namespace parlino::resume {
namespace {

using testing::EnginePair;

// Checks that PublicState writes what both players can see and leaves out what only one can. One
// test lets the bot play whole rounds on a connected pair and compares the two copies before each
// move; the other changes one thing in a copied table and compares the bytes before and after. The
// role flag says whose view the local and remote fields hold, since the server's local hand is the
// client's remote one. Both tests must connect and pump first, so that there is a dealt table to
// read.
secure::Bytes Of(const Game& g) {
    return PublicState(g.State(), g.Melds(), g.State().Role == kServer);
}

TEST(PublicState, BothCopiesWriteTheSameBytesAfterEveryMessageOfWholeRounds) {
    EnginePair pair;
    pair.Connect();
    ASSERT_EQ(pair.Pump(), "");
    int rounds = 0;
    // The step limit ends a game that never finishes its rounds; the count after the loop then
    // fails.
    for (int step = 0; step < 3000 && rounds < 3; ++step) {
        ASSERT_EQ(Of(pair.server.game), Of(pair.client.game)) << "step " << step;
        testing::Side& mover = pair.Mover();
        const bot::View v = bot::View::Of(mover.game);
        const auto move = v.ToDraw() ? bot::ChooseDraw(v) : bot::ChoosePlay(v);
        ASSERT_TRUE(move.has_value()) << "step " << step;
        // Only the server's results are watched, so a round shown on both screens counts once. The
        // size is taken before the move because the round may end either in Perform or while the
        // messages are pumped.
        const std::size_t before = pair.server.screen.results.size();
        bot::Perform(mover.game, *move);
        ASSERT_EQ(pair.Pump(), "");
        if (pair.server.screen.results.size() != before) ++rounds;
    }
    EXPECT_EQ(rounds, 3);
}

struct Change {
    const char* name;
    std::function<void(TableState&, MeldTable&)> make;
    bool seen;  // the other side would see it
};

class PublicStateChanges : public ::testing::TestWithParam<Change> {};

// Hidden cards are both altered and overwritten with kUnknownCard: a copy that knows them and one
// that does not must write the same bytes.
TEST_P(PublicStateChanges, ChangeTheBytesOnlyWhenBothSidesSeeThem) {
    EnginePair pair;
    pair.Connect();
    ASSERT_EQ(pair.Pump(), "");
    const Game& g = pair.server.game;
    // These are copies, so a change never reaches the connected games.
    TableState st = g.State();
    MeldTable melds = g.Melds();
    const secure::Bytes before = PublicState(st, melds, true);
    GetParam().make(st, melds);
    // Works both ways: a seen change must alter the bytes, an unseen one must leave them
    // identical.
    EXPECT_EQ(PublicState(st, melds, true) != before, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PublicStateChanges,
    ::testing::Values(
        Change{"StackCount", [](TableState& s, MeldTable&) { --s.StackCount; }, true},
        Change{"UpPileCard", [](TableState& s, MeldTable&) { ++s.UpPile[0]; }, true},
        Change{"RemoteCount", [](TableState& s, MeldTable&) { --s.RemoteCount; }, true},
        Change{"LocalScore", [](TableState& s, MeldTable&) { s.LocalScore += 5; }, true},
        Change{"Turn", [](TableState& s, MeldTable&) { s.MyTurn = s.MyTurn ? 0 : 1; }, true},
        Change{"AMeldLaid",
               [](TableState&, MeldTable& m) {
                   // Gives Tags its full number of rows before row 0 is written, as indexing does
                   // not grow it.
                   m.Tags.assign(kMeldRows, 0);
                   m.Tags[0] = 1;
                   m.SetOwner(0, Side::Remote);
               },
               true},
        Change{"OwnHandCard",
               [](TableState& s, MeldTable&) { std::swap(s.LocalHand[0], s.LocalHand[1]); }, false},
        Change{"OtherHandCard", [](TableState& s, MeldTable&) { s.RemoteHand[0] = 0; }, false},
        Change{"OtherHandUnknown",
               [](TableState& s, MeldTable&) { s.RemoteHand.Fill(kUnknownCard); }, false},
        Change{"StackUnknown", [](TableState& s, MeldTable&) { s.Stack.Fill(kUnknownCard); },
               false},
        Change{"StackOrder", [](TableState& s, MeldTable&) { std::swap(s.Stack[0], s.Stack[1]); },
               false},
        Change{"Chat", [](TableState& s, MeldTable&) { s.RecvBuffer = "(C:hello"; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlino::resume

// SPDX-License-Identifier: GPL-3.0-or-later
// Whole recorded games replayed through two cores: each side's moves become its own clicks,
// every body it sends must equal the recording, the copies mirror after every message, and
// every round ends with the recorded results and totals.
#include <gtest/gtest.h>

#include "support/recording.h"

namespace parlino::testing {
namespace {

// Each line of a recording is either a body that one side sends or, when its round is above zero,
// the figures that close a round. For a body, the named side makes the move, its next uncompared
// body must equal the line, and Pump then runs before the next line is read, so a divergence stops
// the test where it first shows. For a round, both screens are read back and compared with the
// line. The counts in checked and the totals in previous carry over from line to line.
class Replay : public ::testing::TestWithParam<const char*> {};

TEST_P(Replay, BothCoresAgreeWithTheRecording) {
    const std::vector<Line> lines = Load(GetParam());
    ASSERT_FALSE(lines.empty());
    EnginePair pair;
    ScriptDeals(pair, lines);
    pair.Connect(true);

    std::size_t checked[2] = {0, 0};  // bodies of each side compared so far
    int previous[2] = {0, 0};         // totals before the round: server, client
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + line.body);
        if (line.round > 0) {
            const int results[2] = {line.serverResult, line.clientResult};
            const int totals[2] = {line.serverTotal, line.clientTotal};
            Side* sides[2] = {&pair.server, &pair.client};
            for (int s = 0; s < 2; ++s) {
                auto& boards = sides[s]->screen.roundBoards;
                ASSERT_EQ(boards.size(), static_cast<std::size_t>(line.round));
                EXPECT_EQ(boards.back().LocalScore, "Your Score: " + std::to_string(totals[s]));
                EXPECT_EQ(boards.back().RemoteScore,
                          "Your Opponent's Score: " + std::to_string(totals[1 - s]));
                // Totals add up over a game, so the round's own result is the step since the last
                // one: 80 before and 120 now must match a recorded 40.
                EXPECT_EQ(totals[s] - previous[s], results[s]);
                // The typed summary carries the same figures, both sides' of them.
                const auto& rounds = sides[s]->screen.rounds;
                ASSERT_EQ(rounds.size(), static_cast<std::size_t>(line.round));
                const RoundSummary& r = rounds.back();
                EXPECT_EQ(r.local.result, results[s]);
                EXPECT_EQ(r.local.total, totals[s]);
                EXPECT_EQ(r.remote.result, results[1 - s]);
                EXPECT_EQ(r.remote.total, totals[1 - s]);
                EXPECT_EQ(r.local.melded - r.local.inHand, r.local.result);
                EXPECT_EQ(r.remote.melded - r.remote.inHand, r.remote.result);
            }
            if (line.gameOver) {
                const bool serverWon = line.winner == "server";
                for (int s = 0; s < 2; ++s) {
                    const auto& games = sides[s]->screen.games;
                    ASSERT_FALSE(games.empty());
                    // For the client s == 0 is false, so when serverWon is false too the
                    // comparison gives true: the client won.
                    EXPECT_EQ(games.back(),
                              (GameResult{serverWon == (s == 0), totals[s], totals[1 - s]}));
                }
                EXPECT_EQ(pair.server.screen.results.back(),
                          serverWon ? "You Won the Game!" : "You Lost the Game!");
                EXPECT_EQ(pair.client.screen.results.back(),
                          serverWon ? "You Lost the Game!" : "You Won the Game!");
                // The next game counts from zero, so its first step must not be measured from the
                // finished game's total.
                previous[0] = previous[1] = 0;
            } else {
                previous[0] = totals[0];
                previous[1] = totals[1];
            }
            continue;
        }
        const int s = line.from == "server" ? 0 : 1;
        Side& mover = s == 0 ? pair.server : pair.client;
        // A body starting with "s:" is not played as a move; the engine must already have sent it
        // by itself, or the check below finds nothing.
        if (line.body.rfind("s:", 0) != 0) Play(mover, line.body);
        for (const std::string& box : mover.screen.boxes) {
            ASSERT_EQ(box.rfind("Discard the ", 0), 0u) << box;  // confirmations only
        }
        mover.screen.boxes.clear();
        ASSERT_LT(checked[s], mover.link.sentBodies.size()) << "nothing sent";
        ASSERT_EQ(mover.link.sentBodies[checked[s]], line.body);
        ++checked[s];
        ASSERT_EQ(pair.Pump(), "");
    }
    // Boxes are cleared just for the side that moves, so one raised on the other side waits for
    // that side's next move or is counted here.
    EXPECT_EQ(pair.server.screen.boxes.size() + pair.client.screen.boxes.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Recorded, Replay, ::testing::ValuesIn(kRecordedGames),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Skips five characters and keeps three, so "abcde012.txt" would give
                             // "game012"; the three must differ between recordings and be letters,
                             // digits or underscores, as gtest requires of test names.
                             name = name.substr(5, 3);
                             return "game" + name;
                         });

}  // namespace
}  // namespace parlino::testing

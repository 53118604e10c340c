// SPDX-License-Identifier: GPL-3.0-or-later
// Front ends that answer boxes and end pauses late, after other events were offered: the game
// waits without waiting. Recorded games play to the same end, with the same calls on both
// screens, as with front ends that answer at once; what arrives meanwhile is applied after
// the answer, and the player's clicks meanwhile change nothing.
#include <gtest/gtest.h>

#include "support/recording.h"

namespace parlino::testing {
namespace {

// Clicks on the stack, the up pile, the hand and the table while the game waits, and an
// answer to no request it asked: all change nothing.
std::string ClickWhileWaiting(Side& side) {
    const std::size_t calls = side.screen.calls.size();
    const std::size_t sent = side.link.sentBodies.size();
    const TableState before = side.game.State();
    side.game.imgStack_Click();
    side.game.imgUpPile_Click(0);
    side.game.imgLocal_MouseDown(0, 2);
    side.game.frTable_Click();
    if (!side.screen.open.empty()) side.game.Answered(side.screen.open.front().first.id + 1, {});
    if (!side.game.Waiting()) return "a stray answer was taken";
    if (side.screen.calls.size() != calls) return "a click was shown: " + side.screen.calls.back();
    if (side.link.sentBodies.size() != sent) return "a click was sent";
    if (!(side.game.State().LocalHand == before.LocalHand)) return "a click changed the hand";
    return "";
}

// Offers every waiting message first, then answers the oldest open request, until nothing
// is left; a click is tried on each side while it waits.
std::string Settle(EnginePair& pair) {
    for (int guard = 0; guard < 10000; ++guard) {
        bool moved = pair.server.link.DeliverOne(pair.client.game, 0);
        if (!moved) moved = pair.client.link.DeliverOne(pair.server.game, 1);
        if (moved) continue;
        for (Side* side : {&pair.server, &pair.client}) {
            if (side->screen.open.empty()) continue;
            if (!side->game.Waiting()) return "a request open that the game does not wait for";
            const std::string fault = ClickWhileWaiting(*side);
            if (!fault.empty()) return fault;
            side->screen.AnswerOldest(side->game);
            moved = true;
            break;
        }
        if (!moved) return "";
    }
    return "never settles";
}

struct Played {
    std::vector<std::string> calls[2];  // server, client
    std::vector<std::string> sent[2];
    std::vector<RoundSummary> rounds[2];
    std::string fault;
};

Played PlayRecorded(const std::vector<Line>& lines, bool late) {
    Played run;
    EnginePair pair;
    pair.server.screen.late = late;
    pair.client.screen.late = late;
    ScriptDeals(pair, lines);
    pair.Connect(true);
    run.fault = late ? Settle(pair) : pair.Pump();
    for (const Line& line : lines) {
        if (!run.fault.empty()) break;
        if (line.round > 0 || line.body.rfind("s:", 0) == 0) continue;
        Play(line.from == "server" ? pair.server : pair.client, line.body);
        run.fault = late ? Settle(pair) : pair.Pump();
    }
    Side* sides[2] = {&pair.server, &pair.client};
    for (int s = 0; s < 2; ++s) {
        run.calls[s] = sides[s]->screen.calls;
        run.sent[s] = sides[s]->link.sentBodies;
        run.rounds[s] = sides[s]->screen.rounds;
    }
    return run;
}

class LateAnswers : public ::testing::TestWithParam<const char*> {};

TEST_P(LateAnswers, AGamePlaysAsWithAnswersAtOnce) {
    const std::vector<Line> lines = Load(GetParam());
    ASSERT_FALSE(lines.empty());
    const Played now = PlayRecorded(lines, false);
    const Played late = PlayRecorded(lines, true);
    ASSERT_EQ(now.fault, "");
    ASSERT_EQ(late.fault, "");
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s == 0 ? "server" : "client");
        EXPECT_EQ(late.sent[s], now.sent[s]);
        EXPECT_EQ(late.calls[s], now.calls[s]);
        ASSERT_EQ(late.rounds[s].size(), now.rounds[s].size());
        EXPECT_FALSE(now.rounds[s].empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Recorded, LateAnswers, ::testing::ValuesIn(kRecordedGames));

// One request left open while the peer's next frame arrives: the frame is applied only once
// the request is answered.
TEST(LateAnswer, AFrameArrivingWhileABoxOrPauseIsOpenIsAppliedAfterTheAnswer) {
    struct Case {
        const char* name;
        // Opens the request on `waiting`; returns the frame the other side sends meanwhile.
        std::function<void(EnginePair& pair, Side& waiting, Side& other)> open;
        const char* kind;  // the open request's first call
    };
    const Case cases[] = {
        {"the discard box",
         [](EnginePair& pair, Side& waiting, Side& other) {
             waiting.game.imgStack_Click();
             ASSERT_TRUE(waiting.screen.AnswerOldest(waiting.game));  // the draw's pause
             ASSERT_EQ(pair.Pump(), "");
             waiting.game.imgLocal_MouseDown(0, 2);
             other.game.cmdSend_Click("meanwhile");
         },
         "MsgBox|Discard the "},
        {"the pause after one's own draw",
         [](EnginePair&, Side& waiting, Side& other) {
             waiting.game.imgStack_Click();
             other.game.cmdSend_Click("meanwhile");
         },
         "Pause|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePair pair;
        pair.Connect();
        ASSERT_EQ(pair.Pump(), "");
        Side& mover = pair.Mover();
        Side& other = &mover == &pair.server ? pair.client : pair.server;
        mover.screen.late = true;
        mover.screen.calls.clear();
        c.open(pair, mover, other);
        ASSERT_EQ(mover.screen.open.size(), 1u);
        ASSERT_EQ(mover.screen.calls.back().rfind(c.kind, 0), 0u) << mover.screen.calls.back();
        // The chat reaches the waiting side, which keeps it for later.
        ASSERT_TRUE(other.link.DeliverOne(mover.game, &mover == &pair.server ? 1 : 0));
        EXPECT_TRUE(mover.screen.chat.empty());
        EXPECT_TRUE(mover.game.Waiting());
        const std::size_t sent = mover.link.sentBodies.size();
        ASSERT_TRUE(mover.screen.AnswerOldest(mover.game));
        EXPECT_FALSE(mover.game.Waiting());
        EXPECT_EQ(mover.link.sentBodies.size(), sent + 1) << "the step ran on with the answer";
        EXPECT_EQ(mover.screen.chat, std::vector<std::string>{"OPPONENT: meanwhile"});
        EXPECT_EQ(pair.Pump(), "");
    }
}

// The peer's take holds the up pile marked for a moment; its meld, sent right after, changes
// nothing until the pause is over.
TEST(LateAnswer, ThePeersMovesWaitBehindThePauseOfItsTake) {
    const std::vector<Line> lines = Load(kRecordedGames[0]);
    EnginePair pair;
    ScriptDeals(pair, lines);
    pair.Connect(true);
    ASSERT_EQ(pair.Pump(), "");
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        if (line.round > 0 || line.body.rfind("s:", 0) == 0) continue;
        Side& mover = line.from == "server" ? pair.server : pair.client;
        Play(mover, line.body);
        if (line.body.rfind("M:U:", 0) != 0) {
            ASSERT_EQ(pair.Pump(), "");
            continue;
        }
        Side& watcher = &mover == &pair.server ? pair.client : pair.server;
        const int element = &watcher == &pair.server ? 1 : 0;
        watcher.screen.late = true;
        ASSERT_TRUE(n + 1 < lines.size() && lines[n + 1].from == line.from);
        Play(mover, lines[n + 1].body);  // the meld the take obliges
        const TableState before = watcher.game.State();
        const int columns = watcher.game.Melds().ColumnCount();
        // Both frames in one arrival: the meld is cut out of it only after the pause.
        std::string frames;
        for (; !mover.link.outbox.empty(); mover.link.outbox.pop_front())
            frames += mover.link.outbox.front();
        watcher.game.tcpTalker_DataArrival(element, frames);
        ASSERT_EQ(watcher.screen.open.size(), 1u);
        EXPECT_EQ(watcher.screen.calls.back().rfind("Pause|", 0), 0u);
        EXPECT_EQ(watcher.game.State().UpPileCount, before.UpPileCount) << "the take waits";
        EXPECT_EQ(watcher.game.State().RemoteCount, before.RemoteCount);
        EXPECT_EQ(watcher.game.Melds().ColumnCount(), columns) << "the meld waits";
        ASSERT_TRUE(watcher.screen.AnswerOldest(watcher.game));
        EXPECT_FALSE(watcher.game.Waiting());
        EXPECT_EQ(MirrorFault(pair.server.game, pair.client.game), "") << "both applied";
        return;
    }
    FAIL() << "no take in the recording";
}

}  // namespace
}  // namespace parlino::testing

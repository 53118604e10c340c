// SPDX-License-Identifier: GPL-3.0-or-later
// The computer opponent's trace: a peer's body cannot forge a line or grow one without bound,
// and the digest kept column by column equals the digest of the whole table while costing
// about one column per meld however many columns lie on the table.
#include "bot/trace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "bot/digest.h"
#include "bot/strategy.h"
#include "game/rules.h"
#include "support/engine_pair.h"
#include "support/fake_link.h"
#include "support/fake_screen.h"

namespace parlino::bot {
namespace {

struct BodyCase {
    const char* name;
    std::string body;
    std::string written;
};

// A failing case is named in the output by its name.
void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class TraceBodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(TraceBodies, AreOneWordOfPrintableCharacters) {
    EXPECT_EQ(TraceBody(GetParam().body), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceBodies,
    ::testing::Values(BodyCase{"AMoveAsItIs", "M:M:N:05,06,07,", "M:M:N:05,06,07,"},
                      BodyCase{"ALineBreakCannotStartALine", "C:a\r\n9 server M:D:01 x",
                               "C:a%0D%0A9%20server%20M:D:01%20x"},
                      BodyCase{"TheEscapeCharactersThemselves", "C:%~", "C:%25%7E"},
                      BodyCase{"ControlAndHighBytes", std::string("C:\x01\xff", 4), "C:%01%FF"},
                      BodyCase{"ALongBodyIsCappedAndCounted", "C:" + std::string(600, 'x'),
                               "C:" + std::string(kTraceBodyLimit - 2, 'x') + "~90"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TraceFile, APeersLineBreakStaysInsideItsLine) {
    testing::FakeScreen screen;
    testing::FakeLink link;
    link.states[1] = kStateConnected;
    Trace trace(link);
    Game game(screen, trace);
    trace.SetGame(&game);
    std::ostringstream out;
    trace.SetOutput(&out);
    game.MutableState().Role = kServer;
    int events = 0;
    trace.afterEvent = [&] { ++events; };

    trace.tcpTalker_DataArrival(1, "(C:hi\n2 server M:D:01 0000)(C:again)(C:par");
    trace.Flush();
    EXPECT_EQ(events, 3) << "each frame is its own event, and so is the unfinished one";
    EXPECT_EQ(screen.chat.size(), 2u);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(text.rfind("1 client C:hi%0A2%20server%20M:D:01%200000 -\n2 client C:again ", 0), 0u)
        << text;
    trace.tcpTalker_DataArrival(1, "t)");
    EXPECT_EQ(screen.chat.back(), "OPPONENT: part");
}

// Plays whole games between two cores with the bots' moves, checking after every message
// that the running digest of each side equals the digest of its whole table.
TEST(RunningDigestTest, EqualsTheWholeDigestAfterEveryMessage) {
    testing::EnginePair pair;
    pair.Connect();
    Player players[2] = {Player(Level::Default, 3), Player(Level::Random, 4)};
    RunningDigest running[2];
    std::size_t told[2] = {0, 0};
    testing::Side* sides[2] = {&pair.server, &pair.client};
    auto check = [&] {
        for (int s = 0; s < 2; ++s) {
            auto& moves = sides[s]->screen.moves;
            for (; told[s] < moves.size(); ++told[s]) running[s].Moved(moves[told[s]]);
            ASSERT_EQ(running[s].Of(sides[s]->game), StateDigest(sides[s]->game));
        }
    };
    int rounds = 0;
    for (int step = 0; step < 20000 && rounds < 6; ++step) {
        if (pair.server.link.DeliverOne(pair.client.game, 0) ||
            pair.client.link.DeliverOne(pair.server.game, 1)) {
            check();
            continue;
        }
        const int s = pair.server.game.State().MyTurn != 0 ? 0 : 1;
        const std::optional<Move> move = players[s].Choose(sides[s]->game);
        ASSERT_TRUE(move.has_value());
        Perform(sides[s]->game, *move);
        check();
        rounds = static_cast<int>(pair.server.screen.rounds.size());
    }
    EXPECT_GE(rounds, 6);
}

TEST(RunningDigestTest, HashesOneColumnPerMeldHoweverManyLieOnTheTable) {
    testing::FakeScreen screen;
    testing::FakeLink link;
    Game game(screen, link);
    game.MutableState().Role = kClient;
    RunningDigest running;
    constexpr int kMelds = 400;
    // More melds than a deck allows (a received body would be refused), laid straight on the
    // table as the meld branch lays them.
    for (int n = 0; n < kMelds; ++n) {
        const int col = game.CreateMeldColumn(parlino::Side::Remote);
        rules::PlaceMeld(game.MutableMelds(), col, {5, 6, 7});
        running.Moved({MoveEvent::Kind::Meld, parlino::Side::Remote, {5, 6, 7}, -1, col});
        running.Of(game);
    }
    ASSERT_EQ(game.Melds().ColumnCount(), kMelds);
    EXPECT_EQ(running.Of(game), StateDigest(game));
    EXPECT_LE(running.ColumnsHashed(), 2L * kMelds);
}

}  // namespace
}  // namespace parlino::bot

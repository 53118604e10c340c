// SPDX-License-Identifier: GPL-3.0-or-later
// How the game answers what the peer sends that the rules refuse: before the client has made
// a move the connection is no game yet, so nothing of it opens a box or ends the host; in a
// game the first refusal has the error box, later ones are counted in the log, and a peer that
// keeps sending them is cut off.
#include <gtest/gtest.h>

#include "game/texts.h"
#include "support/fake_link.h"
#include "support/fake_screen.h"
#include "support/position.h"

namespace parlino::testing {
namespace {

const Position kClientToMove{.server = {"2S", "9D"},
                             .client = {"3C", "4C", "5C", "KH", "QH", "8S"},
                             .stack = {"7D", "8D", "TD"},
                             .upPile = {"6C", "JS", "JH"},
                             .serverToMove = false};

std::string Frames(const std::string& frame, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += frame;
    return out;
}

// A host that has dealt to a client that has not moved yet.
struct Host {
    FakeScreen screen;
    FakeLink link;
    Game game{screen, link};
    Host() {
        game.mnuServer_Click();
        game.tcpTalker_ConnectionRequest(0, 1);
        screen.calls.clear();
    }
    bool Listening() const {
        return game.State().Role == kNotConnected && game.Listening() && !game.Ended();
    }
};

// What a web browser, a TLS client or a scanner sends to the game port, then its close.
TEST(NotYetAGame, BytesThatAreNoMoveAndACloseLeaveTheHostListeningWithoutABox) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a web request", "GET / HTTP/1.1\r\nHost: 192.0.2.1:8895\r\n\r\n"},
        {"a TLS client hello",
         std::string("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03(\x29\x00\x00\x20", 17)},
        {"a lone parenthesis", "("},
        {"a move the rules refuse", "(M:D:99)"},
        {"a body longer than any move", "(M:D:" + std::string(100000, '7')},
        {"a deal from the client", "(s:01,02,03,)"},
        {"a version mark from the client", "(S:)"},
        {"bodies of no known kind", "(hello)(x)(GET)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        h.game.tcpTalker_DataArrival(1, c.bytes);
        EXPECT_EQ(h.game.State().Role, kServer) << "still dealt, until it closes";
        h.game.tcpTalker_Close(1);
        EXPECT_TRUE(h.Listening());
        EXPECT_EQ(h.screen.Count("MsgBox"), 0);
        EXPECT_EQ(h.screen.peerGone, 0);
        EXPECT_EQ(h.screen.silentPeers, 1) << "the log says the host waits again";
        EXPECT_EQ(h.link.states[0], kStateListening);
    }
}

// One that keeps sending refused bodies before it ever moves is let go without a word, and
// the host waits for the next client, who gets a game of its own.
TEST(NotYetAGame, AClientThatOnlySendsRefusedBodiesIsLetGo) {
    Host h;
    h.game.tcpTalker_DataArrival(1, Frames("(M:D:99)", kMaxRefusedBodies + 5));
    EXPECT_TRUE(h.Listening());
    EXPECT_EQ(h.screen.Count("MsgBox"), 0);
    EXPECT_EQ(h.screen.refusedBodies.size(), static_cast<std::size_t>(kMaxRefusedBodies));
    EXPECT_EQ(h.link.calls.back(), "Close|1");

    h.game.tcpTalker_ConnectionRequest(0, 2);
    EXPECT_EQ(h.game.State().Role, kServer);
    EXPECT_FALSE(h.game.Peer().proven);
    EXPECT_EQ(h.game.Peer().refused, 0);
}

// A client whose first move was applied plays the game: its close ends it as documented.
TEST(NotYetAGame, TheFirstAppliedMoveMakesItAGame) {
    Host h;
    h.game.tcpTalker_DataArrival(1, "(M:D:99)(M:N:)");
    EXPECT_TRUE(h.game.Peer().proven);
    EXPECT_EQ(h.game.Peer().refused, 0) << "the count starts with the game";
    h.game.tcpTalker_Close(1);
    EXPECT_EQ(h.screen.peerGone, 1);
    EXPECT_TRUE(h.game.Ended());
}

// In a game: one box for the first refused body, the next ones only in the log with their
// count, and at the twentieth the connection ends with a plain word; nothing after it is read.
// Two cores in the middle of a round, the client to move.
class RefusedBodies : public ::testing::Test {
protected:
    void SetUp() override {
        pair.Connect();
        ASSERT_EQ(pair.Pump(), "");
        Apply(pair, kClientToMove);
    }
    EnginePair pair;
};

TEST_F(RefusedBodies, OneBoxThenCountedThenTheConnectionEnds) {
    FakeScreen& screen = pair.server.screen;
    pair.server.game.tcpTalker_DataArrival(1, Frames("(M:D:99)", kMaxRefusedBodies - 1));
    EXPECT_EQ(screen.Count("MsgBox|An error has occurred in Data_Process:"), 1);
    EXPECT_EQ(screen.errors.size(), 1u);
    EXPECT_EQ(screen.clipboard.rfind("An error has occurred in Data_Process:", 0), 0u);
    ASSERT_EQ(screen.refusedBodies.size(), kMaxRefusedBodies - 1u);
    for (std::size_t i = 0; i < screen.refusedBodies.size(); ++i) {
        EXPECT_EQ(screen.refusedBodies[i].count, static_cast<int>(i) + 1);
    }
    EXPECT_FALSE(pair.server.game.Ended());

    screen.clipboard.clear();
    pair.server.game.tcpTalker_DataArrival(1, Frames("(M:D:99)", 5) + "(C:still here)");
    EXPECT_EQ(screen.cutOff, kMaxRefusedBodies);
    EXPECT_EQ(screen.boxes.back(), text::kPeerKeepsRefused);
    EXPECT_EQ(screen.Count("MsgBox|An error has occurred"), 1);
    EXPECT_EQ(screen.clipboard, "") << "no later refusal overwrites the clipboard";
    EXPECT_TRUE(screen.chat.empty());
    EXPECT_TRUE(pair.server.game.Ended());
    EXPECT_TRUE(screen.unloaded);
    EXPECT_EQ(pair.server.link.State(1), kStateClosed);
}

// The client counts what the server sends the same way.
TEST_F(RefusedBodies, TheClientCountsTheServersToo) {
    pair.client.game.tcpTalker_DataArrival(0, Frames("(M:N:)", kMaxRefusedBodies));
    EXPECT_EQ(pair.client.screen.errors.size(), 1u);
    EXPECT_EQ(pair.client.screen.cutOff, kMaxRefusedBodies);
    EXPECT_TRUE(pair.client.game.Ended());
}

}  // namespace
}  // namespace parlino::testing

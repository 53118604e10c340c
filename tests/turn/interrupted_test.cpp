// SPDX-License-Identifier: GPL-3.0-or-later
// While the connection has dropped and the link waits for the opponent to come back, no
// command of the local player moves: each leaves the table, the selection and the screen as
// they were and sends nothing. Once the link is back the same command plays. Chat goes on.
#include <gtest/gtest.h>

#include <functional>

#include "support/position.h"

namespace parlino::testing {
namespace {

// What a local command could alter, held by value so that later moves cannot reach the copy. The
// last two fields are only the lengths of the message and call records, which is enough here
// because nothing clears those records between the two looks.
struct Before {
    TableState state;
    MeldTable melds;
    Selection selection;
    std::size_t sent;
    std::size_t calls;
};

Before Take(EnginePair& pair) {
    Game& g = pair.server.game;
    return {g.State(), g.Melds(), g.LocalSelection(), pair.server.link.sentBodies.size(),
            pair.server.screen.calls.size()};
}

// Screen calls count as a change too, so a command that left the table alone but put up a message
// box would still be noticed.
bool Unchanged(EnginePair& pair, const Before& b) {
    Game& g = pair.server.game;
    return g.State() == b.state && g.Melds() == b.melds && g.LocalSelection() == b.selection &&
           pair.server.link.sentBodies.size() == b.sent &&
           pair.server.screen.calls.size() == b.calls;
}

struct Case {
    const char* name;
    Position position;
    std::vector<std::string> selected;  // before the link went
    std::function<void(Game&)> command;
};

// The hand serves every case: Two, Three and Four of Spades are a meld, the Eight of Hearts
// extends the run in onMeld, and the Nine of Clubs is free to be selected or discarded.
const std::vector<std::string> kHand{"2S", "3S", "4S", "8H", "9C", "KD"};
const std::vector<std::string> kOther{"3D", "4C", "7C"};
const std::vector<std::string> kStack{"9D", "KC", "QC"};

TEST(InterruptedLink, NoLocalCommandMovesUntilTheLinkIsBack) {
    // Each case starts from a position where its command is legal, so the dropped link is the one
    // thing that can hold it back. Drawing needs toDraw, and the card commands need a draw already
    // made.
    const Position toDraw{.server = kHand, .client = kOther, .stack = kStack, .upPile = {"5S"}};
    Position drawn = toDraw;
    drawn.drawn = true;
    Position onMeld = drawn;
    onMeld.melds = {{"5H", "6H", "7H"}};
    // The hand position is looked up when the command runs, not when the table of cases is built,
    // because no game exists yet at that point. The card name is captured by value since the
    // returned function outlives the argument.
    const auto at = [](const std::string& card) {
        return [card](Game& g) { g.imgLocal_MouseDown(HandPosition(g, Card(card)), 1); };
    };
    const std::vector<Case> cases{
        {"draw from the stack (S)", toDraw, {}, [](Game& g) { g.imgStack_Click(); }},
        {"take the up pile (U)", toDraw, {}, [](Game& g) { g.imgUpPile_Click(0); }},
        {"select a card (Space)", drawn, {}, at("9C")},
        {"offer the discard (D)",
         drawn,
         {},
         [](Game& g) { g.imgLocal_MouseDown(HandPosition(g, Card("9C")), 2); }},
        {"meld the selection (Enter)",
         drawn,
         {"2S", "3S", "4S"},
         [](Game& g) { g.frTable_Click(); }},
        {"lay off on a meld", onMeld, {"8H"}, [](Game& g) { g.imgMeld_Click(1); }},
        {"host a game", drawn, {}, [](Game& g) { g.mnuServer_Click(); }},
        {"join a game", drawn, {}, [](Game& g) { g.mnuClient_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePair pair;
        pair.Connect();
        ASSERT_EQ(pair.Pump(), "");
        Apply(pair, c.position);
        SelectCards(pair.server.game, c.selected);
        // Taken after the cards are selected, so the traces of the setup are already in the
        // counts.
        const Before before = Take(pair);

        pair.server.link.interrupted = true;
        c.command(pair.server.game);
        c.command(pair.server.game);
        EXPECT_TRUE(Unchanged(pair, before)) << "the command acted during the wait";
        EXPECT_TRUE(pair.server.link.outbox.empty());
        EXPECT_FALSE(pair.server.game.Waiting()) << "nothing was asked of the player";

        pair.server.link.interrupted = false;
        c.command(pair.server.game);
        // The other half of the proof: without it, a command that never worked in this position
        // would pass the checks above.
        EXPECT_FALSE(Unchanged(pair, before)) << "the command did nothing after the return";
        EXPECT_EQ(pair.Pump(), "");
    }
}

TEST(InterruptedLink, ChatGoesOnDuringTheWait) {
    EnginePair pair;
    pair.Connect();
    ASSERT_EQ(pair.Pump(), "");
    pair.server.link.interrupted = true;
    pair.server.game.cmdSend_Click("still there?");
    // Must stop the test here, as back() on an empty vector is undefined.
    ASSERT_FALSE(pair.server.link.sentBodies.empty());
    EXPECT_EQ(pair.server.link.sentBodies.back(), "C:still there?");
}

}  // namespace
}  // namespace parlino::testing

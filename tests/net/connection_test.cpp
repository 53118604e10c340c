// SPDX-License-Identifier: GPL-3.0-or-later
// Hosting, connecting, the one partner per run, losing the peer, quitting, and the rule that
// one procedure runs to its end before the next event is handled.
#include <gtest/gtest.h>

#include "support/engine_pair.h"

namespace parlino::testing {
namespace {

// Members are built in the order they are declared and destroyed in reverse, so the screen and
// link exist before the game is given them and outlive it.
class Connection : public ::testing::Test {
protected:
    FakeScreen screen;
    FakeLink link;
    Game game{screen, link};
};

TEST_F(Connection, ServerListensAndKeepsSayingSoAcrossResizes) {
    game.mnuServer_Click();
    EXPECT_EQ(link.calls.front(), "Listen|8895");
    const std::string waiting = "Waiting for client to connect... (local IP: 127.0.0.1)";
    EXPECT_EQ(screen.status.Caption, waiting);
    EXPECT_FALSE(screen.menusEnabled);
    // Listening alone gives no role; the game becomes kServer when a client's connection request
    // is accepted.
    EXPECT_EQ(game.State().Role, kNotConnected);
    // A resize sets the status line again, so it has to bring back the waiting text while the game
    // listens, not the idle "Not Connected".
    game.AfterResize();
    EXPECT_EQ(screen.status.Caption, waiting);
    EXPECT_EQ(screen.status.Colour, kColourBlack);
}

TEST_F(Connection, ResizeBeforeAnyConnectionSaysNotConnected) {
    game.AfterResize();
    EXPECT_EQ(screen.status, (StatusLine{"Not Connected", kColourBlack, 1}));
}

// A port that cannot be bound leaves the program idle and able to try again, and says so in
// words rather than as a program error.
TEST_F(Connection, ListenFailureIsToldPlainlyAndLeavesTheProgramIdle) {
    link.failListen = true;
    game.mnuServer_Click();
    ASSERT_EQ(screen.boxes.size(), 1u);
    EXPECT_NE(screen.boxes[0].find("port 8895 is already in use"), std::string::npos)
        << screen.boxes[0];
    // The box is the third call from the end, so exactly two more screen calls are recorded after
    // it.
    EXPECT_EQ(screen.calls[screen.calls.size() - 3].rfind("MsgBox|", 0), 0u);
    EXPECT_EQ(screen.status, (StatusLine{"Not Connected", kColourBlack, 0}));
    EXPECT_TRUE(screen.menusEnabled);
    EXPECT_FALSE(game.Listening());
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(game.State().Role, kNotConnected);

    // The second try uses the same game, which shows that the failed one left nothing behind that
    // blocks listening.
    link.failListen = false;
    game.mnuServer_Click();
    EXPECT_TRUE(game.Listening());
    EXPECT_FALSE(screen.menusEnabled);
}

TEST_F(Connection, AServerWithoutItsClientCanStopListening) {
    game.mnuServer_Click();
    game.StopListening();
    EXPECT_EQ(link.calls.back(), "Close|0");
    EXPECT_FALSE(game.Listening());
    EXPECT_TRUE(screen.menusEnabled);
    EXPECT_EQ(screen.status.Caption, "Not Connected");
    game.AfterResize();
    EXPECT_EQ(screen.status.Caption, "Not Connected");
}

// A fresh game whose player typed `typed` into the address box, which offered 10.0.0.7.
struct Typed {
    FakeScreen screen;
    FakeLink link;
    Game game{screen, link};
    explicit Typed(const std::string& typed) {
        game.SetHostDefault("10.0.0.7");
        screen.inputs.push_back(typed);
        game.mnuClient_Click();
    }
};

// What the player types reaches the socket as a host and a port; the address box offers the
// host given to it (the window remembers the last one).
TEST_F(Connection, TypedAddressesReachTheSocketAsHostAndPort) {
    struct Case {
        const char* typed;
        const char* call;
    };
    const Case cases[] = {
        {"192.168.1.5", "Connect|192.168.1.5|8895"},
        {" 192.168.1.5\n", "Connect|192.168.1.5|8895"},
        {"192.168.1.5:9000", "Connect|192.168.1.5|9000"},
        {"card-table.example", "Connect|card-table.example|8895"},
        {"card-table.example:8895", "Connect|card-table.example|8895"},
        {"::1", "Connect|::1|8895"},
        {"fe80::1%eth0", "Connect|fe80::1%eth0|8895"},
        {"[2001:db8::5]", "Connect|2001:db8::5|8895"},
        {"[2001:db8::5]:8896", "Connect|2001:db8::5|8896"},
        {"host:notaport", "Connect|host:notaport|8895"},
        {"host:70000", "Connect|host:70000|8895"},
    };
    for (const Case& c : cases) {
        Typed t(c.typed);
        const FakeScreen& s = t.screen;
        const FakeLink& l = t.link;
        const Game& g = t.game;
        EXPECT_EQ(s.calls.front(), "InputBox|Enter Host IP Address : |Host IP Address|10.0.0.7");
        ASSERT_FALSE(l.calls.empty()) << c.typed;
        EXPECT_EQ(l.calls.front(), c.call) << c.typed;
        EXPECT_EQ(g.State().Role, kClient);
    }
}

// An address no host could have, or one that would show as another name than the one tried,
// is refused in words: nothing is connected and the box offers what it offered before.
TEST_F(Connection, AddressesThatCannotBeAHostNameAreRefusedInWords) {
    const std::string tooLong =
        "That address is longer than any host name (253 characters at most), so nothing was "
        "connected.";
    const std::string hidden =
        "That address holds invisible or direction-changing characters, so nothing was connected.";
    struct Case {
        const char* name;
        std::string typed;
        std::string box;  // empty: the address is tried
    };
    const Case cases[] = {
        {"253 characters", std::string(253, 'a'), ""},
        {"254 characters", std::string(254, 'a'), tooLong},
        {"254 characters and a port", std::string(254, 'a') + ":8895", tooLong},
        {"a pasted megabyte", std::string(1 << 20, 'x'), tooLong},
        {"right-to-left override", "evil.example\u202e1.0.0.721", hidden},
        {"zero-width space", "card\u200btable.example", hidden},
        {"isolate", "\u2067card-table.example", hidden},
        {"a control character inside", "card\x01table.example", hidden},
        {"bytes that are no UTF-8", "card\xfftable.example", hidden},
        {"a name in another script is tried", "\u4f8b\u3048.example", ""},
    };
    for (const Case& c : cases) {
        Typed t(c.typed);
        const FakeScreen& s = t.screen;
        const FakeLink& l = t.link;
        const Game& g = t.game;
        if (c.box.empty()) {
            EXPECT_TRUE(s.boxes.empty()) << c.name;
            ASSERT_FALSE(l.calls.empty()) << c.name;
            EXPECT_EQ(l.calls.front().rfind("Connect|", 0), 0u) << c.name;
            continue;
        }
        EXPECT_EQ(s.boxes, std::vector<std::string>{c.box}) << c.name;
        EXPECT_TRUE(l.calls.empty()) << c.name;
        EXPECT_EQ(g.State().Role, kNotConnected) << c.name;
        EXPECT_TRUE(s.menusEnabled) << c.name;
    }
}

TEST_F(Connection, BlanksAloneAreNoAddress) {
    screen.inputs.push_back("   ");
    game.mnuClient_Click();
    EXPECT_TRUE(link.calls.empty());
    EXPECT_TRUE(screen.boxes.empty());
    EXPECT_EQ(game.State().Role, kNotConnected);
}

TEST_F(Connection, AcceptedClientIsDealtAtOnceAndAFurtherOneRefused) {
    game.mnuServer_Click();
    game.tcpTalker_ConnectionRequest(0, 41);
    EXPECT_EQ(game.State().Role, kServer);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].substr(0, 3), "(s:");
    game.tcpTalker_DataArrival(1, "(C:hello)");  // the client plays: the game is on
    const TableState before = game.State();
    game.tcpTalker_ConnectionRequest(0, 42);
    EXPECT_EQ(link.calls.back(), "Refuse|42");
    EXPECT_EQ(link.sent.size(), 1u) << "no second deal";
    EXPECT_TRUE(game.State().Stack == before.Stack);
    EXPECT_TRUE(screen.boxes.empty());
}

// Clients that come while the dealt one has not played yet wait their turn: when it leaves
// without a move the next is dealt to at once, and when it plays the rest are turned away.
TEST_F(Connection, FurtherClientsWaitWhileTheFirstHasNotPlayed) {
    game.mnuServer_Click();
    game.tcpTalker_ConnectionRequest(0, 1);
    for (long id = 2; id <= 4; ++id) game.tcpTalker_ConnectionRequest(0, id);
    EXPECT_EQ(link.Count("Refuse|"), 0);
    EXPECT_EQ(link.sent.size(), 1u);

    game.tcpTalker_Close(1);  // silent
    EXPECT_EQ(game.State().Role, kServer);
    EXPECT_EQ(link.calls.back().rfind("SendData|1|(s:", 0), 0u) << "the next one is dealt to";
    EXPECT_NE(std::find(link.calls.begin(), link.calls.end(), "Accept|2"), link.calls.end());
    EXPECT_EQ(link.sent.size(), 2u);

    game.tcpTalker_DataArrival(1, "(C:hi)");
    EXPECT_EQ(link.Count("Refuse|"), 2) << "3 and 4 are turned away once 2 plays";
    game.tcpTalker_ConnectionRequest(0, 5);
    EXPECT_EQ(link.calls.back(), "Refuse|5");
    EXPECT_TRUE(screen.boxes.empty());
}

// However many come, only a few are held open for their turn.
TEST_F(Connection, OnlyAFewClientsAreHeldWaiting) {
    game.mnuServer_Click();
    game.tcpTalker_ConnectionRequest(0, 1);
    for (long id = 2; id <= 101; ++id) game.tcpTalker_ConnectionRequest(0, id);
    EXPECT_EQ(link.Count("Refuse|"), 100 - 16);
}

TEST_F(Connection, ClientAddressBox) {
    // No input is queued, which the fake screen treats as Cancel. Nothing is dialled and the menus
    // stay enabled, so the same game can ask again below.
    game.mnuClient_Click();  // Cancel
    EXPECT_EQ(screen.calls.front(), "InputBox|Enter Host IP Address : |Host IP Address|127.0.0.1");
    EXPECT_EQ(link.calls.size(), 0u);
    EXPECT_EQ(game.State().Role, kNotConnected);
    EXPECT_TRUE(screen.menusEnabled);

    screen.inputs.push_back("10.0.0.7");
    game.mnuClient_Click();
    EXPECT_EQ(link.calls.back(), "Connect|10.0.0.7|8895");
    EXPECT_EQ(game.State().Role, kClient);
    EXPECT_FALSE(screen.menusEnabled);
}

TEST_F(Connection, ConnectRejectedAtOnce) {
    // The link is already in its error state when Connect returns, so the failure is dealt with
    // inside mnuClient_Click, with no later event.
    link.stateAfterConnect = kStateError;
    screen.inputs.push_back("127.0.0.1");
    game.mnuClient_Click();
    EXPECT_EQ(screen.boxes, std::vector<std::string>{"Unable to Connect."});
    EXPECT_EQ(link.calls.back(), "Close|0");
    EXPECT_EQ(game.State().Role, kNotConnected);
}

TEST_F(Connection, ConnectFailingLaterReturnsToIdle) {
    screen.inputs.push_back("127.0.0.1");
    game.mnuClient_Click();
    // Here the click succeeds and the failure comes as an event of its own. The socket is put in
    // the error state first, as it would be by the time that event is raised; the result must
    // match the immediate failure.
    link.states[0] = kStateError;
    game.tcpTalker_ConnectFailed(0);
    EXPECT_EQ(screen.boxes, std::vector<std::string>{"Unable to Connect."});
    EXPECT_EQ(link.calls.back(), "Close|0");
    EXPECT_EQ(game.State().Role, kNotConnected);
    EXPECT_TRUE(screen.menusEnabled);
}

TEST_F(Connection, PeerClosing) {
    game.tcpTalker_Close(0);
    EXPECT_EQ(screen.boxes, std::vector<std::string>{"Your opponent just disappeared. Sorry."});
    EXPECT_TRUE(screen.unloaded);
    game.tcpTalker_DataArrival(0, "(C:late)");
    EXPECT_TRUE(screen.chat.empty()) << "an ended program handles nothing more";
}

// A host whose opponent left after playing may, when its front end starts a new game itself,
// stay: the documented box comes first, then the game forgets the client and waits again.
TEST(PeerGone, AHostWhoseFrontEndPlaysAgainWaitsForTheNextClient) {
    for (const bool playAgain : {false, true}) {
        EnginePair pair;
        pair.server.screen.playAgain = playAgain;
        pair.Connect();
        ASSERT_EQ(pair.Pump(), "");
        pair.client.game.imgStack_Click();  // the client opens the round: a move was played
        ASSERT_EQ(pair.Pump(), "");
        pair.server.game.tcpTalker_Close(1);
        EXPECT_EQ(pair.server.screen.boxes,
                  std::vector<std::string>{"Your opponent just disappeared. Sorry."});
        EXPECT_EQ(pair.server.screen.unloaded, !playAgain);
        if (playAgain) {
            EXPECT_EQ(pair.server.game.State().Role, kNotConnected);
            EXPECT_TRUE(pair.server.game.Listening());
            EXPECT_EQ(pair.server.game.State().LocalCount, 0);
        }
    }
}

TEST_F(Connection, QuitAsksOnlyWhileConnected) {
    game.mnuQuit_Click();
    EXPECT_TRUE(screen.boxes.empty());
    EXPECT_TRUE(screen.unloaded);

    FakeScreen s2;
    FakeLink l2;
    Game connected(s2, l2);
    l2.states[0] = kStateConnected;
    s2.answers = {kAnswerNo, kAnswerYes};
    connected.mnuQuit_Click();
    EXPECT_EQ(s2.calls.back(), "MsgBox|Sure you want to quit?|YesNo||None");
    EXPECT_FALSE(s2.unloaded);
    // Asked, the window stays until the answer; Yes unloads it.
    EXPECT_FALSE(connected.Form_Unload());
    EXPECT_TRUE(s2.unloaded) << "second answer is Yes";
}

TEST_F(Connection, ErrorAnsweredNoEndsAtOnce) {
    screen.answers.push_back(kAnswerNo);
    // Both messages come in one arrival. The first fails because 99999 overflows a card number,
    // and the No given to its error box must stop the loop before the chat message is handled.
    // This ending sets endedNow and not unloaded, unlike an ordinary quit.
    game.tcpTalker_DataArrival(0, "(M:D:99999)(C:after)");
    EXPECT_TRUE(screen.endedNow);
    EXPECT_TRUE(screen.chat.empty()) << "nothing runs after the No";
    EXPECT_FALSE(screen.unloaded);
    EXPECT_TRUE(game.Ended());
    EXPECT_EQ(screen.clipboard, screen.boxes.back());
}

// A message that arrives while a box is open, or during a pause, waits for the procedure
// that opened it to finish.
TEST(OneEventAtATime, DataArrivingInsideABoxOrPauseWaits) {
    EnginePair pair;
    pair.Connect();
    ASSERT_EQ(pair.Pump(), "");
    Side& mover = pair.Mover();
    Game& g = mover.game;
    // The side to move has to draw before the click below can end its turn.
    g.imgStack_Click();
    ASSERT_EQ(pair.Pump(), "");
    std::vector<std::string> chatSeenInBox;
    // The hook runs while the box is still open. It picks socket 0 if that one has a nonzero state
    // and socket 1 otherwise, so it works whichever side moves, and it copies the transcript at
    // that moment. The copy must be empty and the line present after the click: together they show
    // that the message was held back, not lost.
    mover.screen.onBox = [&](const std::string&) {
        g.tcpTalker_DataArrival(mover.link.State(0) ? 0 : 1, "(C:during the box)");
        chatSeenInBox = mover.screen.chat;
    };
    mover.screen.answers.push_back(kAnswerYes);
    g.imgLocal_MouseDown(0, 2);
    // The hook is removed so that a later box does not send the chat line again.
    mover.screen.onBox = nullptr;
    EXPECT_TRUE(chatSeenInBox.empty());
    EXPECT_EQ(mover.screen.chat, std::vector<std::string>{"OPPONENT: during the box"});

    Side& other = &mover == &pair.server ? pair.client : pair.server;
    ASSERT_EQ(pair.Pump(), "");
    bool closedInPause = false;
    // The same check for a pause: the close arrives while the draw is still running. closedInPause
    // records whether the window was unloaded at that instant, and the later check on unloaded
    // shows that the hook did run.
    other.screen.onPause = [&] {
        other.game.tcpTalker_Close(0);
        closedInPause = other.screen.unloaded;
    };
    other.game.imgStack_Click();
    EXPECT_FALSE(closedInPause);
    EXPECT_TRUE(other.screen.unloaded) << "the close takes effect afterwards";
    EXPECT_EQ(other.game.State().HasDrawn, 1) << "the draw finished first";
}

}  // namespace
}  // namespace parlino::testing

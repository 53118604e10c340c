// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows beside the design: the game log's words for every move kind on both
// sides, the round and game summaries, the marks on the table, the host's addresses, the
// feedback while connecting, the chat's Enter key, the rules, and what it remembers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHostAddress>
#include <QInputDialog>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include "app/computer_opponent.h"
#include "app/move_words.h"
#include "app/rules_text.h"
#include "socket/host_addresses.h"
#include "window_fixture.h"

namespace parlino::testing {
namespace {

using app::GameLogPanel;
using Kind = MoveEvent::Kind;

// Cards by code: 1-13 Spades, 14-26 Diamonds, 27-39 Clubs, 40-52 Hearts.
constexpr Integer kFourClubs = 30, kFiveClubs = 31, kSixClubs = 32;
// A code is the rank plus 13 for each suit before it, with the Ace as 1 and the King as 13: the
// Seven of Hearts is 39 + 7 = 46, the Eight of Clubs 26 + 8 = 34.
constexpr Integer kSevenHearts = 46, kEightClubs = 34, kTwoSpades = 2;
constexpr Integer kAceSpades = 1, kQueenSpades = 12, kKingSpades = 13;
constexpr Integer kTwoDiamonds = 15, kFiveDiamonds = 18, kSixDiamonds = 19;
constexpr Integer kSevenDiamonds = 20, kEightDiamonds = 21, kNineDiamonds = 22, kTenDiamonds = 23;

// Each case gives a move, the column it went to and that column's owner. The owner matters only
// for a lay-off, where the words depend on both mover and owner: "your", "their own" or "your
// opponent's".
TEST(MoveWords, EveryMoveKindOnBothSidesReadsAsPlainWords) {
    struct Case {
        MoveEvent move;
        const std::vector<Integer>* column;  // the meld column after the move; none before
        Side owner;
        const char* words;
    };
    // The column already holds the card being laid off, here the Eight between the Seven and the
    // Nine. The words name it a run or a set from these cards.
    const std::vector<Integer> diamondRun = {kSevenDiamonds, kEightDiamonds, kNineDiamonds};
    const std::vector<Integer> sevens = {7, kSevenDiamonds, 33, kSevenHearts};
    // After the cards of a move come a number used with Take, the column's index and the points.
    // The words count the listed cards and not that number: one card with a 5 after it still reads
    // as "the Eight of Clubs". A card code of 0 is one this player may not see, so it reads as "a
    // card".
    const Case cases[] = {
        {{Kind::Draw, Side::Local, {kSevenHearts}},
         {},
         Side::Local,
         "You drew the Seven of Hearts from the stack."},
        {{Kind::Draw, Side::Remote, {0}}, {}, Side::Local, "Opponent drew a card from the stack."},
        {{Kind::Take, Side::Remote, {kSevenHearts, kEightClubs, kTwoSpades}, 3},
         {},
         Side::Local,
         "Opponent took 3 cards from the up pile: Seven of Hearts, Eight of Clubs and Two of "
         "Spades."},
        {{Kind::Take, Side::Local, {kEightClubs}, 5},
         {},
         Side::Local,
         "You took the Eight of Clubs from the up pile."},
        {{Kind::Discard, Side::Remote, {kEightClubs}},
         {},
         Side::Local,
         "Opponent discarded the Eight of Clubs."},
        {{Kind::Discard, Side::Local, {kTwoSpades}},
         {},
         Side::Local,
         "You discarded the Two of Spades."},
        {{Kind::Meld, Side::Local, {kFourClubs, kFiveClubs, kSixClubs}, -1, 0, 15},
         {},
         Side::Local,
         "You melded Four, Five and Six of Clubs (15 points)."},
        {{Kind::Meld, Side::Remote, {7, kSevenDiamonds, 33}, -1, 1, 15},
         {},
         Side::Remote,
         "Opponent melded Seven of Spades, Seven of Diamonds and Seven of Clubs (15 points)."},
        {{Kind::LayOff, Side::Remote, {kEightDiamonds}, -1, 0, 5},
         &diamondRun,
         Side::Local,
         "Opponent laid off the Eight of Diamonds on your diamond run (5 points)."},
        {{Kind::LayOff, Side::Remote, {kSevenHearts}, -1, 1, 5},
         &sevens,
         Side::Remote,
         "Opponent laid off the Seven of Hearts on their own set of Sevens (5 points)."},
        {{Kind::LayOff, Side::Local, {kSevenHearts}, -1, 1, 5},
         &sevens,
         Side::Remote,
         "You laid off the Seven of Hearts on your opponent's set of Sevens (5 points)."},
    };
    const std::vector<Integer> none;
    for (const Case& c : cases) {
        // A null column stands for no column at all, and an empty list is passed in its place so
        // that the pointer is never followed.
        EXPECT_EQ(app::MoveWords(c.move, c.column ? *c.column : none, c.owner), c.words);
    }
}

TEST(MoveWords, CardsOfOneSuitAreNamedInRankOrderWithAnd) {
    struct Case {
        std::vector<Integer> cards;
        const char* words;
    };
    // Cards of one suit are sorted and share the suit's name. The Ace goes after the King when the
    // King is there, so 13, 1, 12 reads Queen, King and Ace, but before the Two otherwise. With
    // mixed suits each card names its own suit, and the pair here keeps the order given.
    const Case cases[] = {
        {{kFiveDiamonds, kSixDiamonds, kTwoDiamonds}, "Two, Five and Six of Diamonds"},
        {{kSixClubs, kFourClubs}, "Four and Six of Clubs"},
        {{kKingSpades, kAceSpades, kQueenSpades}, "Queen, King and Ace of Spades"},
        {{kTwoSpades, kAceSpades}, "Ace and Two of Spades"},
        {{kEightClubs, kTwoSpades}, "Eight of Clubs and Two of Spades"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::CardList(c.cards), c.words);
}

TEST(MoveWords, RoundsGamesAndTheSessionAddUp) {
    // A round the opponent won by laying down everything: 35 melded, an Ace and a King held.
    const RoundSummary round{{35, 25, 10, 505}, {60, 0, 60, 540}};
    EXPECT_EQ(app::RoundWords(round),
              "Your opponent won the round: you +10 (melded 35, 25 left in hand), opponent +60 "
              "(melded 60, 0 left in hand). Totals: you 505, opponent 540.");
    // This player's total comes first whoever won, so a lost game reads with the lower figure in
    // front.
    EXPECT_EQ(app::GameWords({false, 505, 540}), "Your opponent won the game, 505 to 540.");
    app::SessionTally tally;
    tally.Add(round);
    // Rounds are tallied by the round's score: 10 against 60 is lost, 15 against -30 is won, and 0
    // against 0 is tied although the totals still stand at 15 and -30. The tally's fields are
    // rounds won, lost and tied, then games won and lost, giving 1, 1, 1, 0, 1.
    tally.Add(RoundSummary{{20, 5, 15, 15}, {0, 30, -30, -30}});
    tally.Add(RoundSummary{{0, 0, 0, 15}, {0, 0, 0, -30}});
    tally.Add(GameResult{false, 505, 540});
    EXPECT_EQ(tally, (app::SessionTally{1, 1, 1, 0, 1}));
    EXPECT_EQ(tally.Words(),
              "This session: 3 rounds (won 1, lost 1, tied 1), 1 game (won 0, lost 1).");
}

TEST(HostAddresses, EveryAddressButLoopbackAndLinkLocalOnceIPv4FirstWithItsPort) {
    const QList<QHostAddress> found = SortedHostAddresses(
        {QHostAddress("fe80::1%lo"), QHostAddress("127.0.0.1"), QHostAddress("2001:db8::5"),
         QHostAddress("::1"), QHostAddress("192.168.1.5"), QHostAddress("10.0.0.2"),
         QHostAddress("192.168.1.5")});
    QStringList shown;
    for (const QHostAddress& a : found) shown << WithPort(a, 8895);
    EXPECT_EQ(shown, (QStringList{"192.168.1.5:8895", "10.0.0.2:8895", "[2001:db8::5]:8895"}));
    // These are the addresses of the machine running the test, so only what must not appear can be
    // checked; with no network the loop has nothing to do.
    for (const QHostAddress& a : HostAddresses()) {
        EXPECT_FALSE(a.isLoopback());
        EXPECT_FALSE(a.protocol() == QAbstractSocket::IPv6Protocol && a.isLinkLocal());
    }
}

// The window is shown and exposed before each test, because the tests read widget geometry and
// send key presses to it. The form, its link, the table state, the melds and the message boxes
// come from WindowTest.
class SideViews : public WindowTest {
protected:
    void SetUp() override {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Lays cards out as one column of the table, laid by side.
    void Column(std::initializer_list<Integer> cards, Side side) { AddColumn(melds, cards, side); }
    // The images are returned as pointers, so a comparison tells which place on the table is
    // marked and also checks the order of the marks.
    std::vector<const display::CardImage*> Marked() const { return form.Marks().Marked(); }
};

TEST_F(SideViews, TheOpponentsLastTurnIsLoggedAndMarkedUntilItsNextTurn) {
    st.RemoteCount = 3;
    st.RemoteHand[0] = 5;
    st.RemoteHand[1] = kSevenHearts;
    st.RemoteHand[2] = kEightClubs;
    // Taken from the up pile, so this player has seen them.
    Push(st.KnownCards, st.KnownCount, kSevenHearts);
    Push(st.KnownCards, st.KnownCount, kEightClubs);
    form.game().RefreshHands('B');
    // The hand already holds the taken cards when the move is reported, and the marks go to the
    // places where they now lie, 1 and 2. The card at place 0 was there before and stays unmarked.
    form.OnMove({Kind::Take, Side::Remote, {kSevenHearts, kEightClubs}, 2});
    EXPECT_EQ(form.LatestLine(),
              "Opponent took 2 cards from the up pile: Seven of Hearts and Eight of Clubs.");
    EXPECT_EQ(Marked(), (std::vector<const display::CardImage*>{form.View().Remote()[1],
                                                                form.View().Remote()[2]}));

    // The opponent lays the Seven off on a diamond run of ours and discards the Eight.
    Column({kSevenDiamonds, kEightDiamonds, kNineDiamonds}, Side::Local);
    // Place 3 is the fourth row of the first column. The table is written as both moves leave it,
    // and only then are the moves reported, since a mark is looked up by where the card lies now.
    melds.Tag(3) = kTenDiamonds;
    Column({kFourClubs, kFiveClubs, kSixClubs}, Side::Remote);
    st.RemoteCount = 1;
    st.UpPileCount = 2;
    st.UpPile[0] = 9;
    st.UpPile[1] = kEightClubs;
    form.RefreshMelds();
    form.RefreshUpPile();
    form.RefreshHands('R');
    form.OnMove({Kind::LayOff, Side::Remote, {kTenDiamonds}, -1, 0, 10});
    form.OnMove({Kind::Discard, Side::Remote, {kEightClubs}});
    EXPECT_EQ(form.LatestLine(), "Opponent discarded the Eight of Clubs.");
    // The up pile's mark is listed before the meld's although the lay-off was reported first. The
    // two marks in the opponent's hand are gone.
    EXPECT_EQ(Marked(), (std::vector<const display::CardImage*>{form.View().UpPile()[1],
                                                                form.View().Meld()[3]}));
    const QStringList lines = form.LogPanel().Lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2],
              "Opponent laid off the Ten of Diamonds on your diamond run (10 points).");

    // Our own moves are logged but leave the marks; the opponent's next draw clears them.
    form.OnMove({Kind::Draw, Side::Local, {kTwoSpades}});
    EXPECT_EQ(form.LatestLine(), "You drew the Two of Spades from the stack.");
    EXPECT_EQ(Marked().size(), 2u);
    form.OnMove({Kind::Draw, Side::Remote, {0}});
    EXPECT_TRUE(Marked().empty());

    // Each column has a stripe in the colour of the side that laid it.
    const auto& stripes = form.Marks().Stripes();
    ASSERT_EQ(stripes.size(), 2u);
    EXPECT_EQ(stripes[0].side, Side::Local);
    EXPECT_EQ(stripes[1].side, Side::Remote);
    EXPECT_EQ(stripes[1].widget->toolTip(), "Laid by your opponent");
    // Place 13 opens the second column, as a column has 13 places. The stripe must fit in the gap
    // between the columns: right of the first column's cards and left of the second's, touching
    // neither.
    EXPECT_LT(stripes[1].widget->geometry().right(), form.View().Meld()[13]->geometry().left());
    EXPECT_GT(stripes[1].widget->geometry().left(), form.View().Meld()[0]->geometry().right());

    // A new deal clears the table and everything marked on it.
    form.OnMove({Kind::Discard, Side::Remote, {9}});
    // A table without melds is a single tag of 0 and no owners. Tags and owners are reset
    // together, since each owner belongs to one column.
    melds.Tags.assign(1, 0);
    melds.Owners.clear();
    form.RefreshMelds();
    EXPECT_TRUE(Marked().empty());
    EXPECT_TRUE(form.Marks().Stripes().empty());
}

TEST_F(SideViews, RoundAndGameSummariesStayWhileTheNextDealIsOnTheTable) {
    form.OnRoundSettled({{35, 25, 10, 505}, {60, 0, 60, 540}});
    form.OnGameOver({false, 505, 540});
    // The next deal has reset the totals; the summary keeps the settled figures.
    form.game().RefreshScoreBoard();
    const GameLogPanel& panel = form.LogPanel();
    // Rows are this player and the opponent; columns are melded, left in hand, score and total.
    // The hand is shown as a deduction, "-25", but zero has no sign; a positive score gets a plus
    // and the total none.
    const QString expected[2][4] = {{"35", "-25", "+10", "505"}, {"60", "0", "+60", "540"}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(panel.Figure(r, c), expected[r][c]) << r << c;
    }
    EXPECT_EQ(panel.GameLine(), "Last game: your opponent won, 505 to 540.");
    EXPECT_EQ(panel.TallyLine(),
              "This session: 1 round (won 0, lost 1, tied 0), 1 game (won 0, lost 1).");
    EXPECT_EQ(form.LatestLine(), "Your opponent won the game, 505 to 540.");
    const QStringList lines = panel.Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Your opponent won the round: you +10"))
        << lines[0].toStdString();
}

TEST_F(SideViews, AHostShowsEveryAddressWithACopyButtonAndOneMoreLineOnRequest) {
    Control<QAction>(form, "mnuServer")->trigger();
    const GameLogPanel& panel = form.LogPanel();
    // The list depends on the machine running the test and may be empty. The panel must then show
    // no addresses, and the checks on the copy buttons below are left out.
    QStringList expected;
    for (const QHostAddress& a : HostAddresses()) expected << WithPort(a, kGamePort);
    EXPECT_EQ(panel.AddressLines(), expected);
    EXPECT_EQ(panel.AddressesShown(), !expected.isEmpty());
    EXPECT_FALSE(Control<QDockWidget>(form, "dockLog")->isHidden());

    // The first text is the line to show and the second is what its button copies, so the
    // clipboard gets the bare address and port and not the sentence. The line goes after the
    // machine's own addresses and has a button of its own, hence the size plus one.
    form.SetPortMappingOutcome("Reachable from the internet at 203.0.113.9:8895",
                               "203.0.113.9:8895");
    if (!expected.isEmpty()) {
        EXPECT_EQ(panel.AddressLines().back(), "Reachable from the internet at 203.0.113.9:8895");
        const auto buttons = form.findChildren<QToolButton*>("copyAddress");
        ASSERT_EQ(buttons.size(), expected.size() + 1);
        buttons.back()->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "203.0.113.9:8895");
        buttons.front()->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected.front());
    }
    // The client has come: no address to give out any more.
    form.game().tcpTalker_ConnectionRequest(0, 1);
    form.game().StopListening();
    form.SetConnectMenusEnabled(true);
    EXPECT_FALSE(panel.AddressesShown());
}

TEST_F(SideViews, ConnectingIsToldFromTheAddressToTheConnectionOrTheFailure) {
    // The fake link stays at resolving after Connect, which holds the window in the connecting
    // stage long enough to read its line.
    link.stateAfterConnect = kStateResolvingHost;
    Control<QAction>(form, "mnuClient")->trigger();
    EXPECT_EQ(form.LatestLine(), "Connecting to 127.0.0.1...");
    // Only the link's state changes and no event is sent to the game, so the window has to notice
    // the connection by itself while WaitFor runs the event loop.
    link.states[0] = kStateConnected;
    EXPECT_TRUE(WaitFor([&] { return form.LatestLine().startsWith("Connected to 127.0.0.1"); }));

    Boxes other;
    app::Form1Options options = TestOptions(other);
    // The brackets part the IPv6 host from its port. The link gets the host without them and 9000
    // separately, while the lines shown to the player have the brackets again.
    options.inputBox = [](const std::string&, const std::string&, const std::string&) {
        return std::string("[2001:db8::5]:9000");
    };
    FakeLink failing;
    failing.stateAfterConnect = kStateConnecting;
    app::Form1 second(failing, options);
    second.findChild<QAction*>("mnuClient")->trigger();
    EXPECT_EQ(failing.calls.front(), "Connect|2001:db8::5|9000");
    EXPECT_EQ(second.LatestLine(), "Connecting to [2001:db8::5]:9000...");
    // The state is set before the failure is reported, as the handler is called directly here.
    // Afterwards the log must still name the address that was tried, and the menu must allow
    // another try.
    failing.states[0] = kStateError;
    second.game().tcpTalker_ConnectFailed(0);
    EXPECT_EQ(other.texts.back(), "Unable to Connect.");
    EXPECT_EQ(second.LatestLine(), "Could not connect to [2001:db8::5]:9000.");
    EXPECT_TRUE(second.findChild<QAction*>("mnuClient")->isEnabled());
}

// The real address box takes no more than a few hundred characters of a pasted megabyte, and
// an address refused as no host name is not offered again in the next run.
TEST_F(SideViews, AnOverlongPasteIsCutInTheBoxRefusedAndNotRemembered) {
    app::Form1Options options = TestOptions(boxes);
    // An empty function takes away the test's ready answer, so the window opens its real input
    // dialog.
    options.inputBox = {};
    int maxLength = 0;
    {
        FakeLink l;
        app::Form1 first(l, options);
        // The answer is queued before the command is triggered and runs once the event loop turns,
        // when the dialog is up. Without it nobody would close the box and the wait below would
        // run out. A failed ASSERT in here leaves only the lambda, not the test.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            auto* edit = box->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            maxLength = edit->maxLength();
            edit->selectAll();
            // 1 << 20 is 1,048,576 characters. The offered address is selected first so that the
            // text replaces it, and insert() goes through the box's length limit as a paste does.
            edit->insert(QString(1 << 20, 'x'));
            box->accept();
        });
        first.findChild<QAction*>("mnuClient")->trigger();
        // The box is open and the command has returned; the game goes on once it is answered.
        ASSERT_TRUE(WaitFor([&] { return !first.game().Waiting(); }));
        EXPECT_TRUE(l.calls.empty());
    }
    // The limit is above the 253 characters a DNS name can have, so the cut text is still too long
    // and is refused, instead of passing as a shortened name.
    EXPECT_EQ(maxLength, 300);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].rfind("That address is longer than any host name", 0), 0u);
    std::vector<std::string> defaults;
    // This box notes the default it is offered and answers with nothing; the list then shows what
    // the first window left in the settings they share.
    options.inputBox = [&](const std::string&, const std::string&, const std::string& d) {
        defaults.push_back(d);
        return std::string();
    };
    FakeLink l;
    app::Form1 next(l, options);
    next.findChild<QAction*>("mnuClient")->trigger();
    EXPECT_EQ(defaults, std::vector<std::string>{"127.0.0.1"});
}

TEST_F(SideViews, WhatThePlayerChoseIsOfferedAgainInTheNextRun) {
    app::Form1Options options = TestOptions(boxes);
    const QString file = options.settingsFile;
    std::vector<std::string> defaults;
    options.inputBox = [&](const std::string&, const std::string&, const std::string& d) {
        defaults.push_back(d);
        return std::string("card-table.example");
    };
    {
        // The inner block ends the first window before the second is built on the same settings
        // file, as between two runs of the program.
        FakeLink l;
        app::Form1 first(l, options);
        first.findChild<QAction*>("mnuClient")->trigger();
        first.findChild<QMenu*>("mnuComputerLevel")->actions().front()->trigger();
        first.findChild<QMenu*>("mnuComputerSpeed")->actions().back()->trigger();
    }
    FakeLink l;
    app::Form1 next(l, options);
    next.findChild<QAction*>("mnuClient")->trigger();
    // The first run is offered the built-in address and the second the one typed in the first. The
    // level and speed come back too: the first level in its menu is "random" and the last speed is
    // 200.
    EXPECT_EQ(defaults, (std::vector<std::string>{"127.0.0.1", "card-table.example"}));
    EXPECT_EQ(next.ComputerSettings(), (app::ComputerOpponent::Settings{"random", 200}));
}

// Whatever the port, a listen that fails starts no computer opponent and leaves the window
// able to host or connect.
TEST_F(SideViews, PlayingTheComputerWhenTheSocketCannotListenStartsNothing) {
    Boxes other;
    app::Form1Options options = TestOptions(other);
    int starts = 0;
    // The starter only counts its calls and reports success, so a count of 0 shows that the failed
    // listen stopped the command before it got there.
    options.startComputer = [&](int, const app::ComputerOpponent::Settings&) {
        ++starts;
        return true;
    };
    FakeLink failing;
    failing.failListen = true;
    app::Form1 window(failing, options);
    window.findChild<QAction*>("mnuComputer")->trigger();
    EXPECT_EQ(starts, 0);
    ASSERT_EQ(other.texts.size(), 1u);
    EXPECT_EQ(other.texts[0].rfind("Cannot host a game", 0), 0u) << other.texts[0];
    EXPECT_TRUE(window.findChild<QAction*>("mnuServer")->isEnabled());
    EXPECT_TRUE(window.findChild<QAction*>("mnuComputer")->isEnabled());
    EXPECT_EQ(window.findChild<QLabel*>("lblStatus")->text(), "Not Connected");
    EXPECT_TRUE(failing.sent.empty());
}

TEST_F(SideViews, EnterSendsTheChatLineAndAnEmptyLineIsNotSent) {
    st.Role = kClient;
    link.states[0] = kStateConnected;
    form.RefreshHands('B');
    auto* say = Control<QLineEdit>(form, "txtSay");
    // A line of spaces counts as empty: nothing is sent even though the role and the link's state
    // would allow it, as the next line typed shows.
    say->setText("   ");
    QTest::keyClick(say, Qt::Key_Return);
    EXPECT_TRUE(link.sent.empty());
    say->setText("good luck");
    QTest::keyClick(say, Qt::Key_Return);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], "(C:good luck)");
    EXPECT_TRUE(say->text().isEmpty());
}

TEST_F(SideViews, HowToPlayShowsTheRulesOfTheReadme) {
    Control<QAction>(form, "mnuHowToPlay")->trigger();
    auto* rules = form.findChild<QTextBrowser*>("rules");
    ASSERT_NE(rules, nullptr);
    const QString text = rules->toPlainText();
    EXPECT_TRUE(text.contains("A meld is three or four cards of one value")) << text.toStdString();
    EXPECT_FALSE(text.contains("## Playing"));
    // A section runs from its heading, which is kept, to the next one or the end of the text, and
    // the final line break is dropped. B is the last section here, so no later heading closes it.
    EXPECT_EQ(app::MarkdownSection("# T\n## A\na\n## B\nb\n", "B"), "## B\nb");
}

}  // namespace
}  // namespace parlino::testing

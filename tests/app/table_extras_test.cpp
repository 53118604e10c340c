// SPDX-License-Identifier: GPL-3.0-or-later
// What the window adds for the player: the deal's log lines, the score sheet of this game and
// the last one, the statistics kept between runs, and a chat box that takes no more than the
// peer shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "app/deal_notice.h"
#include "app/refusal_words.h"
#include "app/statistics.h"
#include "net/chat_text.h"
#include "window_fixture.h"

namespace parlino::testing {
namespace {

// Checks the small helpers on their own first, then a whole window built on a fake link, where
// direct calls to its handlers and menu items stand for the game's events. What the player would
// notice is read back from labels, log lines, recorded boxes and the settings file. Dealt gives
// the deal notice a state with seven cards on each side, so a case differs only in role, deal
// count and whose turn it is. The window tests share one link, one box recorder and one set of
// options, which lets a second window find what the first one stored.
TableState Dealt(const std::string& role, Integer deals, bool myTurn) {
    TableState st;
    st.Role = role;
    st.GamesPlayed = deals;
    st.LocalCount = 7;
    st.RemoteCount = 7;
    st.MyTurn = myTurn ? kTrue : kFalse;
    return st;
}

// One notice takes the steps in order, because its answer depends on what it saw before: deal 1
// gives two lines the first time and none when the same count comes again with the turn changed.
TEST(DealNotice, TheJoinAndEveryDealAreToldOnceWithTheRoundOfTheGame) {
    struct Step {
        TableState st;
        // GamesPlayed runs on from one game to the next, so the notice must be told of a game's
        // end before the next deal. Two deals were seen when GameOver is called, so deal 3 is told
        // as round 3 - 2 = 1.
        bool gameOverBefore;
        std::vector<std::string> lines;
    };
    TableState waiting;
    waiting.Role = kServer;
    const Step steps[] = {
        {waiting, false, {}},
        {Dealt(kServer, 1, false),
         false,
         {"Your opponent joined.", "Round 1 dealt: your opponent starts."}},
        {Dealt(kServer, 1, true), false, {}},  // the same deal, later in the round
        {Dealt(kServer, 2, true), false, {"Round 2 dealt: you start."}},
        {Dealt(kServer, 3, false), true, {"Round 1 dealt: your opponent starts."}},
    };
    app::DealNotice notice;
    for (const Step& s : steps) {
        if (s.gameOverBefore) notice.GameOver();
        EXPECT_EQ(notice.Seen(s.st), s.lines) << s.st.GamesPlayed;
    }
    // The client made the connection itself and has said so already.
    app::DealNotice client;
    EXPECT_EQ(client.Seen(Dealt(kClient, 1, true)),
              std::vector<std::string>{"Round 1 dealt: you start."});
}

// Each summary holds our figures, then the opponent's: points melded, points left in hand, the
// round's net and the running total. The nets decide the rounds: 35 to -10 is won, -30 to 50 lost,
// 0 to 0 tied.
TEST(Statistics, RoundsGamesTheBestRoundAndStreaksAddUp) {
    app::Record r;
    r.Add(RoundSummary{{40, 5, 35, 35}, {10, 20, -10, -10}});
    r.Add(RoundSummary{{0, 30, -30, 5}, {50, 0, 50, 40}});
    r.Add(RoundSummary{{0, 0, 0, 5}, {0, 0, 0, 40}});
    r.Add(GameResult{true, 510, 300});
    r.Add(GameResult{true, 505, 200});
    r.Add(GameResult{false, 100, 500});
    // In order: games won and lost, rounds won, lost and tied, best round, streak, longest streak.
    // The best round is our net of 40 - 5 = 35, not the 40 melded, and the opponent's 50 does not
    // count.
    EXPECT_EQ(r, (app::Record{2, 1, 1, 1, 1, 35, -1, 2}));
    r.Add(GameResult{false, 100, 500});
    // A streak below zero counts lost games. Won, won, lost, lost gives 1, 2, -1, -2; the next win
    // starts again at 1 rather than adding to -2, and the longest streak stays at 2.
    EXPECT_EQ(r.streak, -2);
    r.Add(GameResult{true, 505, 100});
    EXPECT_EQ(r.streak, 1);
    EXPECT_EQ(r.longestStreak, 2);
}

// The order of the members matters: the options are made from boxes, and the window from link and
// options. Members are destroyed in reverse, so the window goes before the things it was built on.
class Extras : public ::testing::Test {
protected:
    FakeLink link;
    Boxes boxes;
    app::Form1Options options = TestOptions(boxes);
    // Held by pointer so that a test can put a new window in its place. The new one is built
    // before the old one is destroyed, so the two overlap for a moment.
    std::unique_ptr<app::Form1> form = std::make_unique<app::Form1>(link, options);
};

TEST_F(Extras, TheScoreSheetKeepsThisGameAndTheLastOne) {
    form->OnRoundSettled({{35, 25, 10, 10}, {60, 0, 60, 60}});
    form->OnRoundSettled({{500, 0, 500, 510}, {0, 15, -15, 45}});
    // The end of the game moves the rounds settled so far under "Last game", and the next round is
    // numbered 1 again.
    form->OnGameOver({true, 510, 45});
    form->OnRoundSettled({{20, 5, 15, 15}, {0, 30, -30, -30}});
    // The figures of a row are melded less what is left in hand, the hand as a negative number,
    // the net with its sign, and the total. For 20 melded and 5 left that is 20, -5, +15 and 15.
    // The game in play comes first, and the opponent's row leaves the round's number blank.
    const QList<QStringList> expected = {
        {"This game"},
        {"1", "You", "20", "-5", "+15", "15"},
        {"", "Opponent", "0", "-30", "-30", "-30"},
        {"Last game: you won, 510 to 45"},
        {"1", "You", "35", "-25", "+10", "10"},
        {"", "Opponent", "60", "0", "+60", "60"},
        {"2", "You", "500", "0", "+500", "510"},
        {"", "Opponent", "0", "-15", "-15", "45"},
    };
    EXPECT_EQ(form->Sheet().Rows(), expected);
}

TEST_F(Extras, TheLastRoundsTableAndBothHandsStayInViewUntilTheNextRoundEnds) {
    TableState& st = form->game().MutableState();
    MeldTable& melds = form->game().MutableMelds();
    // A club run of ours and a set of Sevens of the opponent's; two cards left with us.
    melds.Tags.assign(2 * kMeldRows, 0);
    // Tags is one flat array with kMeldRows places to a column, so the second column starts at
    // kMeldRows. The run is stored as Five, Six, Four on purpose: the label must still read it out
    // in sequence.
    melds.Tag(0) = 31;
    melds.Tag(1) = 32;
    melds.Tag(2) = 30;
    melds.SetOwner(0, Side::Local);
    melds.Tag(kMeldRows) = 7;
    melds.Tag(kMeldRows + 1) = 20;
    melds.Tag(kMeldRows + 2) = 33;
    melds.SetOwner(1, Side::Remote);
    // The count says how much of the hand array is in use, so two codes are enough; a count of 0
    // is read out as "nothing".
    st.LocalCount = 2;
    st.LocalHand[0] = 41;
    st.LocalHand[1] = 39;
    st.RemoteCount = 0;
    // Melds and hands have to be in place before this call, since the label describes the table as
    // the round ends.
    form->OnRoundSettled({{15, 15, 0, 0}, {15, 0, 15, 15}});
    EXPECT_EQ(Control<QLabel>(*form, "lblLastTable")->text(),
              "The table at the round's end: Four, Five and Six of Clubs (yours); Seven of "
              "Spades, Seven of Diamonds and Seven of Clubs (your opponent's). Your hand: Two of "
              "Hearts and King of Clubs. Your opponent's hand: nothing.");
}

TEST_F(Extras, StatisticsAreKeptBetweenRunsPerOpponentAndShownInHelp) {
    form->OnRoundSettled({{35, 25, 10, 10}, {60, 0, 60, 60}});
    form->OnGameOver({false, 300, 505});
    // The next run, reading the same settings.
    form = std::make_unique<app::Form1>(link, options);
    form->OnRoundSettled({{60, 0, 60, 70}, {0, 20, -20, 40}});
    QSettings settings(options.settingsFile, QSettings::IniFormat);
    // The record adds up both windows' results: a round lost 10 to 60 and a game lost in the
    // first, a round won 60 to -20 in the second. A round alone does not touch the streak, which
    // stays at -1.
    EXPECT_EQ(app::LoadRecord(settings, app::kFriend), (app::Record{0, 1, 1, 1, 0, 60, -1, 0}));
    // Records are kept under the opponent's key, so games against friends leave the one for
    // "strong" empty.
    EXPECT_TRUE(app::LoadRecord(settings, "strong").Empty());

    form->findChild<QAction*>("mnuStatistics")->trigger();
    auto* text = form->findChild<QLabel*>("statisticsText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(),
              "Against friends: games won 0, lost 1; rounds won 1, lost 1, tied 0; best round 60 "
              "points; lost the last game; longest run of games won: 0.");
}

TEST(RefusalWords, EachRefusalSaysWhichRuleStoodInTheWayAndOtherBoxesNothing) {
    struct Case {
        std::string box;
        const char* words;  // nullptr: no log line
    };
    const Case cases[] = {
        {"You may not discard the Queen of Spades",
         "Not discarded: the Queen of Spades came from the top of the up pile this turn; it may "
         "go back only when it is your only card."},
        {"You may not discard the Six of Clubs. It is meldable.",
         "Not discarded: the Six of Clubs is your last card and it still fits a meld, so it must "
         "go on the table."},
        {"You must meld the Ten of Hearts",
         "Not discarded: the Ten of Hearts was taken from below the top of the up pile, so it "
         "must go on the table before you discard."},
        {"You cannot meld the Six of Clubs",
         "Not taken: the Six of Clubs lies below the top of the up pile, and such a card may be "
         "taken only when it makes a meld with cards of your hand or fits a meld on the table."},
        {"Please meld the Ace of Hearts first",
         "Not laid down: the Ace of Hearts was taken from below the top of the up pile, so the "
         "first cards you put on the table this turn must include it."},
        {"Not a Valid Meld",
         "Not laid down: the cards make no meld. A meld is three or four cards of one value, or "
         "three or more of one suit in sequence."},
        {"Please Draw First",
         "Not yet: a turn starts with a draw, from the stack or from the up pile."},
        {"Sure you want to quit?", nullptr},
        {"Discard the Two of Spades?", nullptr},
        {"Unable to Connect.", nullptr},
    };
    for (const Case& c : cases) {
        // A null pointer must not reach the string comparison, so a box without a log line is
        // compared with the empty string that RefusalWords returns for it.
        EXPECT_EQ(app::RefusalWords(c.box), c.words ? c.words : "") << c.box;
    }
}

TEST_F(Extras, ARefusalBoxKeepsItsTextAndTheLogSaysWhy) {
    form->show();
    // The click is refused for want of a draw only if a round is in play, it is our turn and there
    // is a card in slot 0; these four values set that up without a deal.
    form->game().MutableState().Role = kServer;
    form->game().MutableState().GamesPlayed = 1;  // a round in play
    form->game().MutableState().MyTurn = kTrue;
    form->game().MutableState().LocalCount = 7;
    form->game().imgLocal_MouseDown(0, 1);
    ASSERT_EQ(boxes.texts, std::vector<std::string>{"Please Draw First"});
    EXPECT_EQ(form->LatestLine(),
              "Not yet: a turn starts with a draw, from the stack or from the up pile.");
}

TEST_F(Extras, TheHandIsSortedByRankOrBySuitAsChosenAndTheChoiceIsRemembered) {
    // Cards by code: 1-13 Spades, 14-26 Diamonds, 27-39 Clubs, 40-52 Hearts.
    const std::vector<Integer> dealt = {41, 3, 27, 16, 2, 40, 13};
    // The Ace ranks above the King, and equal ranks follow the order of the suits: the Two of
    // Spades (2) comes before the Two of Hearts (41), and the Aces (27, 40) come last.
    const std::vector<Integer> byRank = {2, 41, 3, 16, 13, 27, 40};
    // Within a suit the Ace is high as well, so the Two of Hearts (41) stands before the Ace of
    // Hearts (40) although its code is larger.
    const std::vector<Integer> bySuit = {2, 3, 13, 16, 27, 41, 40};
    // Lays the same unsorted cards into the hand each time, so that a result owes nothing to the
    // sort before it. The window is a parameter because the test replaces it midway.
    const auto hand = [&](app::Form1& f) {
        TableState& st = f.game().MutableState();
        st.LocalCount = static_cast<Integer>(dealt.size());
        for (std::size_t i = 0; i < dealt.size(); ++i) st.LocalHand[static_cast<int>(i)] = dealt[i];
        f.game().SortHand();
        std::vector<Integer> shown;
        for (int i = 0; i < st.LocalCount; ++i) shown.push_back(st.LocalHand[i]);
        return shown;
    };
    EXPECT_EQ(hand(*form), byRank);
    form->findChild<QAction*>("mnuSortBySuit")->trigger();
    EXPECT_EQ(hand(*form), bySuit);
    form = std::make_unique<app::Form1>(link, options);
    EXPECT_TRUE(form->findChild<QAction*>("mnuSortBySuit")->isChecked());
    EXPECT_EQ(hand(*form), bySuit);
    form->findChild<QAction*>("mnuSortByRank")->trigger();
    EXPECT_EQ(hand(*form), byRank);
}

TEST_F(Extras, EveryMenuListHasTheMenuBarsFontAtEverySize) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (const QSize size : {QSize(1900, 1000), QSize(700, 500), DesignPixels()}) {
        ASSERT_TRUE(SetClientSize(*form, size));
        // Read again after each resize, so the menus are held to the bar's font at this size and
        // not at an earlier one.
        const QFont bar = form->menuBar()->font();
        for (QMenu* menu : form->menuBar()->findChildren<QMenu*>()) {
            EXPECT_EQ(menu->font().pointSizeF(), bar.pointSizeF())
                << menu->title().toStdString() << " at " << size.width();
        }
    }
}

TEST_F(Extras, ThePauseAfterAMoveShowsThatTheTableIsBusy) {
    // Starts as the arrow, so the test fails if no override cursor is set while the pause runs.
    Qt::CursorShape during = Qt::ArrowCursor;
    auto* say = Control<QLineEdit>(*form, "txtSay");
    // Must be set before Ask, which returns only when the pause is over. At 5 ms the timer fires
    // inside the 200 ms pause and types a key, which has to be dropped.
    QTimer::singleShot(5, [&] {
        if (QApplication::overrideCursor()) during = QApplication::overrideCursor()->shape();
        QTest::keyClicks(say, "x");
    });
    // The pause runs on a timer: the window's own loop paints on meanwhile, and takes no
    // input of the player's.
    EXPECT_FALSE(form->Ask(Request::Pause(200)).has_value());
    EXPECT_TRUE(WaitFor([] { return QApplication::overrideCursor() == nullptr; }));
    EXPECT_EQ(during, Qt::BusyCursor);
    EXPECT_TRUE(say->text().isEmpty()) << "a key reached the window during the pause";
    QTest::keyClicks(say, "y");
    EXPECT_EQ(say->text(), "y") << "the keys come through again after it";
}

TEST_F(Extras, ConnectingCanBeCancelledAndEndsInBoundedTime) {
    link.stateAfterConnect = kStateConnecting;  // a host that never answers
    form->show();
    auto* cancel = Control<QPushButton>(*form, "cmdCancelConnect");
    QAction* cancelItem = form->findChild<QAction*>("mnuCancelConnect");
    ASSERT_NE(cancelItem, nullptr);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(cancelItem->isEnabled());
    form->findChild<QAction*>("mnuClient")->trigger();
    // The role is already that of a client while the attempt is still running, so it tells a
    // pending attempt from one that has ended, here and in the wait further down.
    ASSERT_EQ(form->game().State().Role, kClient);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(cancelItem->isEnabled());
    EXPECT_FALSE(form->findChild<QAction*>("mnuClient")->isEnabled());

    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(form->game().State().Role, kNotConnected);
    EXPECT_EQ(link.calls.back(), "Close|0");
    EXPECT_EQ(form->LatestLine(), "Stopped connecting to 127.0.0.1.");
    EXPECT_TRUE(form->findChild<QAction*>("mnuClient")->isEnabled());
    EXPECT_FALSE(cancel->isVisible());
    // Stopping is the player's own choice and brings no box. It also leaves the list empty for the
    // second attempt, which must add exactly one.
    EXPECT_TRUE(boxes.texts.empty());

    // Left alone, the attempt ends after the time limit with the usual box.
    options.connectTimeoutMs = 50;
    // The shorter limit is set before this window is built from the options; the first window was
    // built without it.
    form = std::make_unique<app::Form1>(link, options);
    form->findChild<QAction*>("mnuClient")->trigger();
    ASSERT_EQ(form->game().State().Role, kClient);
    ASSERT_TRUE(WaitFor([&] { return form->game().State().Role == kNotConnected; }));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Unable to Connect."});
    EXPECT_EQ(form->LatestLine(), "Could not connect to 127.0.0.1: no answer.");
}

TEST_F(Extras, HostingReachableFromTheInternetNamesTheInternetAddress) {
    form->findChild<QAction*>("mnuServer")->trigger();
    ASSERT_TRUE(form->game().Listening());
    // The second argument is the address to hand out. When it is given, the waiting line names it;
    // when it is empty, as in the second call, the newest log line stays as it was.
    form->SetPortMappingOutcome("Reachable from the internet at 203.0.113.5:8895",
                                "203.0.113.5:8895");
    EXPECT_EQ(form->LatestLine(),
              "Waiting for a player: give them 203.0.113.5:8895 (from the internet).");
    // Not reachable: the line says why, and the home address stays the one to give.
    const QString before = form->LatestLine();
    form->SetPortMappingOutcome("Not reachable from the internet: no router answered", "");
    EXPECT_EQ(form->LatestLine(), before);
}

TEST_F(Extras, WhenTheComputerLeavesThePlayerMayPlayAgainAndAFriendsLeavingClosesAsBefore) {
    // Against a friend the window closes as documented: no question.
    const std::optional<Reply> friendGone = form->Ask(Request::PlayAgain());
    ASSERT_TRUE(friendGone.has_value());
    EXPECT_EQ(friendGone->answer, kAnswerNo);
    EXPECT_TRUE(boxes.texts.empty());

    int started = 0;
    // The callback is handed the opponent's end of the connection and closes it, so no descriptor
    // is left open. Returning true reports a successful start, and the counter shows how many
    // opponents were asked for.
    options.startComputer = [&](int descriptor, const app::ComputerOpponent::Settings&) {
        ::close(descriptor);
        ++started;
        return true;
    };
    form = std::make_unique<app::Form1>(link, options);
    form->findChild<QAction*>("mnuComputer")->trigger();
    ASSERT_EQ(started, 1);
    const std::optional<Reply> computerGone = form->Ask(Request::PlayAgain());
    ASSERT_TRUE(computerGone.has_value());  // the stand-in answers Yes at once
    EXPECT_EQ(computerGone->answer, kAnswerYes);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Play again against the computer?"});
    // The game forgets its client (the core does so once told); a fresh opponent follows.
    ASSERT_TRUE(WaitFor([&] { return started == 2; }));
    EXPECT_TRUE(form->game().Listening());
    EXPECT_EQ(boxes.ended, -1);
}

TEST_F(Extras, TheChatBoxTakesNoMoreThanThePeerShows) {
    auto* box = Control<QLineEdit>(*form, "txtSay");
    // QLineEdit cuts text set by the program to its maximum length, just as it limits typing, so
    // 5000 characters show where the limit lies. An x is one byte in UTF-8, which makes the byte
    // count equal to the character count.
    box->setText(QString(5000, 'x'));
    const std::string typed = box->text().toStdString();
    EXPECT_EQ(typed.size(), kMaxPeerChatChars);
    // The text must come through the peer's own filter unchanged: a box that allowed more would
    // let the player send words the other side never sees.
    EXPECT_EQ(PeerChatText(typed), typed);
}

}  // namespace
}  // namespace parlino::testing

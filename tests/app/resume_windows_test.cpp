// SPDX-License-Identifier: GPL-3.0-or-later
// Two windows on a private table through a relay that cuts the TCP connection and keeps it
// down for 30 s: both tables grey with the notice and its time left in the status bar, chat
// typed meanwhile goes once the partner is back, and the game then goes on where it stopped,
// dealt fairly all along.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <iostream>

#include "bot/moves.h"
#include "bot/strategy.h"
#include "private/invitation.h"
#include "private/private_table.h"
#include "resume/resume_link.h"
#include "socket/resume_edge.h"
#include "socket/socket.h"
#include "socket/table_edge.h"
#include "support/cut_relay.h"
#include "window_fixture.h"

namespace parlino::testing {
namespace {

struct ResumingPlayer {
    Boxes boxes;
    std::string typed;
    tcpTalker talker;
    TableEdge edge;
    PrivateTable table{talker, edge};
    ResumeEdge resumeEdge;
    resume::ResumeLink link{table, resumeEdge};
    std::unique_ptr<app::Form1> form;

    ResumingPlayer() {
        app::Form1Options options = TestOptions(boxes);
        options.inputBox = [this](const std::string&, const std::string&, const std::string&) {
            return typed;
        };
        options.listeningPort = [this] { return talker.ListeningPort(); };
        options.privateTable = &table;
        options.tableEdge = &edge;
        options.resumeLink = &link;
        options.resumeEdge = &resumeEdge;
        form = std::make_unique<app::Form1>(link, std::move(options));
        edge.SetTable(&table);
        resumeEdge.SetLink(&link);
        table.SetGreetingWaitMs(60000);
        link.SetEvents(&form->game());
        table.SetEvents(&link);
        talker.SetEvents(&table);
        talker.SetListenAddress(QHostAddress::LocalHost);
        form->game().SetPauseMilliseconds(1);
        form->show();
    }
    ~ResumingPlayer() {
        talker.SetEvents(nullptr);
        table.SetEvents(nullptr);
        link.SetEvents(nullptr);
        talker.Close(1);
        talker.Close(0);
    }
    const TableState& State() { return form->game().State(); }
    QLabel* Notice() { return form->findChild<QLabel*>("lblConnectionLost"); }
};

TEST(ResumeWindows, TwoWindowsSurviveACutOfThirtySecondsAndGoOn) {
    ResumingPlayer host;
    ResumingPlayer client;
    host.form->game().SetPort(0);
    host.form->findChild<QAction*>("mnuServer")->trigger();
    const int port = host.talker.ListeningPort();
    ASSERT_GT(port, 0);
    CutRelay relay(static_cast<quint16>(port));
    client.typed =
        InvitationString("127.0.0.1:" + std::to_string(relay.Port()), host.table.Policy().code);
    client.form->findChild<QAction*>("mnuClient")->trigger();
    ASSERT_TRUE(WaitFor([&] { return client.State().LocalCount == 7; }));
    ASSERT_TRUE(client.link.Resuming());
    // Both deal by the two-party shuffle: neither window holds a card its player may not see.
    ASSERT_TRUE(host.form->game().Fair() && client.form->game().Fair());

    const auto inStep = [&] {
        return !host.link.Waiting() && !client.link.Waiting() && !host.form->game().Waiting() &&
               !client.form->game().Waiting() &&
               host.link.MovesSent() == client.link.MovesReceived() &&
               client.link.MovesSent() == host.link.MovesReceived();
    };
    bot::Player hostPlayer(bot::Level::Default, 5);
    bot::Player clientPlayer(bot::Level::Default, 6);
    const auto play = [&](int moves) {
        for (int n = 0; n < moves; ++n) {
            ASSERT_TRUE(WaitFor(inStep));
            const bool clientMoves = client.State().MyTurn != 0;
            Game& g = (clientMoves ? client : host).form->game();
            const auto move = (clientMoves ? clientPlayer : hostPlayer).Choose(g);
            ASSERT_TRUE(move.has_value());
            bot::Perform(g, *move);
        }
    };
    play(5);
    ASSERT_TRUE(WaitFor(inStep));
    const std::uint32_t movesBefore = host.link.MovesSent() + client.link.MovesSent();

    relay.SetDown(true);
    relay.Cut();
    ASSERT_TRUE(WaitFor([&] { return host.link.Waiting() && client.link.Waiting(); }));
    for (ResumingPlayer* p : {&host, &client}) {
        EXPECT_TRUE(p->Notice()->isVisible());
        EXPECT_TRUE(p->Notice()->text().startsWith(QString::fromStdString(text::kConnectionLost)));
        EXPECT_FALSE(Control(*p->form, "frTable")->isEnabled()) << "moves are off";
        EXPECT_TRUE(Control(*p->form, "txtSay")->isEnabled()) << "chat is kept";
        EXPECT_TRUE(p->form->findChild<QAction*>("mnuStopWaiting")->isEnabled());
    }
    Control<QLineEdit>(*client.form, "txtSay")->setText("still there?");
    QTest::mouseClick(Control(*client.form, "cmdSend"), Qt::LeftButton);
    // The play keys make no move during the wait, on the mover's window or the other.
    for (ResumingPlayer* p : {&host, &client}) {
        p->form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(p->form.get()));
        p->form->findChild<QWidget*>("client")->setFocus();
        const TableState before = p->State();
        const std::uint32_t sent = p->link.MovesSent();
        for (const Qt::Key key : {Qt::Key_S, Qt::Key_U, Qt::Key_Right, Qt::Key_Space,
                                  Qt::Key_Return, Qt::Key_D, Qt::Key_Enter})
            QTest::keyClick(p->form.get(), key);
        EXPECT_TRUE(p->State() == before) << "a key moved during the wait";
        EXPECT_EQ(p->link.MovesSent(), sent);
        EXPECT_FALSE(p->form->game().Waiting()) << "no box was put up";
    }
    QTest::qWait(2000);
    if (const QString dir = qEnvironmentVariable("PARLINO_SCREENSHOT_DIR"); !dir.isEmpty())
        host.form->grab().save(dir + "/resume-waiting.png");

    // Thirty seconds down, then the link is back and the client finds it on its own.
    QElapsedTimer down;
    down.start();
    ASSERT_TRUE(WaitFor([&] { return down.elapsed() >= 30000; }, 20000));
    QElapsedTimer sinceReturn;
    relay.onConnection = [&] { sinceReturn.start(); };
    relay.SetDown(false);
    ASSERT_TRUE(WaitFor(inStep, 12000));
    // A figure for the README, not a limit: from the client's new connection to both windows
    // in step, the table no longer grey.
    if (sinceReturn.isValid())
        std::cout << "windows in step again " << sinceReturn.elapsed()
                  << " ms after the link's return" << std::endl;
    for (ResumingPlayer* p : {&host, &client}) {
        EXPECT_FALSE(p->Notice()->isVisible());
        EXPECT_TRUE(Control(*p->form, "frTable")->isEnabled());
        EXPECT_TRUE(p->boxes.texts.end() ==
                    std::find(p->boxes.texts.begin(), p->boxes.texts.end(), text::kPeerGone));
    }
    // Nothing more than a move already under way when the link went was made meanwhile.
    EXPECT_LE(host.link.MovesSent() + client.link.MovesSent(), movesBefore + 1);
    ASSERT_TRUE(WaitFor([&] {
        return Control<chat::ChatTranscript>(*host.form, "rtbConvo")
            ->Text()
            .contains("still there?");
    }));
    play(6);
    ASSERT_TRUE(WaitFor(inStep));
    EXPECT_EQ(host.State().StackCount, client.State().StackCount);
    EXPECT_EQ(host.State().LocalCount, client.State().RemoteCount);
    if (const QString dir = qEnvironmentVariable("PARLINO_SCREENSHOT_DIR"); !dir.isEmpty())
        client.form->grab().save(dir + "/resume-back.png");
}

}  // namespace
}  // namespace parlino::testing

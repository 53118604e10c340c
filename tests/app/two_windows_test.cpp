// SPDX-License-Identifier: GPL-3.0-or-later
// Two main windows in one process, joined over loopback, play a round with the mouse: the
// client draws, melds, lays off, melds again and goes out with a discard, and both windows
// announce the result.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>

#include "socket/host_addresses.h"
#include "socket/socket.h"
#include "support/scripted_deck.h"
#include "window_fixture.h"

namespace parlino::testing {
namespace {

// The stack from the bottom: the client is dealt the even positions from the top (50, 48,
// ... 38), the server the odd ones, position 37 turns up and position 36 is the first draw.
std::vector<int> RoundOrder() {
    std::vector<int> order(52, 0);
    const int client[] = {1,  2,  3, 4,
                          14, 15, 16};  // Ace to Four of Spades, Ace to Three of Diamonds
    const int server[] = {20, 33, 46, 8, 22, 36, 49};
    for (int i = 0; i < 7; ++i) {
        order[static_cast<std::size_t>(50 - 2 * i)] = client[i];
        order[static_cast<std::size_t>(51 - 2 * i)] = server[i];
    }
    order[37] = 9;   // the up card
    order[36] = 52;  // the King of Hearts, drawn and then discarded
    std::vector<bool> used(53, false);
    for (int c : order) used[static_cast<std::size_t>(c)] = true;
    int next = 1;
    for (int& c : order) {
        if (c != 0) continue;
        while (used[static_cast<std::size_t>(next)]) ++next;
        c = next;
        used[static_cast<std::size_t>(next)] = true;
    }
    return order;
}

struct Player {
    using StartComputer = std::function<bool(int, const app::ComputerOpponent::Settings&)>;
    Boxes boxes;
    tcpTalker talker;
    std::unique_ptr<app::Form1> form;

    // startComputer: stands in for parlino-bot; unset, the real one is started.
    explicit Player(StartComputer startComputer = {}) {
        app::Form1Options options = TestOptions(boxes);
        options.startComputer = std::move(startComputer);
        options.listeningPort = [this] { return talker.ListeningPort(); };
        options.useConnectedDescriptor = [this](int descriptor) {
            talker.UseConnectedDescriptor(descriptor);
        };
        form = std::make_unique<app::Form1>(talker, std::move(options));
        talker.SetEvents(&form->game());
        form->game().SetPauseMilliseconds(1);
        form->show();
    }
    ~Player() {
        talker.SetEvents(nullptr);
        talker.Close(1);
        talker.Close(0);
    }
    const TableState& State() { return form->game().State(); }
    int Slot(Integer card) {
        for (int i = 0; i < State().LocalCount; ++i) {
            if (State().LocalHand[i] == card) return i;
        }
        ADD_FAILURE() << "card " << card << " not in hand";
        return 0;
    }
    void Press(Integer card, Qt::MouseButton button) {
        QWidget* image = form->View().Local()[static_cast<std::size_t>(Slot(card))];
        QTest::mousePress(image, button, {}, QPoint(3, 3));
        QTest::mouseRelease(image, button, {}, QPoint(3, 3));
    }
    void Meld(std::initializer_list<Integer> cards) {
        for (Integer c : cards) Press(c, Qt::LeftButton);
        auto* table = Control(*form, "frTable");
        QTest::mouseClick(table, Qt::LeftButton, {},
                          QPoint(table->width() - 5, table->height() - 5));
    }
};

TEST(TwoWindows, PlayARoundOverLoopbackWithTheMouse) {
    Player server;
    Player client;
    server.form->game().SetRandomSource(
        std::make_unique<ScriptedDeck>(RoundOrder(), ScriptedDeck::Then::Repeat, true));
    server.talker.SetListenAddress(QHostAddress::LocalHost);
    server.form->game().SetPort(0);
    server.form->findChild<QAction*>("mnuServer")->trigger();
    const int port = server.talker.ListeningPort();
    ASSERT_GT(port, 0);
    client.form->game().SetPort(port);
    client.form->findChild<QAction*>("mnuClient")->trigger();

    ASSERT_TRUE(
        WaitFor([&] { return server.State().LocalCount == 7 && client.State().LocalCount == 7; }));
    EXPECT_EQ(client.State().Role, kClient);
    EXPECT_EQ(server.State().Role, kServer);
    EXPECT_NE(client.State().MyTurn, 0);
    EXPECT_TRUE(Control<QPushButton>(*client.form, "cmdSend")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(*server.form, "cmdSend")->isEnabled());
    EXPECT_FALSE(server.form->findChild<QAction*>("mnuServer")->isEnabled());
    EXPECT_EQ(Control<QGroupBox>(*server.form, "frRemoteHand")->title(),
              "Your Opponent's Hand (7)");

    // Draw.
    QTest::mouseClick(Control(*client.form, "imgStack"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return server.State().RemoteCount == 8; }));
    EXPECT_EQ(client.State().LocalCount, 8);
    EXPECT_EQ(Control<QLabel>(*client.form, "lblStatus")->text(), "Discard");

    // Meld, lay off, meld.
    client.Meld({1, 2, 3});
    ASSERT_TRUE(WaitFor([&] { return server.State().RemoteCount == 5; }));
    client.Press(4, Qt::LeftButton);
    QTest::mouseClick(client.form->View().Meld()[0], Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return server.State().RemoteCount == 4; }));
    client.Meld({14, 15, 16});
    ASSERT_TRUE(WaitFor([&] { return server.State().RemoteCount == 1; }));
    for (const Player* p : {&server, &client}) {
        const auto& meld = p->form->View().Meld();
        ASSERT_EQ(meld.size(), 26u);
        const int shown[] = {1, 2, 3, 4, 0, 14, 15, 16};
        const std::size_t at[] = {0, 1, 2, 3, 4, 13, 14, 15};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(meld[at[i]]->Picture().Number, shown[i]) << i;
    }
    EXPECT_EQ(Control<QLabel>(*client.form, "lblScores")->text(),
              "Your Melded Score: 35     Opponent's Melded Score: 0");

    // A chat line on the way.
    Control<QLineEdit>(*server.form, "txtSay")->setText("nice (really)");
    QTest::mouseClick(Control(*server.form, "cmdSend"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] {
        return Control<chat::ChatTranscript>(*client.form, "rtbConvo")->Text() ==
               "OPPONENT: nice (really)";
    }));

    // Discard the last card: the round is over on both sides and the server deals again.
    client.Press(52, Qt::RightButton);
    ASSERT_TRUE(WaitFor(
        [&] { return server.State().GamesPlayed == 2 && client.State().GamesPlayed == 2; }));
    EXPECT_EQ(client.form->ResultWindow().Label1()->text(), "You won that round");
    EXPECT_EQ(server.form->ResultWindow().Label1()->text(), "Your opponent won that round");
    EXPECT_EQ(client.State().LocalScore, 35);
    EXPECT_EQ(server.State().RemoteScore, 35);
    EXPECT_EQ(server.State().LocalScore, client.State().RemoteScore);
    EXPECT_EQ(server.form->View().Meld().size(), 1u);
    EXPECT_EQ(client.State().LocalCount, 7);
    EXPECT_EQ(server.boxes.ended, -1);
    EXPECT_EQ(client.boxes.ended, -1);
    // The only box of the round is the discard's confirmation.
    EXPECT_TRUE(server.boxes.texts.empty());
    ASSERT_EQ(client.boxes.texts.size(), 1u);
    EXPECT_EQ(client.boxes.texts[0].find("King of Hearts") != std::string::npos, true)
        << client.boxes.texts[0];
}

#ifdef PARLINO_BOT_PATH
// "Play against the computer" hosts the game and starts parlino-bot, which connects, is dealt
// and opens the round; the bot goes with the window.
TEST(TwoWindows, PlayAgainstTheComputer) {
    qputenv("PARLINO_BOT", PARLINO_BOT_PATH);
    Player server;
    server.talker.SetListenAddress(QHostAddress::LocalHost);
    server.form->game().SetPort(0);
    server.form->findChild<QAction*>("mnuComputer")->trigger();
    EXPECT_FALSE(server.form->findChild<QAction*>("mnuComputer")->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return server.State().Role == kServer; }, 4000));
    // The bot, as the client, opens the first round: a draw, then a discard or a float.
    ASSERT_TRUE(WaitFor([&] { return server.State().MyTurn != 0; }, 6000));
    EXPECT_EQ(server.State().GamesPlayed, 1);
    EXPECT_TRUE(server.boxes.texts.empty()) << server.boxes.texts.front();
}
#endif

#ifdef PARLINO_BOT_PATH
// A whole game against parlino-bot, the window's side played with the default level's legal
// moves: after every round the summary holds that round's figures, and
// at the end the log and the summary say who won and by what totals. With
// PARLINO_SCREENSHOT_DIR set, the window is shown at a laptop's size with its log panel and
// pictures of it are saved there.
TEST(TwoWindows, PlaysTheComputerToTheEndOfAGameAndShowsEveryResult) {
    qputenv("PARLINO_BOT", PARLINO_BOT_PATH);
    const QString shots = qEnvironmentVariable("PARLINO_SCREENSHOT_DIR");
    app::ComputerOpponent bot;
    Player host([&](int port, const app::ComputerOpponent::Settings& s) {
        return bot.Start(port, {s.level, shots.isEmpty() ? 0 : 150});
    });
    app::Form1& form = *host.form;
    // PARLINO_SCREENSHOT_SIZE=WxH: the screen's size (a laptop's 1366x768 unless given).
    const QStringList size = qEnvironmentVariable("PARLINO_SCREENSHOT_SIZE", "1366x768").split('x');
    const int shotWidth = size.value(0).toInt();
    const int shotHeight = size.value(1).toInt();
    if (!shots.isEmpty()) {
        form.findChild<QDockWidget*>("dockLog")->show();
        form.findChild<QDockWidget*>("dockSheet")->show();
        form.findChild<QDockWidget*>("dockLog")->raise();
        form.move(0, 0);
        form.resize(shotWidth, shotHeight - 28);
        form.game().SetPauseMilliseconds(600);
    }
    form.findChild<QAction*>("mnuComputer")->trigger();
    ASSERT_TRUE(WaitFor([&] { return host.State().Role == kServer; }, 4000));
    int rounds = 0;
    qsizetype linesBefore = 0;  // the log's length when the last round's result was told
    bool shotMidRound = false;
    const auto gameOver = [&] { return form.Tally().gamesWon + form.Tally().gamesLost > 0; };
    PlayTheWindowsSide(form, gameOver, [&] {
        const app::SessionTally& t = form.Tally();
        if (t.roundsWon + t.roundsLost + t.roundsTied != rounds) {
            rounds = t.roundsWon + t.roundsLost + t.roundsTied;
            // The result is told among the lines written since the last one: on a loaded
            // machine the tally may be counted a moment before the line is written, and the
            // computer may already have dealt and played its next turn after it.
            const auto toldAt = [&]() -> qsizetype {
                const QStringList lines = form.LogPanel().Lines();
                for (qsizetype i = linesBefore; i < lines.size(); ++i) {
                    if (lines[i].contains(" dealt: ")) continue;
                    if (lines[i].contains("round") || lines[i].contains("game")) return i;
                }
                return -1;
            };
            EXPECT_TRUE(WaitFor([&] { return toldAt() >= 0; }))
                << form.LogPanel().Lines().back().toStdString();
            linesBefore = std::max(linesBefore, toldAt() + 1);
        }
        if (!shots.isEmpty() && !shotMidRound && rounds >= 1 && form.Marks().Marked().size() >= 1 &&
            form.game().Melds().ColumnCount() >= 2) {
            QTest::qWait(300);
            QGuiApplication::primaryScreen()
                ->grabWindow(0, 0, 0, shotWidth, shotHeight)
                .save(shots + "/mid-game.png");
            shotMidRound = true;
        }
    });
    ASSERT_EQ(form.Tally().gamesWon + form.Tally().gamesLost, 1) << "no game end within the steps";
    const QString game = form.LogPanel().GameLine();
    const QString total0 = form.LogPanel().Figure(0, 3);
    const QString total1 = form.LogPanel().Figure(1, 3);
    EXPECT_EQ(game,
              QString("Last game: %1, %2 to %3.")
                  .arg(form.Tally().gamesWon ? "you won" : "your opponent won", total0, total1));
    EXPECT_TRUE(total0.toInt() >= 500 || total1.toInt() >= 500);
    EXPECT_TRUE(form.LogPanel().Lines().filter(" took ").size() +
                    form.LogPanel().Lines().filter("Opponent drew").size() >
                0);
    if (!shots.isEmpty()) {
        QTest::qWait(100);
        QGuiApplication::primaryScreen()
            ->grabWindow(0, 0, 0, shotWidth, shotHeight)
            .save(shots + "/game-over.png");
        form.findChild<QDockWidget*>("dockSheet")->raise();
        QTest::qWait(100);
        QGuiApplication::primaryScreen()
            ->grabWindow(0, 0, 0, shotWidth, shotHeight)
            .save(shots + "/score-sheet.png");
    }
}
#endif

#ifdef PARLINO_BOT_PATH
// Against the computer, File > New Game starts a fresh game with a fresh opponent at the level
// now chosen, and Resign counts the game in play as lost; neither ends the window.
TEST(TwoWindows, ANewGameAndAResignAgainstTheComputerNeedNoRestart) {
    qputenv("PARLINO_BOT", PARLINO_BOT_PATH);
    Player host;
    host.talker.SetListenAddress(QHostAddress::LocalHost);
    host.form->game().SetPort(0);
    QAction* newGame = host.form->findChild<QAction*>("mnuNewGame");
    QAction* resign = host.form->findChild<QAction*>("mnuResign");
    ASSERT_NE(newGame, nullptr);
    ASSERT_NE(resign, nullptr);
    host.form->findChild<QAction*>("mnuComputer")->trigger();
    const auto dealt = [&] {
        return WaitFor([&] { return host.State().Role == kServer && host.State().LocalCount > 0; },
                       4000);
    };
    ASSERT_TRUE(dealt());
    for (QAction* a : host.form->findChild<QMenu*>("mnuComputerLevel")->actions()) {
        if (a->data().toString() == "random") a->trigger();
    }
    ASSERT_EQ(host.form->ComputerSettings().level, "random");

    newGame->trigger();
    ASSERT_TRUE(dealt()) << "a new game is dealt";
    EXPECT_EQ(host.State().GamesPlayed, 1);
    EXPECT_TRUE(host.form->LogPanel().Lines().contains("A new game against the computer."));

    resign->trigger();
    ASSERT_TRUE(dealt());
    EXPECT_EQ(host.State().GamesPlayed, 1);
    EXPECT_EQ(host.form->Tally().gamesLost, 1);
    EXPECT_TRUE(host.form->LogPanel().Lines().contains("You resigned the game at 0 to 0."));
    host.form->findChild<QAction*>("mnuStatistics")->trigger();
    const QString statistics = host.form->findChild<QLabel*>("statisticsText")->text();
    EXPECT_TRUE(
        statistics.startsWith("Against the computer (Beginner (plays any legal move)): "
                              "games won 0, lost 1;"))
        << statistics.toStdString();
    EXPECT_TRUE(host.boxes.texts.empty()) << host.boxes.texts.front();
    EXPECT_EQ(host.boxes.ended, -1);
}
#endif

#ifdef PARLINO_BOT_PATH
// Ten rounds against parlino-bot with the log panel shown: after every round, the round's
// result, the log's newest line, is in view, however long the log has grown.
TEST(TwoWindows, TheGameLogShowsItsNewestLineAfterEveryRound) {
    qputenv("PARLINO_BOT", PARLINO_BOT_PATH);
    app::ComputerOpponent bot;
    Player host([&](int descriptor, const app::ComputerOpponent::Settings& s) {
        return bot.Start(descriptor, {s.level, 0});
    });
    app::Form1& form = *host.form;
    form.findChild<QDockWidget*>("dockLog")->show();
    form.resize(1366, 740);
    form.findChild<QAction*>("mnuComputer")->trigger();
    ASSERT_TRUE(WaitFor([&] { return host.State().Role == kServer; }, 4000));
    const app::GameLogView& log = form.LogPanel().Log();
    int rounds = 0;
    PlayTheWindowsSide(
        form, [&] { return rounds >= 10; },
        [&] {
            const app::SessionTally& t = form.Tally();
            if (t.roundsWon + t.roundsLost + t.roundsTied != rounds) {
                rounds = t.roundsWon + t.roundsLost + t.roundsTied;
                // What the player sees once the window has painted the round's end.
                QCoreApplication::processEvents();
                EXPECT_TRUE(log.NewestLineInView()) << "after round " << rounds;
                EXPECT_FALSE(log.NewLinesBelowShown()) << "after round " << rounds;
                EXPECT_EQ(log.Lines().back(), form.LatestLine()) << "after round " << rounds;
            }
        });
    EXPECT_EQ(rounds, 10) << "the rounds did not end within the steps";
    EXPECT_GT(log.LineCount(), 100);
}
#endif

// "Play against the computer" opens no port at all: the computer opponent is handed one end
// of a connected socket pair, and the deal goes to that end and nowhere else.
TEST(TwoWindows, TheComputerOpponentTakesItsSeatOverASocketPairWithNoPortOpen) {
    int botEnd = -1;
    app::ComputerOpponent::Settings botSettings;
    Player host([&](int descriptor, const app::ComputerOpponent::Settings& s) {
        botEnd = descriptor;
        botSettings = s;
        return true;
    });
    host.form->findChild<QAction*>("mnuComputer")->trigger();
    ASSERT_GE(botEnd, 0);
    EXPECT_EQ(host.talker.ListeningPort(), 0);
    EXPECT_EQ(botSettings, host.form->ComputerSettings());
    QTcpSocket bot;
    ASSERT_TRUE(bot.setSocketDescriptor(botEnd));
    ASSERT_TRUE(WaitFor([&] { return host.State().Role == kServer; }));
    ASSERT_TRUE(WaitFor([&] { return bot.bytesAvailable() > 0 || bot.waitForReadyRead(10); }));
    EXPECT_TRUE(bot.readAll().startsWith("(s:"));
    EXPECT_EQ(host.talker.PendingRequests(), 0);
    EXPECT_EQ(app::ComputerOpponent::Arguments(5, {"strong", 200}),
              (QStringList{"--socket-fd", "5", "--level", "strong", "--think-ms", "200"}));
}

// The window's end of the pair is close-on-exec, and the bot's end is the one descriptor the
// started program inherits: a program listing its open descriptors sees it and nothing of the
// window's sockets.
TEST(ComputerOpponentProgram, InheritsItsEndOfThePairOnly) {
    QTemporaryDir dir;
    const QString script = dir.filePath("parlino-bot");
    const QString out = dir.filePath("fds");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("#!/bin/sh\nls /proc/$$/fd > %1\necho \"$@\" >> %1\n").arg(out).toUtf8());
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray saved = qgetenv("PARLINO_BOT");
    qputenv("PARLINO_BOT", script.toUtf8());
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    {
        app::ComputerOpponent bot;
        ASSERT_TRUE(bot.Start(pair[1], {}));
        ASSERT_TRUE(WaitFor([&] { return !bot.Running(); }, 5000));
    }
    qputenv("PARLINO_BOT", saved);
    EXPECT_EQ(::fcntl(pair[1], F_GETFD), -1) << "the window still holds the bot's end";
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString(f.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QString::number(pair[1])));
    EXPECT_FALSE(lines.contains(QString::number(pair[0])));
    EXPECT_TRUE(lines.last().startsWith("--socket-fd " + QString::number(pair[1])));
    ::close(pair[0]);
}

// A computer opponent that cannot be started leaves no server listening for it.
TEST(TwoWindows, AComputerOpponentThatCannotStartStopsTheHosting) {
    Player host([](int, const app::ComputerOpponent::Settings&) { return false; });
    host.form->findChild<QAction*>("mnuComputer")->trigger();
    EXPECT_EQ(host.talker.State(0), kStateClosed);
    ASSERT_EQ(host.boxes.texts.size(), 1u);
    EXPECT_NE(host.boxes.texts[0].find("could not be started"), std::string::npos);
    EXPECT_TRUE(host.form->findChild<QAction*>("mnuServer")->isEnabled());
    EXPECT_EQ(host.form->findChild<QLabel*>("lblStatus")->text(), "Not Connected");
    EXPECT_FALSE(host.form->game().Listening());
}

// A computer opponent that starts but ends before it joins (here a program that exits at
// once) leaves no server waiting for it either.
TEST(TwoWindows, AComputerOpponentThatEndsBeforeJoiningStopsTheHosting) {
    const QByteArray saved = qgetenv("PARLINO_BOT");
    qputenv("PARLINO_BOT", "/bin/false");
    Player host;
    host.form->findChild<QAction*>("mnuComputer")->trigger();
    EXPECT_TRUE(WaitFor([&] { return !host.boxes.texts.empty(); }, 2000));
    ASSERT_EQ(host.boxes.texts.size(), 1u);
    EXPECT_EQ(host.boxes.texts[0], "The computer opponent stopped before the game began.");
    EXPECT_EQ(host.talker.State(0), kStateClosed);
    EXPECT_TRUE(host.form->findChild<QAction*>("mnuComputer")->isEnabled());
    EXPECT_EQ(host.form->findChild<QLabel*>("lblStatus")->text(), "Not Connected");
    qputenv("PARLINO_BOT", saved);
}

// parlino-bot is looked for beside the window, in the build tree and in the absolute
// directories of the PATH; a relative entry would run whatever the current directory holds.
TEST(ComputerOpponentProgram, IsFoundOnThePathInAbsoluteDirectoriesOnly) {
    const QByteArray savedBot = qgetenv("PARLINO_BOT");
    const QByteArray savedPath = qgetenv("PATH");
    const QString savedDir = QDir::currentPath();
    qunsetenv("PARLINO_BOT");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("bin"));
    for (const QString& path : {dir.filePath("parlino-bot"), dir.filePath("bin/parlino-bot")}) {
        QFile bot(path);
        ASSERT_TRUE(bot.open(QIODevice::WriteOnly));
        bot.write("#!/bin/sh\nexit 0\n");
        bot.close();
        bot.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QDir::setCurrent(dir.path());
    const QString planted = QFileInfo(dir.filePath("parlino-bot")).canonicalFilePath();
    for (const char* path : {".", "bin", "", "./bin:."}) {
        qputenv("PATH", path);
        const QString found = app::ComputerOpponent::Program();
        EXPECT_FALSE(found.startsWith(QFileInfo(dir.path()).canonicalFilePath()))
            << path << " gave " << found.toStdString();
    }
    qputenv("PATH", "/nonexistent:" + dir.path().toUtf8());
    EXPECT_EQ(app::ComputerOpponent::Program(), planted);
    QDir::setCurrent(savedDir);
    qputenv("PATH", savedPath);
    if (!savedBot.isEmpty()) qputenv("PARLINO_BOT", savedBot);
}

}  // namespace
}  // namespace parlino::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// Two windows on a private table, joined through a relay that keeps every byte: the host's
// window shows the invitation, the friend pastes it whole, both mark the table as verified,
// and a whole game and a chat line pass with no card code, move or chat word in clear.
#include <gtest/gtest.h>

#include <QAction>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <regex>

#include "bot/moves.h"
#include "bot/strategy.h"
#include "game/cards.h"
#include "private/invitation.h"
#include "private/private_table.h"
#include "socket/socket.h"
#include "socket/table_edge.h"
#include "support/clear_text.h"
#include "support/cut_relay.h"
#include "window_fixture.h"

namespace parlino::testing {
namespace {

// Every peer counts as one from the internet, so the code is needed.
class OutsideEdge : public TableEdge {
public:
    bool outside = true;
    bool OnHostNetworks(const std::string& address) override {
        return !outside && TableEdge::OnHostNetworks(address);
    }
};

struct PrivatePlayer {
    Boxes boxes;
    std::string typed;      // what the player types into "Connect to a server"
    std::string codeTyped;  // and when asked for the invitation code
    int askedForCode = 0;
    tcpTalker talker;
    OutsideEdge edge;
    PrivateTable table{talker, edge};
    std::unique_ptr<app::ComputerOpponent> computer;
    std::unique_ptr<app::Form1> form;

    explicit PrivatePlayer(const QString& settingsFile = {}) {
        app::Form1Options options = TestOptions(boxes);
        if (!settingsFile.isEmpty()) options.settingsFile = settingsFile;
        options.useConnectedDescriptor = [this](int descriptor) {
            talker.UseConnectedDescriptor(descriptor);
        };
        options.startComputer = [this](int descriptor,
                                       const app::ComputerOpponent::Settings& settings) {
            computer = std::make_unique<app::ComputerOpponent>();
            return computer->Start(descriptor, {settings.level, 0});
        };
        options.inputBox = [this](const std::string&, const std::string& title,
                                  const std::string&) {
            if (title != "Invitation code") return typed;
            ++askedForCode;
            return codeTyped;
        };
        options.listeningPort = [this] { return talker.ListeningPort(); };
        options.privateTable = &table;
        options.tableEdge = &edge;
        form = std::make_unique<app::Form1>(table, std::move(options));
        edge.SetTable(&table);
        // However slowly the relay passes the greeting on, it is not taken for silence.
        table.SetGreetingWaitMs(60000);
        table.SetEvents(&form->game());
        talker.SetEvents(&table);
        talker.SetListenAddress(QHostAddress::LocalHost);
        form->game().SetPauseMilliseconds(1);
        form->show();
    }
    ~PrivatePlayer() {
        talker.SetEvents(nullptr);
        table.SetEvents(nullptr);
        talker.Close(1);
        talker.Close(0);
    }
    const TableState& State() { return form->game().State(); }
    QString Mark() { return form->findChild<QLabel*>("lblTableMark")->text(); }
};

TEST(PrivateWindows, PlayAWholeGameOnAPrivateTableAndTheRelayReadsNothing) {
    PrivatePlayer host;
    PrivatePlayer client;
    host.form->game().SetPort(0);
    host.form->findChild<QAction*>("mnuServer")->trigger();
    const int port = host.talker.ListeningPort();
    ASSERT_GT(port, 0);
    // The host's list of addresses: each line an invitation ending with the code.
    const std::string code = host.table.Policy().code;
    ASSERT_EQ(NormaliseCode(code), code);
    const auto lines = host.form->findChildren<QLineEdit*>("addressLine");
    for (const QLineEdit* line : lines)
        EXPECT_TRUE(line->text().endsWith(" " + QString::fromStdString(code)));
    CutRelay relay(static_cast<quint16>(port));
    client.typed = InvitationString("127.0.0.1:" + std::to_string(relay.Port()), code);
    client.form->findChild<QAction*>("mnuClient")->trigger();
    ASSERT_TRUE(WaitFor([&] { return client.State().LocalCount == 7; }));
    EXPECT_EQ(host.table.Mark(), TableMark::Verified);
    EXPECT_EQ(client.table.Mark(), TableMark::Verified);
    EXPECT_FALSE(host.Mark().isEmpty());
    EXPECT_EQ(host.Mark(), client.Mark());

    Control<QLineEdit>(*host.form, "txtSay")->setText("huckleberry");
    QTest::mouseClick(Control(*host.form, "cmdSend"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] {
        return Control<chat::ChatTranscript>(*client.form, "rtbConvo")
            ->Text()
            .contains("huckleberry");
    }));
    // A whole game, each window's moves chosen as the computer opponent's default level
    // would choose them, round after round until a total reaches 500.
    const auto gameOver = [&] {
        return host.form->Tally().gamesWon + host.form->Tally().gamesLost;
    };
    const auto mirrored = [&] {
        const TableState& h = host.State();
        const TableState& c = client.State();
        return h.GamesPlayed == c.GamesPlayed && h.LocalCount == c.RemoteCount &&
               h.RemoteCount == c.LocalCount && h.UpPileCount == c.UpPileCount &&
               h.StackCount == c.StackCount &&
               host.form->game().Melds().ColumnCount() ==
                   client.form->game().Melds().ColumnCount() &&
               (h.MyTurn != 0) != (c.MyTurn != 0) &&
               // A fair round is scored once both sides have checked it, and a stack card
               // drawn comes from the other side.
               !host.form->game().RoundSettled() && !client.form->game().RoundSettled() &&
               !host.form->game().AwaitingCard() && !client.form->game().AwaitingCard();
    };
    bot::Player hostPlayer(bot::Level::Default, 5);
    bot::Player clientPlayer(bot::Level::Default, 6);
    for (int n = 0; n < 5000 && gameOver() == 0; ++n) {
        // Both tables still, no pause running: the next move may be chosen.
        ASSERT_TRUE(WaitFor([&] {
            return gameOver() != 0 ||
                   (mirrored() && !host.form->game().Waiting() && !client.form->game().Waiting());
        }));
        if (gameOver() != 0) break;
        const bool clientMoves = client.State().MyTurn != 0;
        Game& g = (clientMoves ? client : host).form->game();
        const std::optional<bot::Move> move = (clientMoves ? clientPlayer : hostPlayer).Choose(g);
        ASSERT_TRUE(move.has_value());
        bot::Perform(g, *move);
    }
    ASSERT_EQ(gameOver(), 1) << "a whole game was played";
    ASSERT_TRUE(WaitFor(
        [&] { return client.form->Tally().gamesWon + client.form->Tally().gamesLost == 1; }));
    EXPECT_EQ(client.form->Tally().gamesWon, host.form->Tally().gamesLost);
    if (const QString dir = qEnvironmentVariable("PARLINO_SCREENSHOT_DIR"); !dir.isEmpty())
        host.form->grab().save(dir + "/private-table.png");
    for (const std::string* wire : {&relay.toHost, &relay.toClient}) {
        EXPECT_EQ(ClearTextIn(*wire, {"huckleberry"}), "");
    }
    // The only boxes were the discards' confirmations.
    for (const PrivatePlayer* p : {&host, &client})
        for (const std::string& text : p->boxes.texts)
            EXPECT_EQ(text.rfind("Discard ", 0), 0u) << text;
}

// A friend who pasted only the address is asked for the code the host needs; one who gives
// none is told the game was not joined, and the host keeps waiting.
TEST(PrivateWindows, AClientWithoutTheCodeIsAskedForIt) {
    PrivatePlayer host;
    host.form->game().SetPort(0);
    host.form->findChild<QAction*>("mnuServer")->trigger();
    const int port = host.talker.ListeningPort();
    ASSERT_GT(port, 0);
    const std::string code = host.table.Policy().code;
    for (const bool gives : {false, true}) {
        SCOPED_TRACE(gives);
        PrivatePlayer client;
        client.typed = "127.0.0.1:" + std::to_string(port);
        client.codeTyped = gives ? code : "";
        client.form->findChild<QAction*>("mnuClient")->trigger();
        if (gives) {
            ASSERT_TRUE(WaitFor([&] { return client.State().LocalCount == 7; }));
            EXPECT_EQ(client.table.Mark(), TableMark::Verified);
        } else {
            ASSERT_TRUE(WaitFor([&] { return !client.boxes.texts.empty(); }));
            EXPECT_NE(client.boxes.texts.front().find("No invitation code was given"),
                      std::string::npos);
            ASSERT_TRUE(WaitFor([&] { return client.State().Role == kNotConnected; }));
            EXPECT_TRUE(host.form->game().Listening());
        }
        EXPECT_EQ(client.askedForCode, 1);
    }
}

// Options > "Invited Players Only" is remembered, and a host that has it on asks the code of
// every player, also on its own network.
TEST(PrivateWindows, InvitedPlayersOnlyIsRememberedAndAppliedWhenHosting) {
    const QString settings = FreshSettingsFile();
    {
        PrivatePlayer first(settings);
        QAction* option = first.form->findChild<QAction*>("mnuInvitedOnly");
        ASSERT_NE(option, nullptr);
        EXPECT_FALSE(option->isChecked());
        option->trigger();
    }
    PrivatePlayer again(settings);
    EXPECT_TRUE(again.form->findChild<QAction*>("mnuInvitedOnly")->isChecked());
    again.form->game().SetPort(0);
    again.form->findChild<QAction*>("mnuServer")->trigger();
    EXPECT_TRUE(again.table.Policy().invitedOnly);
    EXPECT_FALSE(again.table.Policy().code.empty());
}

#ifdef PARLINO_BOT_PATH
// The computer opponent takes its seat over the socket pair with no code, and the two still
// seal their messages.
TEST(PrivateWindows, TheComputerOpponentSitsAtASealedTableWithoutACode) {
    qputenv("PARLINO_BOT", PARLINO_BOT_PATH);
    PrivatePlayer host;
    host.edge.outside = false;
    host.form->findChild<QAction*>("mnuInvitedOnly")->setChecked(true);
    host.form->findChild<QAction*>("mnuComputer")->trigger();
    ASSERT_TRUE(WaitFor([&] { return host.State().Role == kServer; }, 10000));
    EXPECT_EQ(host.table.Mark(), TableMark::Unverified);
    EXPECT_FALSE(host.table.Policy().invitedOnly) << "the computer's own game needs no code";
    EXPECT_TRUE(host.boxes.texts.empty()) << host.boxes.texts.front();
}

// The window and the computer opponent both deal fairly: whole rounds, each scored after its
// check, with the window's moves chosen as the default level would.
TEST(PrivateWindows, AWindowAndTheComputerPlayWholeRoundsUnderTheFairDeal) {
    qputenv("PARLINO_BOT", PARLINO_BOT_PATH);
    PrivatePlayer host;
    host.edge.outside = false;
    host.form->findChild<QAction*>("mnuComputer")->trigger();
    ASSERT_TRUE(WaitFor([&] { return host.State().LocalCount == 7; }, 20000));
    ASSERT_TRUE(host.table.FairDeal());
    Game& g = host.form->game();
    bot::Player player(bot::Level::Default, 7);
    const auto myMove = [&] {
        const rules::Phase phase = rules::PhaseOf(g.State());
        return !g.Waiting() && !g.AwaitingCard() && phase.step != rules::Phase::Step::NoRound &&
               phase.seat == Side::Local;
    };
    for (int n = 0; n < 2000 && g.State().GamesPlayed < 3; ++n) {
        ASSERT_TRUE(WaitFor([&] { return g.State().GamesPlayed >= 3 || myMove(); }, 20000));
        if (g.State().GamesPlayed >= 3) break;
        ASSERT_NE(g.Fair(), nullptr) << "every round is dealt fairly";
        const std::optional<bot::Move> move = player.Choose(g);
        ASSERT_TRUE(move.has_value());
        bot::Perform(g, *move);
    }
    EXPECT_GE(g.State().GamesPlayed, 3);
    if (const QString dir = qEnvironmentVariable("PARLINO_SCREENSHOT_DIR"); !dir.isEmpty())
        host.form->grab().save(dir + "/fair-deal-computer.png");
    for (const std::string& text : host.boxes.texts)
        EXPECT_EQ(text.rfind("Discard ", 0), 0u) << text;
}
#endif

}  // namespace
}  // namespace parlino::testing

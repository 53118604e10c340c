// Two main windows in one process, joined over loopback, play a round with the mouse: the
// client draws, melds, lays off, melds again and goes out with a discard, and both windows
// announce the result.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>

#include "net/socket.h"
#include "window_fixture.h"

namespace parlino::testing {
namespace {

// Deals a chosen stack: each value picks the next card of the order, bottom card first.
class StackedDeck : public RandomSource {
public:
    explicit StackedDeck(std::vector<int> order) : order_(std::move(order)) {}
    void Reseed() override { next_ = 0; }
    double Next() override {
        const int code = order_[next_++ % order_.size()];
        return (code - 0.5) / 52.0;
    }

private:
    std::vector<int> order_;
    std::size_t next_ = 0;
};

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
    Boxes boxes;
    tcpTalker talker;
    std::unique_ptr<app::Form1> form;

    Player() {
        app::Form1Options options = TestOptions(boxes);
        options.listeningPort = [this] { return talker.ListeningPort(); };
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
    server.form->game().SetRandomSource(std::make_unique<StackedDeck>(RoundOrder()));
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

}  // namespace
}  // namespace parlino::testing

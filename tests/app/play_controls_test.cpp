// SPDX-License-Identifier: GPL-3.0-or-later
// The other ways to play: keys for every move (and none while the chat box has the focus), a
// double click to discard, the marks of Show Meldable Cards and the Hint.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>

#include "game/cards.h"
#include "window_fixture.h"

namespace parlino::testing {
namespace {

// Cards by code: 1-13 Spades, 14-26 Diamonds, 27-39 Clubs, 40-52 Hearts.
constexpr Integer kSevenSpades = 7, kSevenDiamonds = 20, kSevenClubs = 33;
constexpr Integer kTwoHearts = 41, kKingClubs = 39, kNineDiamonds = 22;

class PlayControls : public WindowTest {
protected:
    void SetUp() override {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        OurTurn();
        // The stack: a Four of Hearts on top of other cards no test draws.
        st.StackCount = 30;
        for (int i = 0; i < 30; ++i) st.Stack[i] = 43;
        st.UpPileCount = 1;
        st.UpPile[0] = kNineDiamonds;
        const Integer hand[] = {kTwoHearts, kSevenSpades, kSevenDiamonds, kSevenClubs, kKingClubs};
        st.LocalCount = 5;
        for (int i = 0; i < 5; ++i) st.LocalHand[i] = hand[i];
        st.RemoteCount = 7;
        form.game().RefreshHands('B');
        form.RefreshUpPile();
        form.findChild<QWidget*>("client")->setFocus();
    }
    void Key(Qt::Key key) { QTest::keyClick(&form, key); }
    // As the window system sends it: a click, then the second press as a double click.
    static void DoubleClick(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::mouseDClick(w, Qt::LeftButton);
    }
};

TEST_F(PlayControls, KeysDrawSelectMeldAndDiscard) {
    Key(Qt::Key_S);
    ASSERT_NE(st.HasDrawn, 0) << "S draws from the stack";
    EXPECT_EQ(st.LocalCount, 6);
    // The arrows walk over the hand, Space selects, Enter melds.
    for (const Integer seven : {kSevenSpades, kSevenDiamonds, kSevenClubs}) {
        int at = -1;
        for (int i = 0; i < st.LocalCount; ++i) {
            if (st.LocalHand[i] == seven) at = i;
        }
        ASSERT_GE(at, 0);
        Key(Qt::Key_Home);  // not a play key: nothing happens
        for (int i = 0; i < st.LocalCount; ++i) Key(Qt::Key_Left);
        for (int i = 0; i < at; ++i) Key(Qt::Key_Right);
        Key(Qt::Key_Space);
    }
    EXPECT_EQ(Selected(), 3);
    Key(Qt::Key_Return);
    EXPECT_EQ(st.LocalCount, 3) << "Enter melds the three Sevens";
    EXPECT_EQ(form.game().Melds().ColumnCount(), 1);
    // D offers the card under the cursor as the discard.
    for (int i = 0; i < st.LocalCount; ++i) Key(Qt::Key_Left);
    const Integer first = st.LocalHand[0];
    Key(Qt::Key_D);
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.texts.back(), "Discard the " + GetCardName(first, true) + "?");
    EXPECT_EQ(st.UpPile[st.UpPileCount - 1], first);
}

TEST_F(PlayControls, UTakesTheTopOfTheUpPileAndTheChatBoxKeepsItsKeys) {
    auto* chat = Control<QLineEdit>(form, "txtSay");
    chat->setFocus();
    ASSERT_TRUE(WaitFor([&] { return chat->hasFocus(); }));
    QTest::keyClicks(chat, "sud ");
    QTest::keyClick(chat, Qt::Key_Left);
    EXPECT_EQ(chat->text(), "sud ");
    EXPECT_EQ(st.HasDrawn, 0);
    EXPECT_EQ(form.CursorRing().Shown(), 0u);
    // Escape leaves the chat box; the keys play again.
    QTest::keyClick(chat, Qt::Key_Escape);
    ASSERT_FALSE(chat->hasFocus());
    Key(Qt::Key_U);
    EXPECT_NE(st.HasDrawn, 0);
    EXPECT_EQ(st.LocalCount, 6);
    EXPECT_EQ(st.UpPileCount, 0);
}

TEST_F(PlayControls, ADoubleClickOffersTheCardAsTheDiscard) {
    // Before the draw a double click says what a click says, once for each click.
    display::CardImage* king = form.View().Local()[4];
    DoubleClick(king);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Please Draw First"});
    boxes.texts.clear();
    Key(Qt::Key_S);
    ASSERT_NE(st.HasDrawn, 0);
    int at = -1;
    for (int i = 0; i < st.LocalCount; ++i) {
        if (st.LocalHand[i] == kKingClubs) at = i;
    }
    ASSERT_GE(at, 0);
    DoubleClick(form.View().Local()[static_cast<std::size_t>(at)]);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(Selected(), 0) << "the first click's selection is taken back";
    EXPECT_EQ(boxes.texts[0], "Discard the King of Clubs?");
    EXPECT_EQ(st.UpPile[st.UpPileCount - 1], kKingClubs);
}

TEST_F(PlayControls, ShowMeldableCardsRingsWhatCanGoDownAndTheHintSelectsAMeld) {
    QAction* show = form.findChild<QAction*>("mnuShowMeldable");
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(show->isChecked());
    Key(Qt::Key_S);
    ASSERT_NE(st.HasDrawn, 0);
    EXPECT_EQ(form.MeldableRings().Shown(), 0u) << "off by default";
    show->trigger();
    EXPECT_GE(form.MeldableRings().Shown(), 3u) << "the three Sevens";

    show->trigger();
    EXPECT_EQ(form.MeldableRings().Shown(), 0u);
}

TEST_F(PlayControls, TheHintSelectsTheMeldThatGoesOutAndEnterLaysItDown) {
    // Three Sevens and the Four of Hearts to come: meld, discard the Four, and out.
    st.LocalCount = 3;
    st.LocalHand[0] = kSevenSpades;
    st.LocalHand[1] = kSevenDiamonds;
    st.LocalHand[2] = kSevenClubs;
    form.game().RefreshHands('L');
    Key(Qt::Key_S);
    ASSERT_EQ(st.LocalCount, 4);
    form.findChild<QAction*>("mnuHint")->trigger();
    EXPECT_EQ(form.LatestLine(),
              "Hint: meld Seven of Spades, Seven of Diamonds and Seven of Clubs (selected: click "
              "the table or press Enter).");
    EXPECT_EQ(Selected(), 3);
    Key(Qt::Key_Return);
    EXPECT_EQ(form.game().Melds().ColumnCount(), 1);
    form.findChild<QAction*>("mnuHint")->trigger();
    EXPECT_EQ(form.LatestLine(), "Hint: discard the Four of Hearts.");
    EXPECT_EQ(form.HintRings().Shown(), 1u);
}

TEST_F(PlayControls, TheHintBeforeTheDrawNamesADrawAndOutOfTurnNothing) {
    form.findChild<QAction*>("mnuHint")->trigger();
    EXPECT_TRUE(form.LatestLine() == "Hint: draw from the stack." ||
                form.LatestLine().startsWith("Hint: take the Nine of Diamonds"))
        << form.LatestLine().toStdString();
    st.MyTurn = kFalse;
    form.findChild<QAction*>("mnuHint")->trigger();
    EXPECT_EQ(form.LatestLine(), "No hint now: it is not your move.");
}

}  // namespace
}  // namespace parlino::testing

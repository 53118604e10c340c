// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging the selected cards with the mouse: let go over the table they make a new meld,
// over a meld they are laid off on it, anywhere else nothing happens; the game judges a drop
// as it judges the click it stands for, and a press that does not move is still a click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "game/cards.h"
#include "game/texts.h"
#include "window_fixture.h"

namespace parlino::testing {
namespace {

// Cards by code: 1-13 Spades, 14-26 Diamonds, 27-39 Clubs, 40-52 Hearts.
constexpr Integer kSevenSpades = 7, kSevenDiamonds = 20, kSevenClubs = 33;
constexpr Integer kTwoHearts = 41, kKingClubs = 39;

class HandDrag : public WindowTest {
protected:
    void SetUp() override {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(SetClientSize(form, {1366, 700}));
        Deal();
    }
    void Deal() {
        // Our turn, drawn already, with the opponent's Eight to Ten of Spades on the table.
        OurTurn();
        st.HasDrawn = kTrue;
        st.StackCount = 20;
        for (int i = 0; i < 20; ++i) st.Stack[i] = 43;
        const Integer hand[] = {kTwoHearts, kSevenSpades, kSevenDiamonds, kSevenClubs, kKingClubs};
        st.LocalCount = 5;
        for (int i = 0; i < 5; ++i) st.LocalHand[i] = hand[i];
        st.RemoteCount = 7;
        melds = {};
        AddColumn(melds, {8, 9, 10}, Side::Remote);
        form.game().RefreshHands('B');
        form.RefreshMelds();
    }
    display::CardImage* Card(Integer card) {
        for (int i = 0; i < st.LocalCount; ++i) {
            if (st.LocalHand[i] == card) return form.View().Local()[static_cast<std::size_t>(i)];
        }
        ADD_FAILURE() << "card " << card << " not in hand";
        return form.View().Local()[0];
    }
    void Select(std::initializer_list<Integer> cards) {
        for (Integer c : cards) QTest::mouseClick(Card(c), Qt::LeftButton, {}, QPoint(3, 3));
    }
    // Presses on a card, moves in steps to a point (global) and lets go there, as the window
    // system sends it: every event to the card the button went down on.
    static void Drag(QWidget* card, QPoint to) {
        const QPoint from(5, 5);
        QTest::mousePress(card, Qt::LeftButton, {}, from);
        const QPoint end = card->mapFromGlobal(to);
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(card, from + (end - from) * i / 4);
        QTest::mouseRelease(card, Qt::LeftButton, {}, end);
    }
    QPoint EmptyTable() {
        QWidget* table = Control(form, "frTable");
        return table->mapToGlobal(QPoint(table->width() - 8, table->height() - 8));
    }
    QPoint OnTheMeld() {
        const display::CardImage* top = form.View().Meld()[1];
        return top->mapToGlobal(QPoint(top->width() / 2, top->height() / 2));
    }
};

// Where a drag ends, and what the table and the hand then hold.
TEST_F(HandDrag, TheDropDecidesWhatTheSelectionDoes) {
    enum class Where { Table, Meld, Hand, Chat };
    struct Case {
        const char* what;
        std::vector<Integer> selected;
        Where where;
        int columns;
        int meldLength;  // of the first column
        int handLeft;
    };
    const Case cases[] = {
        {"the three Sevens onto the table make a new meld",
         {kSevenSpades, kSevenDiamonds, kSevenClubs},
         Where::Table,
         2,
         3,
         2},
        {"the Seven of Spades onto the spade run is laid off",
         {kSevenSpades},
         Where::Meld,
         1,
         4,
         4},
        {"let go over the hand, nothing happens",
         {kSevenSpades, kSevenClubs},
         Where::Hand,
         1,
         3,
         5},
        {"let go over the chat box, nothing happens", {kSevenClubs}, Where::Chat, 1, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deal();
        for (Integer card : c.selected) Select({card});
        ASSERT_EQ(Selected(), static_cast<int>(c.selected.size()));
        QPoint to;
        switch (c.where) {
            case Where::Table:
                to = EmptyTable();
                break;
            case Where::Meld:
                to = OnTheMeld();
                break;
            case Where::Hand:
                to = Card(kKingClubs)->mapToGlobal(QPoint(4, 4));
                break;
            case Where::Chat: {
                QWidget* chat = Control(form, "txtSay");
                to = chat->mapToGlobal(chat->rect().center());
                break;
            }
        }
        Drag(Card(c.selected.back()), to);
        EXPECT_EQ(form.game().Melds().ColumnCount(), c.columns);
        int length = 0;
        while (length < kMeldRows && form.game().Melds().Tag(length) != 0) ++length;
        EXPECT_EQ(length, c.meldLength);
        EXPECT_EQ(st.LocalCount, c.handLeft);
        EXPECT_EQ(Selected(), c.handLeft == 5 ? static_cast<int>(c.selected.size()) : 0);
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        EXPECT_FALSE(form.Drag().Dragging());
        EXPECT_FALSE(form.Drag().Picture().isVisible());
        EXPECT_FALSE(form.DropMark().isVisible());
    }
}

// A drop is refused as the click it stands for is refused: the same box, nothing laid.
TEST_F(HandDrag, ADropThatIsNoMeldIsRefusedAsTheClickIs) {
    Select({kTwoHearts, kKingClubs, kSevenSpades});
    Drag(Card(kKingClubs), EmptyTable());
    ASSERT_EQ(boxes.texts, std::vector<std::string>{text::kNotAValidMeld});
    EXPECT_EQ(form.game().Melds().ColumnCount(), 1);
    EXPECT_EQ(st.LocalCount, 5);
    QWidget* table = Control(form, "frTable");
    QTest::mouseClick(table, Qt::LeftButton, {}, table->mapFromGlobal(EmptyTable()));
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1], boxes.texts[0]);
    EXPECT_EQ(boxes.titles[1], boxes.titles[0]);
}

// While the cards are dragged their picture follows the pointer, and a meld under it is
// ringed; a press on a selected card that moves less than the drag distance is a click, and
// Escape gives a drag up.
TEST_F(HandDrag, ThePictureFollowsAndAShortMoveIsAClick) {
    Select({kSevenSpades, kSevenDiamonds});
    display::CardImage* card = Card(kSevenDiamonds);
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(5, 5));
    const int near = std::max(1, QApplication::startDragDistance() / 2 - 1);
    QTest::mouseMove(card, QPoint(5 + near, 5));
    EXPECT_FALSE(form.Drag().Dragging());
    EXPECT_EQ(Selected(), 2) << "the press waits to be seen a click or a drag";
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(5 + near, 5));
    EXPECT_EQ(Selected(), 1) << "a click unselects, as it always has";

    Select({kSevenDiamonds});
    card = Card(kSevenDiamonds);
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint meld = card->mapFromGlobal(OnTheMeld());
    QTest::mouseMove(card, meld / 2);
    QTest::mouseMove(card, meld);
    ASSERT_TRUE(form.Drag().Dragging());
    const QLabel& picture = form.Drag().Picture();
    EXPECT_TRUE(picture.isVisible());
    EXPECT_GT(picture.width(), card->width()) << "both cards are in the picture";
    EXPECT_TRUE(picture.geometry().contains(picture.parentWidget()->mapFromGlobal(OnTheMeld())));
    ASSERT_TRUE(form.DropMark().isVisible()) << "the meld under the pointer is ringed";
    QRect column;
    for (int row = 0; row < 3; ++row)
        column |= form.View().Meld()[static_cast<std::size_t>(row)]->geometry();
    EXPECT_TRUE(form.DropMark().geometry().contains(column)) << "the whole meld, in one ring";
    // PARLINO_SCREENSHOT_DIR set: a picture of the window in the middle of the drag.
    if (const QString shots = qEnvironmentVariable("PARLINO_SCREENSHOT_DIR"); !shots.isEmpty())
        form.grab().save(shots + "/drag-onto-a-meld.png");
    QTest::mouseMove(card, card->mapFromGlobal(EmptyTable()));
    EXPECT_FALSE(form.DropMark().isVisible());
    QTest::mouseRelease(card, Qt::RightButton, {}, card->mapFromGlobal(EmptyTable()));
    EXPECT_TRUE(form.Drag().Dragging()) << "only the left button ends the drag";
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFromGlobal(EmptyTable()));
    EXPECT_FALSE(form.Drag().Dragging());
    EXPECT_EQ(boxes.texts, std::vector<std::string>{text::kSelectThreeFirst});

    // Escape gives a drag up: let go over the table, nothing is laid and nothing is said.
    boxes.texts.clear();
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(card, meld / 2);
    QTest::mouseMove(card, card->mapFromGlobal(EmptyTable()));
    ASSERT_TRUE(form.Drag().Dragging());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.Drag().Dragging());
    EXPECT_FALSE(form.Drag().Picture().isVisible());
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFromGlobal(EmptyTable()));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(Selected(), 2);
}

// The right button pressed while the left is held on a selected card: the left press was a
// click, as it always was (the card is unselected), and the right offers the card as the
// discard.
TEST_F(HandDrag, TheRightButtonDuringAHeldPressMakesItAClick) {
    // The King came from the top of the up pile: the discard is refused and the hand stays.
    st.NoDiscardCard = kKingClubs;
    Select({kKingClubs});
    display::CardImage* king = Card(kKingClubs);
    QTest::mousePress(king, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(king, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(Selected(), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], text::kMayNotDiscard + GetCardName(kKingClubs, true));
    EXPECT_EQ(st.LocalCount, 5);
    QTest::mouseRelease(king, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(king, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Selected(), 0) << "the release does not click again";
}

}  // namespace
}  // namespace parlino::testing

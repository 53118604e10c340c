// SPDX-License-Identifier: GPL-3.0-or-later
// Resizing the main window: every control scales from the designed layout, the card rows
// are laid out anew, and the status line keeps its own size and the server's waiting text.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTextDocument>
#include <map>

#include "window_fixture.h"

namespace parlino::testing {
namespace {

using display::Twips;

// SetUp records the designed geometry of every widget control in twips before the window is first
// shown, keyed by Key(). The tests resize the window and compare against that record, so each
// expected value is derived from the design and not from the size before.
class ResizeTest : public ::testing::Test {
protected:
    FakeLink link;
    Boxes boxes;
    app::Form1 form{link, TestOptions(boxes)};
    std::map<QString, QRectF> design;

    void SetUp() override {
        for (QObject* c : form.FormControls()) {
            if (auto* w = qobject_cast<QWidget*>(c)) design[Key(w)] = Twips(w);
        }
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Showing the window may settle on another client size, so it is brought to the designed
        // pixels here; each test then starts at scale 1 by 1.
        ASSERT_TRUE(SetClientSize(form, DesignPixels()));
    }

    // Element i of a control array shares its name; the index tells them apart.
    static QString Key(QWidget* w) {
        auto* image = qobject_cast<display::CardImage*>(w);
        return w->objectName() + (image ? QString::number(image->Index()) : QString());
    }

    // Both factors count from the design, so after a second resize the caller passes the whole
    // ratio to the designed size, not the step from the last one.
    void ExpectScaled(double xScale, double yScale) {
        for (QObject* c : form.FormControls()) {
            auto* w = qobject_cast<QWidget*>(c);
            // A control that is no widget, or one created after SetUp took its record, is passed
            // over without failing.
            if (!w || !design.count(Key(w))) continue;
            const QRectF d = design[Key(w)];
            const QRectF now = Twips(w);
            const QString name = Key(w);
            // The card rows are placed by their own layout; only their size follows.
            const bool placedByLayout =
                qobject_cast<display::CardImage*>(w) && w->objectName() != "imgStack";
            if (!placedByLayout) {
                EXPECT_NEAR(now.left(), d.left() * xScale, 0.01) << name.toStdString();
                EXPECT_NEAR(now.top(), d.top() * yScale, 0.01) << name.toStdString();
            }
            EXPECT_NEAR(now.width(), d.width() * xScale, 0.01) << name.toStdString();
            EXPECT_NEAR(now.height(), d.height() * yScale, 0.01) << name.toStdString();
        }
    }
};

TEST_F(ResizeTest, ControlsScaleWithTheWindowAndComeBack) {
    const QSize size = DesignPixels();
    auto* scores = Control<QLabel>(form, "lblScores");
    auto* local = Control<QLabel>(form, "lblLocalScore");
    auto* status = Control<QLabel>(form, "lblStatus");

    // Only the width doubles here and the fonts stay as they were; when the height doubles below
    // they go from 10 to 20 and from 8 to 16. Font size follows the height alone.
    ASSERT_TRUE(SetClientSize(form, {size.width() * 2, size.height()}));
    ExpectScaled(2, 1);
    EXPECT_DOUBLE_EQ(local->font().pointSizeF(), 10);  // 9.75 recorded as a whole 10
    EXPECT_DOUBLE_EQ(scores->font().pointSizeF(), 8);

    ASSERT_TRUE(SetClientSize(form, {size.width(), size.height() * 2}));
    ExpectScaled(1, 2);
    EXPECT_DOUBLE_EQ(local->font().pointSizeF(), 20);
    EXPECT_DOUBLE_EQ(scores->font().pointSizeF(), 16);
    EXPECT_DOUBLE_EQ(form.FormFontSize(), 16.5);
    // The status line is sized by the game, not by the window.
    EXPECT_DOUBLE_EQ(status->font().pointSizeF(), 10);

    // Going back to the designed size after two resizes shows that rounding has not piled up: the
    // controls must be within 0.01 twip of where they began.
    ASSERT_TRUE(SetClientSize(form, size));
    ExpectScaled(1, 1);
    EXPECT_EQ(status->text(), "Not Connected");
    EXPECT_EQ(form.StatusColour(), kColourBlack);
}

TEST_F(ResizeTest, CardRowsAreLaidOutForTheNewFrames) {
    TableState& st = form.game().MutableState();
    // The hand and the up pile are written straight into the state without RefreshHands or
    // RefreshUpPile; their positions are read only after the resize.
    st.LocalCount = 3;
    st.LocalHand[0] = 40;
    st.LocalHand[1] = 41;
    st.LocalHand[2] = 42;
    st.UpPileCount = 1;
    st.UpPile[0] = 5;
    Game& game = form.game();
    game.CreateMeldColumn();
    game.MutableMelds().Tag(0) = 1;
    form.RefreshMelds();

    const QSize size = DesignPixels();
    ASSERT_TRUE(SetClientSize(form, {size.width() * 2, size.height() * 2}));
    const display::TableView& view = form.View();
    const double W = Twips(Control(form, "frLocalHand")).width();
    const double w = Twips(view.Local()[0]).width();
    EXPECT_NEAR(W, 2 * 11295, 0.01);
    // Neighbouring cards are a quarter of a card apart, so three cards span w + 2 * w/4, which is
    // six quarters. The rest of the frame is halved to centre them: with w = 1470 and W = 22590
    // the row is 2205 wide and starts at 10192.5, rounded half to even to 10192.
    EXPECT_DOUBLE_EQ(Twips(view.Local()[0]).left(), display::RoundHalfEven((W - (w / 4) * 6) / 2));
    EXPECT_NEAR(Twips(view.UpPile()[0]).left(), 2 * 10215 / 85.0, 0.01);
    EXPECT_NEAR(Twips(view.Meld()[12]).left(), 2 * 11295 / 42.0, 0.01);
    // A column has 13 places, so index 12 is the lowest place of the first column. Its designed
    // top is 225 + 12 * 3375 / 13, about 3340.4, and doubled about 6680.8. No card was put there,
    // yet the empty place must be laid out and sized like place 0.
    EXPECT_NEAR(Twips(view.Meld()[12]).top(), 2 * (225 + 12 * 3375 / 13.0), 0.05);
    EXPECT_EQ(Twips(view.Meld()[12]).size(), Twips(view.Meld()[0]).size());
    EXPECT_NEAR(Twips(view.Meld()[12]).width(), 2 * 735, 0.01);
    EXPECT_EQ(view.Meld()[0]->Tag(), "1");
}

TEST_F(ResizeTest, DoubleSizedTurnStatusDoesNotDoubleAgain) {
    TableState& st = form.game().MutableState();
    st.Role = kClient;
    st.MyTurn = kTrue;
    auto* status = Control<QLabel>(form, "lblStatus");
    const QSize size = DesignPixels();
    // Each pass uses a new size so that the window really resizes. The status text on the player's
    // turn is 20 points against the usual 10; scaling from the current font instead of the base
    // would give 40 on a later pass.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(SetClientSize(form, {size.width() + 10 * i, size.height() + 10 * i}));
        EXPECT_EQ(status->text(), "Draw");
        EXPECT_DOUBLE_EQ(status->font().pointSizeF(), 20);
    }
}

TEST_F(ResizeTest, WaitingServerKeepsItsStatusThroughAResize) {
    form.game().mnuServer_Click();
    auto* status = Control<QLabel>(form, "lblStatus");
    const QString waiting = "Waiting for client to connect... (local IP: 127.0.0.1)";
    EXPECT_EQ(status->text(), waiting);
    const QSize size = DesignPixels();
    ASSERT_TRUE(SetClientSize(form, {size.width() + 40, size.height() + 30}));
    EXPECT_EQ(status->text(), waiting);
}

TEST_F(ResizeTest, ResizeRecoloursTheTranscriptWithoutChangingIt) {
    auto* convo = Control<chat::ChatTranscript>(form, "rtbConvo");
    form.AddChatLine("YOU: hi");
    form.AddChatLine("OPPONENT: there");
    const QString before = convo->Text();
    const QString html = convo->document()->toHtml();
    const QSize size = DesignPixels();
    ASSERT_TRUE(SetClientSize(form, {size.width() + 60, size.height() + 60}));
    EXPECT_EQ(convo->Text(), before);
    // The fonts of the box change with the window; the colours and emphasis do not.
    EXPECT_EQ(convo->document()->toHtml().count("color:#0000ff"), html.count("color:#0000ff"));
    EXPECT_EQ(convo->document()->toHtml().count("color:#ff0000"), html.count("color:#ff0000"));
}

}  // namespace
}  // namespace parlino::testing

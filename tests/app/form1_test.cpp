// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at start-up and the card rows drawn from the game's state: the designed
// places in twips, the hand, up-pile and meld layouts and the status line.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "errors/report.h"
#include "game/cards.h"
#include "parlino_config.h"
#include "window_fixture.h"

namespace parlino::testing {
namespace {

using display::CardImage;
using display::Twips;

// Drives the main window through its game object and checks what the controls then show. Most
// tests write the table state directly through st, call RefreshHands, RefreshUpPile or
// RefreshMelds to bring it to the screen, and read the card images back through view. FakeLink
// stands in for the network and records what is sent, while Boxes records message boxes and the
// program's end. Places are given in twips, the unit of the design, so they can be compared with
// the designed numbers.
class Form1Test : public ::testing::Test {
protected:
    FakeLink link;
    Boxes boxes;
    // Members are built in the order they are declared, so link and boxes must stay above the form
    // that uses them, and the two references below it must come after the form they point into.
    app::Form1 form{link, TestOptions(boxes)};
    TableState& st = form.game().MutableState();
    const display::TableView& view = form.View();

    // Changes the state alone. The images keep showing the old hand until RefreshHands is called.
    void SetLocal(std::initializer_list<Integer> cards) {
        st.LocalCount = 0;
        for (Integer c : cards) st.LocalHand[st.LocalCount++] = c;
    }
    void SetRemote(std::initializer_list<Integer> cards) {
        st.RemoteCount = 0;
        for (Integer c : cards) st.RemoteHand[st.RemoteCount++] = c;
    }
};

TEST_F(Form1Test, StartsUpNotConnectedWithTheDesignedWindow) {
    EXPECT_EQ(form.windowTitle(), "Parlino (Version " PARLINO_VERSION ")");
    EXPECT_EQ(st.Role, kNotConnected);
    EXPECT_EQ(st.LocalCount + st.RemoteCount + st.UpPileCount + st.GamesPlayed, 0);

    // The melds start with a single hidden image and grow by columns, unlike the hands and the up
    // pile, which have all 52 slots from the start.
    ASSERT_EQ(view.Meld().size(), 1u);
    EXPECT_TRUE(view.Meld()[0]->isHidden());
    EXPECT_EQ(view.Meld()[0]->Tag(), "0");
    EXPECT_EQ(view.Local().size(), 52u);
    EXPECT_EQ(view.Remote().size(), 52u);
    EXPECT_EQ(view.UpPile().size(), 52u);

    EXPECT_EQ(Control<QLabel>(form, "lblScores")->text(),
              "Become server or client to begin new game");
    EXPECT_FALSE(Control<QPushButton>(form, "cmdSend")->isEnabled());
    EXPECT_EQ(Control<QPushButton>(form, "cmdSend")->text(), "Send");
    EXPECT_EQ(Control<QLabel>(form, "Label1")->text(), "Chat with Opponent:");
    EXPECT_EQ(Control<QGroupBox>(form, "frTable")->title(), "Table");

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(Control<QLabel>(form, "lblStatus")->text(), "Not Connected");
    EXPECT_EQ(form.StatusColour(), kColourBlack);
    // Once the window is shown the status line is 10 points; before that it has the designed 9.75,
    // which the test of the designed places checks.
    EXPECT_DOUBLE_EQ(Control<QLabel>(form, "lblStatus")->font().pointSizeF(), 10);
}

TEST_F(Form1Test, MenuBarIsExactlyAsDesigned) {
    struct Item {
        const char* name;
        const char* caption;
    };
    const Item items[] = {{"mnuServer", "Be The Server"},
                          {"mnuClient", "Connect to a server"},
                          {"mnuComputer", "Play against the computer"},
                          {"mnuQuit", "Quit"},
                          {"mnuWarnMeld", "Warn if Meldable"},
                          {"mnuAbout", "No Help For You!"}};
    for (const Item& item : items) {
        auto* action = form.findChild<QAction*>(item.name);
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), item.caption);
        EXPECT_TRUE(action->isEnabled());
    }
    const auto* file = form.findChild<QMenu*>("mnuFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), "File");
    // The designed items first; the window's own follow after a separator.
    ASSERT_EQ(file->actions().size(), 7);
    EXPECT_EQ(file->actions()[0]->text(), "Connect");
    EXPECT_EQ(file->actions()[1]->objectName(), "mnuQuit");
    EXPECT_TRUE(file->actions()[2]->isSeparator());
    EXPECT_EQ(file->actions()[3]->objectName(), "mnuNewGame");
    EXPECT_EQ(file->actions()[4]->objectName(), "mnuResign");
    EXPECT_EQ(file->actions()[5]->objectName(), "mnuCancelConnect");
    EXPECT_EQ(file->actions()[6]->objectName(), "mnuStopWaiting");
    EXPECT_FALSE(file->actions()[6]->isEnabled()) << "nothing waits";
    const auto connectItems = form.findChild<QMenu*>("mnuConnect")->actions();
    ASSERT_EQ(connectItems.size(), 3);
    EXPECT_EQ(connectItems[2]->objectName(), "mnuComputer") << "after the two designed items";
    EXPECT_EQ(form.findChild<QMenu*>("mnuOptions")->title(), "Options");
    EXPECT_EQ(form.findChild<QMenu*>("mnuHelp")->title(), "Help");

    auto* warn = form.findChild<QAction*>("mnuWarnMeld");
    EXPECT_TRUE(warn->isCheckable());
    EXPECT_FALSE(warn->isChecked());
    // Triggering the item must change both the check mark and the game's own flag, since the
    // game's flag is what decides whether a discard warns.
    warn->trigger();
    EXPECT_TRUE(warn->isChecked());
    EXPECT_TRUE(form.game().WarnMeld());
}

TEST_F(Form1Test, EveryControlSitsAtItsDesignedPlace) {
    struct Place {
        const char* name;
        double left, top, width, height;
    };
    const Place places[] = {
        {"txtSay", 120, 7920, 3255, 735},        {"cmdSend", 3480, 8160, 615, 375},
        {"frmScores", 8280, 0, 3135, 1455},      {"lblTotGamesPlayed", 120, 240, 2895, 255},
        {"lblLocalScore", 120, 480, 2895, 255},  {"lblRemoteScore", 120, 720, 2895, 255},
        {"lblFloat", 120, 960, 2895, 255},       {"frUpPile", 1200, 1560, 10215, 1335},
        {"frRemoteHand", 3120, 360, 5040, 1095}, {"frLocalHand", 120, 6360, 11295, 1215},
        {"frTable", 120, 3000, 11295, 3375},     {"rtbConvo", 4320, 7655, 7095, 1000},
        {"Label1", 120, 7680, 2055, 255},        {"imgStack", 240, 1660, 855, 1215},
        {"lblScores", 3360, 0, 4575, 255},       {"lblStatus", 240, 120, 2655, 495},
        {"lblCardsleft", 120, 1320, 975, 255},
    };
    for (const Place& p : places) {
        QWidget* w = Control(form, p.name);
        ASSERT_NE(w, nullptr);
        // Twips gives the designed rectangle without loss, even where it does not fall on whole
        // pixels. At 15 twips to the pixel, rtbConvo's top of 7655 is 510.33, so the widget sits
        // at pixel 510 while its place in twips remains 7655.
        EXPECT_EQ(Twips(w), QRectF(p.left, p.top, p.width, p.height)) << p.name;
        EXPECT_EQ(w->x(), qRound(p.left / 15)) << p.name;
        EXPECT_EQ(w->y(), qRound(p.top / 15)) << p.name;
    }
    EXPECT_EQ(Twips(view.UpPile()[0]), QRectF(120, 120, 855, 1215));
    EXPECT_EQ(Twips(view.Remote()[0]), QRectF(120, 240, 615, 735));
    EXPECT_EQ(Twips(view.Local()[0]), QRectF(120, 120, 1095, 1575));
    EXPECT_EQ(Twips(view.Meld()[0]), QRectF(240, 360, 735, 1215));
    // The image arrays grow inside their frames with element 0's size.
    EXPECT_EQ(view.Local()[51]->parentWidget()->objectName(), "frLocalHand");
    // The last slot is compared by size only, because its position depends on the hand that is
    // dealt.
    EXPECT_EQ(Twips(view.Local()[51]).size(), QSizeF(1095, 1575));
    EXPECT_EQ(Twips(view.UpPile()[51]).size(), QSizeF(855, 1215));

    EXPECT_DOUBLE_EQ(Control(form, "lblStatus")->font().pointSizeF(), 9.75);
    EXPECT_TRUE(Control(form, "lblStatus")->font().bold());
    EXPECT_DOUBLE_EQ(Control(form, "lblLocalScore")->font().pointSizeF(), 9.75);
}

// A card that nothing lies beneath but the felt paints all of itself, so Qt paints no felt
// under it; one that lies over another card leaves its round corners to show that card.
TEST_F(Form1Test, CardsOverNothingButTheFeltAreOpaqueAndShowTheFeltInTheirCorners) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    SetLocal({41, 28, 15, 2, 45});
    SetRemote({1, 2, 3});
    // 'B' redraws both hands; 'L' and 'R' redraw one.
    form.game().RefreshHands('B');
    const struct {
        const std::vector<CardImage*>& row;
        // The local cards overlap, so the first alone has nothing but felt beneath it. Three
        // remote cards stand 2092 twips apart and are 615 wide, so they do not touch and all are
        // opaque.
        std::vector<bool> opaque;
    } rows[] = {
        {view.Local(), {true, false, false, false, false}},
        {view.Remote(), {true, true, true}},
    };
    for (const auto& r : rows) {
        for (std::size_t i = 0; i < r.opaque.size(); ++i) {
            EXPECT_EQ(r.row[i]->Opaque(), r.opaque[i]) << i;
        }
    }
    EXPECT_FALSE(view.Local()[5]->Opaque()) << "a hidden slot has no picture";

    // Painted opaque, the card and its corners look as they do painted over the felt.
    CardImage* card = view.Remote()[0];
    QWidget* frame = card->parentWidget();
    const QRect place = card->geometry();
    // The frame is grabbed, not the card, so that the second picture contains the felt that shows
    // through the corners.
    const QImage opaque = frame->grab(place).toImage();
    card->SetOpaque(false);
    const QImage overFelt = frame->grab(place).toImage();
    // (Blending in another order may round an edge pixel by a step.)
    ASSERT_EQ(opaque.size(), overFelt.size());
    // The largest difference in a single colour channel over all pixels. A wrong corner would
    // exceed the step or two that rounding can cause.
    int largest = 0;
    for (int y = 0; y < opaque.height(); ++y) {
        for (int x = 0; x < opaque.width(); ++x) {
            const QColor a = opaque.pixelColor(x, y), b = overFelt.pixelColor(x, y);
            largest = std::max({largest, std::abs(a.red() - b.red()),
                                std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        }
    }
    EXPECT_LE(largest, 2);
    // The refresh must make the card opaque again after the test switched that off.
    form.game().RefreshHands('R');
    EXPECT_TRUE(card->Opaque());

    // An emptied hand leaves no image opaque.
    SetRemote({});
    form.game().RefreshHands('R');
    EXPECT_FALSE(view.Remote()[0]->Opaque());
}

TEST_F(Form1Test, LocalHandIsCentredFannedAndSetBySuit) {
    // Two of Hearts, Clubs, Diamonds and Spades, then the Six of Hearts: five cards make a
    // margin of (11295 - 273.75 * 8) / 2 = 4552.5, which rounds to the even 4552.
    SetLocal({41, 28, 15, 2, 45});
    form.game().RefreshHands('L');
    // The height shows the suit, in tenths of the frame's 1215: hearts at two tenths (243), clubs
    // at three (364.5), diamonds at four (486) and spades at five (607.5). The Six of Hearts
    // therefore returns to the height of the Two.
    const double tops[] = {243, 364.5, 486, 607.5, 243};
    const char* names[] = {"Two of Hearts", "Two of Clubs", "Two of Diamonds", "Two of Spades",
                           "Six of Hearts"};
    for (int i = 0; i < 5; ++i) {
        const CardImage* slot = view.Local()[static_cast<std::size_t>(i)];
        EXPECT_DOUBLE_EQ(Twips(slot).top(), tops[i]) << i;
        // The cards step by a quarter of their width, 1095 / 4 = 273.75. Five cards span four
        // steps and one full card, which is the 8 quarters in the margin above.
        EXPECT_DOUBLE_EQ(Twips(slot).left(), 4552 + i * 273.75) << i;
        EXPECT_EQ(slot->Tag().toInt(), st.LocalHand[i]);
        EXPECT_EQ(slot->Picture().Number, st.LocalHand[i]);
        EXPECT_EQ(slot->toolTip(), names[i]);
        EXPECT_FALSE(slot->isHidden());
    }
    // Slots past the hand must be cleared as well as hidden, so no tag or tooltip of an earlier
    // card is left in them.
    for (std::size_t i = 5; i < 52; ++i) {
        EXPECT_TRUE(view.Local()[i]->isHidden());
        EXPECT_EQ(view.Local()[i]->Tag(), "0");
        EXPECT_TRUE(view.Local()[i]->toolTip().isEmpty());
    }

    // A redraw of the same cards fetches no picture, and it clears the selection.
    form.SetLocalBorder(1, 1);
    const int fetches = form.Deck1().Fetches();
    form.game().RefreshHands('L');
    EXPECT_EQ(form.Deck1().Fetches(), fetches);
    EXPECT_EQ(view.Local()[1]->BorderStyle(), 0);

    // One card is centred; an empty hand hides every slot.
    SetLocal({7});
    form.game().RefreshHands('L');
    // (11295 - 1095) / 2 = 5100, the card's left edge when it is centred in the frame.
    EXPECT_DOUBLE_EQ(Twips(view.Local()[0]).left(), (11295 - 1095) / 2.0);
    SetLocal({});
    form.game().RefreshHands('B');
    EXPECT_TRUE(view.Local()[0]->isHidden());
    EXPECT_EQ(view.Local()[0]->Tag(), "0");
}

TEST_F(Form1Test, RemoteHandIsSpreadFaceDownUnlessRevealedAndKnown) {
    SetRemote({30});
    form.game().RefreshHands('R');
    // A lone card is centred at 2212.5, and the half is kept, unlike the rounded step used for
    // several cards.
    EXPECT_DOUBLE_EQ(Twips(view.Remote()[0]).left(), (5040 - 615) / 2.0);
    EXPECT_DOUBLE_EQ(Twips(view.Remote()[0]).top(), 1095 / 5.0);

    // Three cards: the step (5040 - 240 - 615) / 2 = 2092.5 rounds to the even 2092.
    SetRemote({30, 31, 32});
    // Card 31 is marked as known while RevealMode is still off, so it must be shown face down like
    // the others.
    st.KnownCards[0] = 31;
    st.KnownCount = 1;
    form.game().RefreshHands('R');
    for (int i = 0; i < 3; ++i) {
        // The cards stand at 120, 2212 and 4304. The last one ends at 4919, a twip short of the
        // right margin of 120, because the step was rounded down.
        EXPECT_DOUBLE_EQ(Twips(view.Remote()[static_cast<std::size_t>(i)]).left(), 120 + i * 2092);
        EXPECT_EQ(view.Remote()[static_cast<std::size_t>(i)]->Tag(), "62");
    }
    EXPECT_EQ(Control<QGroupBox>(form, "frRemoteHand")->title(), "Your Opponent's Hand (3)");

    st.RevealMode = kTrue;
    // With RevealMode on, 31 is shown and its neighbours, which are not in KnownCards, stay as
    // backs. Both conditions are needed for a card to be turned over.
    form.game().RefreshHands('R');
    EXPECT_EQ(view.Remote()[0]->Tag(), "62");
    EXPECT_EQ(view.Remote()[1]->Tag(), "31");
    EXPECT_EQ(view.Remote()[1]->Picture().Number, 31);
    EXPECT_EQ(view.Remote()[2]->Tag(), "62");
    EXPECT_TRUE(view.Remote()[3]->isHidden());

    // "R" leaves the local selection as it was.
    SetLocal({1, 2});
    form.game().RefreshHands('L');
    // Selected after the local redraw, because RefreshHands('L') would clear the border again.
    form.SetLocalBorder(0, 1);
    form.game().RefreshHands('R');
    EXPECT_EQ(view.Local()[0]->BorderStyle(), 1);
}

TEST_F(Form1Test, StatusLineShowsWhoseTurnAndWhatComesNext) {
    struct Case {
        Integer myTurn, hasDrawn;
        const char* caption;
        int colour;
        double points;
    };
    // MyTurn chooses the colour and size, 20 points for the player's own move and 10 for waiting.
    // HasDrawn chooses between drawing and discarding.
    const Case cases[] = {{kTrue, 0, "Draw", kColourRed, 20},
                          {kTrue, 1, "Discard", kColourRed, 20},
                          {kFalse, 0, "Waiting for your opponent to draw", kColourBlue, 10},
                          {kFalse, 1, "Waiting for your opponent to discard", kColourBlue, 10}};
    auto* status = Control<QLabel>(form, "lblStatus");
    for (const Case& c : cases) {
        st.MyTurn = c.myTurn;
        st.HasDrawn = c.hasDrawn;
        // A letter that stands for neither hand still brings the status line up to date.
        form.game().RefreshHands('X');
        EXPECT_EQ(status->text(), c.caption);
        EXPECT_EQ(form.StatusColour(), c.colour) << c.caption;
        EXPECT_DOUBLE_EQ(status->font().pointSizeF(), c.points) << c.caption;
        // The colour must reach the pixels, not only the palette.
        const QImage shot = status->grab().toImage();
        bool drawn = false;
        for (int y = 0; y < shot.height() && !drawn; ++y) {
            for (int x = 0; x < shot.width() && !drawn; ++x) {
                const QColor px = shot.pixelColor(x, y);
                // The edges of the letters blend with the background, so one pixel close to the
                // pure colour is enough. The limits keep red and blue apart.
                drawn = c.colour == kColourRed ? px.red() > 200 && px.green() < 60
                                               : px.blue() > 200 && px.red() < 60;
            }
        }
        EXPECT_TRUE(drawn) << c.caption;
    }
}

TEST_F(Form1Test, UpPileFansFromTheLeftWithTheTopCardInFront) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.game().RefreshUpPile();
    // With no cards in the up pile, the refresh hides all its slots.
    for (const CardImage* slot : view.UpPile()) EXPECT_TRUE(slot->isHidden());

    st.UpPileCount = 52;
    // Slot i holds card i + 1, so the top slot, 51, holds card 52, the King of Hearts.
    for (int i = 0; i < 52; ++i) st.UpPile[i] = static_cast<Integer>(i + 1);
    form.game().RefreshUpPile();
    // Margins and offsets are compared after rounding to single precision, since EXPECT_DOUBLE_EQ
    // would otherwise fail on the lost digits.
    const float margin = static_cast<float>(10215 / 85.0);
    EXPECT_DOUBLE_EQ(Twips(view.UpPile()[0]).left(), margin);
    EXPECT_DOUBLE_EQ(Twips(view.UpPile()[0]).top(), 120);
    EXPECT_DOUBLE_EQ(Twips(view.UpPile()[51]).left(),
                     static_cast<float>(10215 / 85.0 + 855 * 0.4 * 51));
    EXPECT_EQ(view.UpPile()[51]->toolTip(), "King of Hearts");
    QWidget* frame = Control(form, "frUpPile");
    // A point just inside the second card that the first one covers too: the step is about 23
    // pixels and a card is 57 wide. childAt returns the front widget, so this proves the stacking
    // order.
    const QPoint inBoth = view.UpPile()[1]->geometry().topLeft() + QPoint(2, 20);
    EXPECT_EQ(frame->childAt(inBoth), view.UpPile()[1]);

    // A take leaves the lower cards where they were and empties the slots above.
    st.UpPileCount = 2;
    form.game().RefreshUpPile();
    EXPECT_FALSE(view.UpPile()[1]->isHidden());
    EXPECT_TRUE(view.UpPile()[2]->isHidden());
    EXPECT_TRUE(view.UpPile()[2]->toolTip().isEmpty());
    // The second card is one step of 342 from the margin, the same place it had in the full pile.
    EXPECT_DOUBLE_EQ(Twips(view.UpPile()[1]).left(), static_cast<float>(10215 / 85.0 + 342));
}

TEST_F(Form1Test, MeldColumnsStandSideBySideAndGoAtTheNextDeal) {
    Game& game = form.game();
    // The first column takes over the image that was there from the start, so its number is 0.
    EXPECT_EQ(game.CreateMeldColumn(), 0);
    game.MutableMelds().Tag(0) = 1;
    game.MutableMelds().Tag(1) = 2;
    game.MutableMelds().Tag(2) = 3;
    EXPECT_EQ(game.CreateMeldColumn(), 1);
    // Melds are stored column after column with 13 places in each, so 13 is the first place of the
    // second column. LayDown finds the column of a clicked image by dividing its index in the same
    // way.
    game.MutableMelds().Tag(13) = 40;
    form.RefreshMelds();
    ASSERT_EQ(view.Meld().size(), 26u);
    const double left = 11295 / 42.0;
    for (int i : {0, 1, 12, 13, 25}) {
        const CardImage* image = view.Meld()[static_cast<std::size_t>(i)];
        EXPECT_FALSE(image->isHidden()) << i;
        // i / 13 is the column and i % 13 the row. Columns are 735 * 1.1 = 808.5 twips apart and
        // rows 3375 / 13, about 259.6. Index 25 is thus column 1, row 12.
        EXPECT_FLOAT_EQ(Twips(image).left(), static_cast<float>(left + (i / 13) * 735 * 1.1)) << i;
        EXPECT_FLOAT_EQ(Twips(image).top(), static_cast<float>(225 + (i % 13) * (3375 / 13.0)))
            << i;
        EXPECT_EQ(Twips(image).size(), QSizeF(735, 1215));
    }
    EXPECT_EQ(view.Meld()[1]->toolTip(), "Two of Spades");
    EXPECT_EQ(view.Meld()[13]->Picture().Number, 40);
    // Places without a card are not hidden: they are shown with an empty picture and tag 0.
    EXPECT_TRUE(view.Meld()[3]->Picture().Empty());
    EXPECT_EQ(view.Meld()[3]->Tag(), "0");
    // Later rows and later columns lie in front.
    const QObjectList& order = view.Meld()[0]->parentWidget()->children();
    EXPECT_LT(order.indexOf(view.Meld()[0]), order.indexOf(view.Meld()[1]));
    EXPECT_LT(order.indexOf(view.Meld()[12]), order.indexOf(view.Meld()[13]));

    // Clearing shrinks the images back to the single hidden one and restarts the numbering, so the
    // next column is 0 again.
    game.ClearTable();
    ASSERT_EQ(view.Meld().size(), 1u);
    EXPECT_TRUE(view.Meld()[0]->isHidden());
    EXPECT_EQ(view.Meld()[0]->Tag(), "0");
    EXPECT_TRUE(view.Meld()[0]->Picture().Empty());
    EXPECT_EQ(game.CreateMeldColumn(), 0);
}

TEST_F(Form1Test, SendStaysOffUntilTheGameSocketIsConnected) {
    auto* send = Control<QPushButton>(form, "cmdSend");
    auto* say = Control<QLineEdit>(form, "txtSay");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    say->setText("hello");
    // The button is still disabled, so the click must neither send the text nor end the program.
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(boxes.ended, -1);

    // A client talks through socket 0. The button follows the role and the socket's state when the
    // window is refreshed, hence the RefreshHands call.
    st.Role = kClient;
    link.states[0] = kStateConnected;
    form.game().RefreshHands('B');
    ASSERT_TRUE(send->isEnabled());
    say->setText("a (b)");
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_EQ(link.sent.size(), 1u);
    // Parentheses mark the ends of a message on the wire, so those the player types are replaced
    // by words. The transcript keeps the text as it was typed.
    EXPECT_EQ(link.sent[0], "(C:a {LPAREN}b{RPAREN})");
    EXPECT_EQ(Control<chat::ChatTranscript>(form, "rtbConvo")->Text(), "YOU: a (b)");
    EXPECT_TRUE(say->text().isEmpty());

    // This text is handled locally: it changes RevealMode and empties the field, and the count of
    // sent messages stays at 1.
    say->setText(PARLINO_REVEAL_CODE);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_NE(st.RevealMode, 0);
    EXPECT_TRUE(say->text().isEmpty());
}

// The real discard box opens and the click that opened it returns: while it is open the game
// takes no other command and reads nothing, and the answer carries the discard on.
TEST_F(Form1Test, TheDiscardBoxIsAnsweredLaterAndTheGameWaitsMeanwhile) {
    struct Case {
        QMessageBox::StandardButton button;
        bool discarded;
    };
    for (const Case& c : {Case{QMessageBox::Yes, true}, Case{QMessageBox::No, false}}) {
        SCOPED_TRACE(c.discarded ? "Yes" : "No");
        FakeLink wire;
        app::Form1Options o = TestOptions(boxes);
        // Without a msgBox function the window opens a real QMessageBox, whose answer comes later.
        o.msgBox = {};
        app::Form1 plain(wire, o);
        // The server's game goes through socket 1. Becoming the server and then accepting a
        // connection request deals the hands this test needs.
        wire.states[1] = kStateConnected;
        plain.game().mnuServer_Click();
        plain.game().tcpTalker_ConnectionRequest(0, 1);
        TableState& table = plain.game().MutableState();
        // Puts the local player in the discard step whichever side the deal chose to begin.
        table.MyTurn = 1;
        table.HasDrawn = 1;
        const Integer card = table.LocalHand[0];
        // Counted after the deal, so that the checks below see just what the discard sends.
        const std::size_t sent = wire.sent.size();
        plain.game().imgLocal_MouseDown(0, 2);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "Discard the " + GetCardName(card, true) + "?");
        EXPECT_TRUE(plain.game().Waiting());
        EXPECT_TRUE(wire.held);
        plain.game().imgLocal_MouseDown(1, 2);  // refused: the box is modal
        EXPECT_EQ(wire.sent.size(), sent);
        box->button(c.button)->click();
        // The reply is handled through the event loop, so the test waits for the game to be free
        // before it looks at the result.
        ASSERT_TRUE(WaitFor([&] { return !plain.game().Waiting(); }));
        EXPECT_FALSE(wire.held);
        // Yes sends one message and puts the card on top of the up pile. No sends nothing and
        // leaves the pile's top card as it was.
        EXPECT_EQ(wire.sent.size(), sent + (c.discarded ? 1 : 0));
        EXPECT_EQ(plain.game().State().UpPile[plain.game().State().UpPileCount - 1] == card,
                  c.discarded);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no second box";
    }
}

TEST_F(Form1Test, ErrorBoxIsCriticalYesNoWithYesTheDefault) {
    int ended = -1;
    // The options leave msgBox unset so that the real error box opens, while end records the exit
    // code instead of closing the test program.
    app::Form1 plain(link, [&ended] {
        app::Form1Options o;
        o.maximiseOnActivate = false;
        o.end = [&ended](int code) { ended = code; };
        return o;
    }());
    QString title;
    bool critical = false;
    bool yesDefault = false;
    // Queued before the error is raised, it runs when WaitFor turns the event loop. By then the
    // box is open and can be inspected and answered.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        critical = box->icon() == QMessageBox::Critical;
        yesDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        box->button(QMessageBox::No)->click();
    });
    const std::string text = ReportText("Discard", 9, "Subscript out of range");
    // The box opens and the event returns; the answer No ends the program when it comes.
    plain.game().Event("Discard", [] { throw RuntimeError(9, "Subscript out of range"); });
    EXPECT_TRUE(plain.game().Waiting());
    // The report is already on the clipboard while the box still waits for its answer.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
    ASSERT_TRUE(WaitFor([&] { return ended == 0; }));
    EXPECT_EQ(title, "Program Error");
    EXPECT_TRUE(critical);
    EXPECT_TRUE(yesDefault);
    EXPECT_TRUE(plain.game().Ended());
}

TEST_F(Form1Test, ResultWindowGoesOnOkAndWhenItsButtonLosesTheFocus) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    app::Dialog& dialog = form.ResultWindow();
    EXPECT_EQ(dialog.size(), QSize(402, 143));
    EXPECT_DOUBLE_EQ(dialog.Label1()->font().pointSizeF(), 24);
    EXPECT_EQ(dialog.Label1()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(dialog.OKButton()->text(), "OK");

    form.ShowResult("You won that round");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.Label1()->text(), "You won that round");
    // A second result replaces the text in the window that is already open.
    form.ShowResult("You Won the Game!");
    EXPECT_EQ(dialog.Label1()->text(), "You Won the Game!");
    QTest::mouseClick(dialog.OKButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());

    form.ShowResult("You tied that round");
    // The event is sent by hand, so the check does not depend on the window system really moving
    // the focus.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(dialog.OKButton(), &away);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Form1Test, CloseButtonAsksOnlyWhileConnectedAndNoKeepsTheWindow) {
    int asked = 0;
    int answer = kAnswerNo;
    Boxes ended;
    app::Form1Options o = TestOptions(ended);
    // Answers at once with whatever answer holds, so the same window can be refused first and
    // allowed later.
    o.msgBox = [&](const std::string& text, Buttons buttons, const std::string&, Icon) {
        EXPECT_EQ(text, "Sure you want to quit?");
        EXPECT_EQ(buttons, Buttons::YesNo);
        ++asked;
        return answer;
    };
    app::Form1 window(link, o);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A connected game needs both the role and the state of that role's socket.
    window.game().MutableState().Role = kClient;
    link.states[0] = kStateConnected;
    // No makes close return false, and the window must stay visible without the program's end
    // being called.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ended.ended, -1);

    answer = kAnswerYes;
    EXPECT_TRUE(window.close());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ended.ended, 0);

    // Not connected, the window goes without a question.
    app::Form1 idle(link, TestOptions(boxes));
    // The link is shared with the window above, so its socket has to be closed before this window
    // is asked to go.
    link.states[0] = kStateClosed;
    idle.show();
    EXPECT_TRUE(idle.close());
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(boxes.ended, 0);
}

TEST_F(Form1Test, FirstShownAtAnotherSizeTheControlsStillScaleFromTheDesign) {
    // The menu bar's height is added because the controls are scaled from the central widget,
    // which lies below it.
    form.resize(1000, 700 + form.menuBar()->sizeHint().height());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(WaitFor([&] { return form.centralWidget()->width() == 1000; }));
    // Pixels times 15 give twips, and dividing by the design's size gives the scale. Width and
    // height are scaled independently of each other.
    const double xScale = 1000 * 15 / app::kDesignWidth;
    const double yScale = form.centralWidget()->height() * 15 / app::kDesignHeight;
    const QRectF scores = Twips(Control(form, "frmScores"));
    EXPECT_NEAR(scores.left(), 8280 * xScale, 0.01);
    EXPECT_NEAR(scores.height(), 1455 * yScale, 0.01);
}

TEST_F(Form1Test, ActivationMaximisesAndEveryControlFollows) {
    Boxes other;
    app::Form1 big(link, TestOptions(other, true));
    big.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&big));
    big.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return big.isMaximized(); }));
    // The maximised state can be reported before the new size has reached the central widget, so
    // its width is waited for separately.
    ASSERT_TRUE(WaitFor([&] { return big.centralWidget()->width() > 800 * 0.9; }));
    const double xScale = big.centralWidget()->width() * 15 / app::kDesignWidth;
    const double yScale = big.centralWidget()->height() * 15 / app::kDesignHeight;
    const QRectF table = Twips(Control(big, "frTable"));
    EXPECT_NEAR(table.left(), 120 * xScale, 0.01);
    EXPECT_NEAR(table.width(), 11295 * xScale, 0.01);
    EXPECT_NEAR(table.top(), 3000 * yScale, 0.01);
    EXPECT_NEAR(table.height(), 3375 * yScale, 0.01);

    // Restored by the user, the window is maximised again when it is next activated.
    big.showNormal();
    ASSERT_TRUE(WaitFor([&] { return !big.isMaximized(); }));
    // Activation is sent as an event, because the restored window may already be active and would
    // then get no new one.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&big, &activate);
    EXPECT_TRUE(big.isMaximized());
}

}  // namespace
}  // namespace parlino::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// The game log's view: it follows its newest line until the player scrolls up, then offers a
// way back down; it keeps its last lines only, in their tones, and lays out only what is in
// sight however long it grows.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include "app/game_log_panel.h"
#include "app/game_log_view.h"

namespace parlino::testing {
namespace {

using app::GameLogPanel;
using app::GameLogView;

class GameLog : public ::testing::Test {
protected:
    GameLogView view{50};

    void SetUp() override {
        view.resize(240, 160);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void Add(int count, const QString& stem = "line") {
        for (int i = 0; i < count; ++i) view.AddLine(QString("%1 %2").arg(stem).arg(i), {});
        QCoreApplication::processEvents();
    }
};

TEST_F(GameLog, FollowsTheNewestLineUntilScrolledUpAndAgainFromTheButton) {
    Add(40);
    EXPECT_TRUE(view.NewestLineInView());
    EXPECT_TRUE(view.Following());

    // The player scrolls to the top: new lines leave the view where it is and say so.
    view.verticalScrollBar()->setValue(0);
    Add(3, "later");
    EXPECT_FALSE(view.Following());
    EXPECT_FALSE(view.NewestLineInView());
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    auto* below = view.findChild<QToolButton*>("newLinesBelow");
    ASSERT_NE(below, nullptr);
    EXPECT_TRUE(view.NewLinesBelowShown());
    EXPECT_TRUE(view.viewport()->geometry().contains(below->geometry()));
    // Scrolling on does not carry the button away with the lines.
    const QRect placed = below->geometry();
    view.verticalScrollBar()->setValue(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(below->geometry(), placed);

    QTest::mouseClick(below, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.NewestLineInView());
    EXPECT_FALSE(view.NewLinesBelowShown());
    Add(5, "after the jump");
    EXPECT_TRUE(view.NewestLineInView());

    // Scrolling up and back down to the end by hand follows again, without the button.
    view.verticalScrollBar()->setValue(2);
    Add(1, "unseen");
    EXPECT_TRUE(view.NewLinesBelowShown());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_FALSE(view.NewLinesBelowShown());
    Add(4, "followed");
    EXPECT_TRUE(view.NewestLineInView());
}

TEST_F(GameLog, LongLinesThatWrapAndANarrowerViewStillShowTheNewestLine) {
    const QString longLine = QString("Opponent took 9 cards from the up pile: ").repeated(4);
    for (int i = 0; i < 30; ++i) view.AddLine(longLine + QString::number(i), {});
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.NewestLineInView());
    view.resize(150, 120);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.NewestLineInView());
    EXPECT_TRUE(view.Following());
}

TEST_F(GameLog, KeepsTheLastLinesOnlyEachOnItsOwnLine) {
    EXPECT_TRUE(view.Lines().isEmpty());
    view.AddLine("two\nparts", {});
    EXPECT_EQ(view.Lines(), QStringList{"two parts"});
    Add(60);
    const QStringList lines = view.Lines();
    ASSERT_EQ(lines.size(), 50);
    EXPECT_EQ(lines.front(), "line 10");
    EXPECT_EQ(lines.back(), "line 59");
    EXPECT_EQ(view.LineCount(), 50);
    EXPECT_TRUE(view.NewestLineInView());
}

TEST(GameLogPanelTones, OpponentLinesAreBlueAndResultsBold) {
    GameLogPanel panel;
    panel.AddLine("You drew the Two of Spades from the stack.", GameLogPanel::Tone::Plain);
    panel.AddLine("Opponent discarded the Eight of Clubs.", GameLogPanel::Tone::Opponent);
    panel.AddLine("You won the round.", GameLogPanel::Tone::Result);
    struct Expected {
        QColor colour;
        bool bold;
    };
    const Expected expected[] = {
        {panel.Log().palette().color(QPalette::Text), false},
        {QColor(13, 71, 161), false},
        {panel.Log().palette().color(QPalette::Text), true},
    };
    QTextBlock block = panel.Log().document()->firstBlock();
    for (const Expected& e : expected) {
        ASSERT_TRUE(block.isValid());
        const QTextCharFormat f = block.begin().fragment().charFormat();
        const QColor shown =
            f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : e.colour;
        EXPECT_EQ(shown, e.colour) << block.text().toStdString();
        EXPECT_EQ(f.fontWeight() >= QFont::Bold, e.bold) << block.text().toStdString();
        block = block.next();
    }
}

// A log at its cap: the lines out of sight are not laid out, so a new line's cost does not
// depend on the log's length.
TEST(GameLogPanelLength, AFullLogLaysOutOnlyTheLinesInSight) {
    GameLogPanel panel;
    panel.resize(300, 500);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (int i = 0; i < GameLogPanel::kMaxLines + 100; ++i) {
        panel.AddLine(QString("Opponent drew a card from the stack (%1).").arg(i),
                      i % 2 ? GameLogPanel::Tone::Opponent : GameLogPanel::Tone::Plain);
    }
    QCoreApplication::processEvents();
    const GameLogView& log = panel.Log();
    EXPECT_EQ(log.LineCount(), GameLogPanel::kMaxLines);
    EXPECT_TRUE(log.NewestLineInView());
    EXPECT_EQ(
        log.Lines().back(),
        QString("Opponent drew a card from the stack (%1).").arg(GameLogPanel::kMaxLines + 99));
    int laidOut = 0;
    for (QTextBlock b = log.document()->firstBlock(); b.isValid(); b = b.next()) {
        if (b.layout() && b.layout()->lineCount() > 0) ++laidOut;
    }
    EXPECT_LT(laidOut, 200);
}

}  // namespace
}  // namespace parlino::testing

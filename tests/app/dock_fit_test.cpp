// SPDX-License-Identifier: GPL-3.0-or-later
// The side panel gives way to the table: at every common screen size each documented text
// of the table is shown whole, with the panel beside the table where there is room for it
// and under it where there is not.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>

#include "window_fixture.h"

namespace parlino::testing {
namespace {

// The longest each score line gets in a game.
const ScoreBoard kLongestScores{"Your Melded Score: 180     Opponent's Melded Score: 180",
                                "Total Games Played: 12", "Your Score: -100",
                                "Your Opponent's Score: -100", "Your Opponent Floated"};

// The texts of the table that are cut short: a label or a frame title wider than its room.
QStringList CutTexts(QWidget& client) {
    QStringList cut;
    for (QLabel* label : client.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->isHidden()) continue;
        if (label->wordWrap()) {
            const QRect room = label->contentsRect();
            if (label->heightForWidth(room.width()) > room.height()) cut << label->objectName();
            continue;
        }
        const int wanted = label->fontMetrics().horizontalAdvance(label->text());
        if (wanted > label->contentsRect().width()) cut << label->objectName();
    }
    for (QGroupBox* frame : client.findChildren<QGroupBox*>()) {
        if (frame->title().isEmpty()) continue;
        const int wanted = frame->fontMetrics().horizontalAdvance(frame->title());
        if (wanted > frame->width()) cut << frame->objectName();
    }
    return cut;
}

TEST(DockFit, EveryDocumentedTextIsWholeWithThePanelOpenAtEveryScreenSize) {
    struct Case {
        QSize window;
        Qt::DockWidgetArea panel;
    };
    const Case cases[] = {
        {{1024, 768}, Qt::BottomDockWidgetArea}, {{1920, 1080}, Qt::RightDockWidgetArea},
        {{1366, 768}, Qt::RightDockWidgetArea},  {{1280, 1024}, Qt::BottomDockWidgetArea},
        {{800, 600}, Qt::BottomDockWidgetArea},  {{1600, 900}, Qt::RightDockWidgetArea},
    };
    FakeLink link;
    Boxes boxes;
    app::Form1 form(link, TestOptions(boxes));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ShowScores(kLongestScores);
    // The status line at the size the game gives it while the opponent plays.
    form.ShowStatus({"Waiting for your opponent to discard", 0xFF0000, 2});
    auto* dock = Control<QDockWidget>(form, "dockLog");
    auto* sheet = Control<QDockWidget>(form, "dockSheet");
    ASSERT_NE(dock, nullptr);
    ASSERT_NE(sheet, nullptr);
    // Opened one after the other in a small window, as the player would from the Options menu.
    form.resize(800, 600);
    ASSERT_TRUE(WaitFor([&] { return form.size() == QSize(800, 600); }));
    form.findChild<QAction*>("mnuShowLog")->trigger();
    form.findChild<QAction*>("mnuShowSheet")->trigger();
    for (const Case& c : cases) {
        form.resize(c.window);
        ASSERT_TRUE(WaitFor([&] {
            return form.size() == c.window && form.dockWidgetArea(dock) == c.panel;
        })) << c.window.width()
            << "x" << c.window.height();
        QTest::qWait(20);
        EXPECT_TRUE(dock->isVisible());
        // The score sheet, opened after the log, is a tab beside it wherever it went.
        EXPECT_EQ(form.dockWidgetArea(sheet), c.panel);
        EXPECT_TRUE(form.tabifiedDockWidgets(dock).contains(sheet));
        EXPECT_EQ(CutTexts(*form.centralWidget()).join(", ").toStdString(), "")
            << c.window.width() << "x" << c.window.height();
    }
}

}  // namespace
}  // namespace parlino::testing

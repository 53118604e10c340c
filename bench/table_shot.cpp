// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the window's pixels with every card out (as gui_bench deals it: 12 in each hand, 12
// on the up pile, four melds of four) at the benchmarks' size, after a resize away and back,
// to two PNG files: FILE-focus.png with the chat box holding the focus in the active window
// and FILE.png with no focus. A change to the painting can then be checked to leave every
// pixel as it was.
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb
//   build/bench/bench/table_shot FILE.png
// Ends with status 3 when the window manager did not let the window take its size or the
// focus (run it again).
#include <QApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QWindow>
#include <chrono>
#include <cstdio>

#include "app/form1.h"
#include "drain.h"
#include "full_table.h"
#include "support/fake_link.h"

namespace {

constexpr QSize kInside(1600, 900);

void Settle(QMainWindow& window, QSize inside) {
    window.resize(inside + (window.size() - window.centralWidget()->size()));
    for (int i = 0; i < 400 && window.centralWidget()->size() != inside; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    parlino::bench::Drain();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: table_shot FILE.png\n");
        return 2;
    }
    // The text cursor shown steadily, not blinking, so that two runs match.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    parlino::testing::FakeLink link;
    parlino::app::Form1Options options;
    options.maximiseOnActivate = false;
    options.showLog = false;
    options.end = [](int) {};
    options.msgBox = [](const std::string&, parlino::Buttons, const std::string&, parlino::Icon) {
        return parlino::kAnswerYes;
    };
    parlino::app::Form1 form(link, options);
    form.show();
    for (int i = 0; i < 1000 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    Settle(form, kInside);
    form.Deck1().WaitUntilIdle(std::chrono::seconds(60));
    parlino::bench::DealEverything(form);
    Settle(form, {1400, 800});
    Settle(form, kInside);
    form.Deck1().WaitUntilIdle(std::chrono::seconds(60));
    form.activateWindow();
    for (int i = 0; i < 400 && !form.isActiveWindow(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    auto* chat = form.findChild<QLineEdit*>("txtSay");
    const QString name = QString::fromLocal8Bit(argv[1]);
    for (const bool focus : {true, false}) {
        if (focus) {
            chat->setFocus();
        } else if (QWidget* w = QApplication::focusWidget()) {
            w->clearFocus();
        }
        // A picture shown scaled, for want of one of its exact size, is rendered meanwhile
        // and shown at the next paint; the shot is taken of a paint that needed none.
        int standIns = -1;
        for (int i = 0; i < 10 && standIns != form.Deck1().StandIns(); ++i) {
            standIns = form.Deck1().StandIns();
            form.update();
            for (QWidget* w : form.findChildren<QWidget*>()) w->update();
            parlino::bench::Drain();
            form.Deck1().WaitUntilIdle(std::chrono::seconds(60));
            parlino::bench::Drain();
        }
        if (standIns != form.Deck1().StandIns() || form.centralWidget()->size() != kInside ||
            chat->hasFocus() != focus) {
            std::fprintf(stderr, "table_shot: no size, focus or settled pictures (%d %d %d)\n",
                         standIns, form.Deck1().StandIns(), int(chat->hasFocus()));
            return 3;
        }
        QString file = name;
        if (focus) file.replace(".png", "-focus.png");
        if (!form.grab().save(file)) {
            std::fprintf(stderr, "table_shot: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

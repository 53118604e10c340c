// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the start-up figures: a bare Qt Widgets window with a menu bar and 200
// labels, shown maximised. Prints the time from launch to its first full-size paint and the
// peak memory until then (see first_paint.h).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

#include "first_paint.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu("File")->addAction("Quit");
    auto* inside = new QWidget(&window);
    window.setCentralWidget(inside);
    for (int i = 0; i < 200; ++i) {
        auto* label = new QLabel(QString("Label %1").arg(i), inside);
        label->setGeometry((i % 10) * 150, (i / 10) * 40, 140, 30);
    }
    parlino::bench::FirstPaintReporter reporter(window);
    if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}

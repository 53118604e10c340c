// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dock_fit.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <cmath>

namespace parlino::app {

DockFit::DockFit(QMainWindow& window, QList<QDockWidget*> docks, DockFitSizes sizes)
    : QObject(&window), window_(window), sizes_(sizes) {
    window.installEventFilter(this);
    for (QDockWidget* dock : docks) {
        docks_ << dock;
        connect(dock, &QDockWidget::visibilityChanged, this, [this](bool shown) {
            if (shown) Fit();
        });
    }
}

bool DockFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Resize) Fit();
    return QObject::eventFilter(watched, event);
}

void DockFit::Fit() {
    // The panels the player has open and not floated away from the window.
    QList<QDockWidget*> docked;
    for (const QPointer<QDockWidget>& d : docks_) {
        if (d && !d->isFloating() && d->toggleViewAction()->isChecked()) docked << d;
    }
    if (fitting_ || docked.isEmpty()) return;
    fitting_ = true;
    const int menu = window_.menuBar()->isVisible() ? window_.menuBar()->height() : 0;
    const int status = window_.statusBar()->isVisible() ? window_.statusBar()->height() : 0;
    const int tableHeight = window_.height() - menu - status;
    const int needed = static_cast<int>(std::ceil(tableHeight * sizes_.tableRatio));
    // The splitter between the table and the panel takes a few pixels of its own.
    const int room = window_.width() - needed - 8;
    const bool below = room < sizes_.narrowest;
    const Qt::DockWidgetArea area = below ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea;
    QDockWidget* first = docked.front();
    // Every open panel in the area, the others as tabs of the first.
    bool placed = window_.dockWidgetArea(first) == area;
    for (QDockWidget* d : docked.mid(1)) {
        placed = placed && window_.dockWidgetArea(d) == area &&
                 window_.tabifiedDockWidgets(first).contains(d);
    }
    if (!placed) {
        for (QDockWidget* d : docked) window_.removeDockWidget(d);
        window_.addDockWidget(area, first);
        first->show();
        for (QDockWidget* d : docked.mid(1)) {
            window_.tabifyDockWidget(first, d);
            d->show();
        }
        first->raise();
    }
    below_ = below;
    // Under the table a panel keeps to a strip: the table's height sets its texts' size.
    for (QDockWidget* d : docked) d->setMaximumHeight(below ? sizes_.belowHeight : QWIDGETSIZE_MAX);
    if (below) {
        window_.resizeDocks({first}, {sizes_.belowHeight}, Qt::Vertical);
    } else {
        window_.resizeDocks({first}, {std::min(room, sizes_.sideWidth)}, Qt::Horizontal);
    }
    fitting_ = false;
}

}  // namespace parlino::app

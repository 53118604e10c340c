#include "app/dock_fit.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <cmath>

namespace parlino::app {

DockFit::DockFit(QMainWindow& window, QDockWidget& dock, DockFitSizes sizes)
    : QObject(&window), window_(window), dock_(&dock), sizes_(sizes) {
    window.installEventFilter(this);
    connect(&dock, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (shown) Fit();
    });
}

bool DockFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Resize) Fit();
    return QObject::eventFilter(watched, event);
}

void DockFit::Fit() {
    if (fitting_ || !dock_ || dock_->isFloating() || dock_->isHidden()) return;
    fitting_ = true;
    const int menu = window_.menuBar()->isVisible() ? window_.menuBar()->height() : 0;
    const int status = window_.statusBar()->isVisible() ? window_.statusBar()->height() : 0;
    const int tableHeight = window_.height() - menu - status;
    const int needed = static_cast<int>(std::ceil(tableHeight * sizes_.tableRatio));
    // The splitter between the table and the panel takes a few pixels of its own.
    const int room = window_.width() - needed - 8;
    const bool below = room < sizes_.narrowest;
    const Qt::DockWidgetArea area = below ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea;
    if (window_.dockWidgetArea(dock_) != area) {
        window_.removeDockWidget(dock_);
        window_.addDockWidget(area, dock_);
        dock_->show();
    }
    below_ = below;
    if (below) {
        window_.resizeDocks({dock_}, {sizes_.belowHeight}, Qt::Vertical);
    } else {
        window_.resizeDocks({dock_}, {std::min(room, sizes_.sideWidth)}, Qt::Horizontal);
    }
    fitting_ = false;
}

}  // namespace parlino::app

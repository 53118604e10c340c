// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the table at the width its controls need: the side panels beside it (tabbed on
// the first) narrow as the window does, and below a width where even a narrow panel would
// squeeze the table they move under it, coming back to the side when the window widens.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QDockWidget;
class QMainWindow;

namespace parlino::app {

struct DockFitSizes {
    double tableRatio;      // the table's designed width over its height
    int sideWidth = 300;    // the panel's width when there is room
    int narrowest = 220;    // the narrowest the panel gets beside the table
    int belowHeight = 170;  // the panel's height under the table
};

class DockFit : public QObject {
    Q_OBJECT
public:
    DockFit(QMainWindow& window, QList<QDockWidget*> docks, DockFitSizes sizes);

    // Places the panel for the window's present size.
    void Fit();
    bool Below() const { return below_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& window_;
    QList<QPointer<QDockWidget>> docks_;
    DockFitSizes sizes_;
    bool below_ = false;
    bool fitting_ = false;
};

}  // namespace parlino::app

// The window's side of opening the game port on the router: the Options item that switches it
// on and off (remembered between runs), the line that says where the host can be reached from
// the internet, and the mapping worker, whose outcomes come back queued to the UI thread.
#pragma once

#include <QAction>
#include <QLabel>
#include <QObject>
#include <QString>
#include <memory>

#include "portmap/outcome.h"
#include "portmap/port_mapper.h"

namespace parlino::app {

class PortForwarding : public QObject {
    Q_OBJECT
public:
    // An empty discovery never asks any router (the window tests); settingsFile empty: the
    // user's settings. The line is a child of the window, to be placed where it fits.
    PortForwarding(portmap::Discovery discovery, const QString& settingsFile, QWidget* window);

    QAction* Toggle() const { return toggle_; }
    QLabel* Line() const { return line_; }
    bool Enabled() const { return toggle_->isChecked(); }

    // Asks the router to forward the port, when the Options item is on; returns at once.
    void Open(int port);
    // Removes the mapping, without waiting for the router.
    void Close();

signals:
    void outcome(const parlino::portmap::Outcome& outcome);

private:
    void Show(const portmap::Outcome& outcome);
    void Remember(bool on);

    portmap::Discovery discovery_;
    QString settingsFile_;
    QAction* toggle_;
    QLabel* line_;
    bool open_ = false;
    // Last, so the worker is gone before what it reports to.
    std::unique_ptr<portmap::PortMapper> mapper_;
};

}  // namespace parlino::app

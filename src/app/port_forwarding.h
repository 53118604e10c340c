// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of opening the game port on the router: the Options item that switches it
// on and off (remembered between runs) and the mapping worker, whose outcomes come back queued
// to the UI thread as a line for beside the host's addresses.
#pragma once

#include <QAction>
#include <QObject>
#include <QSettings>
#include <QString>
#include <memory>

#include "portmap/outcome.h"
#include "portmap/port_mapper.h"

namespace parlino::app {

class PortForwarding : public QObject {
    Q_OBJECT
public:
    // An empty discovery never asks any router (the window tests). The Options item is a
    // child of the window.
    PortForwarding(portmap::Discovery discovery, QSettings& settings, QWidget* window);

    QAction* Toggle() const { return toggle_; }
    bool Enabled() const { return toggle_->isChecked(); }

    // Asks the router to forward the port, when the Options item is on (or as soon as it is
    // switched on while still hosting); returns at once.
    void Open(int port);
    // Removes the mapping, without waiting for the router; the worker's removal is waited for
    // (about a second at most) when this goes.
    void Close();

signals:
    // What to show beside the host's addresses, and what its Copy button copies; an empty
    // line: nothing (the mapping is gone).
    void lineChanged(const QString& line, const QString& copyText);
    // What the router's answer came to, in the player's words, once per answer.
    void told(const QString& text);

private:
    void Show(const portmap::Outcome& outcome);
    void Remember(bool on);

    portmap::Discovery discovery_;
    QSettings& settings_;
    QAction* toggle_;
    bool open_ = false;
    int hostingPort_ = 0;  // the port being hosted, 0 when not hosting
    // Last, so the worker is gone before what it reports to.
    std::unique_ptr<portmap::PortMapper> mapper_;
};

}  // namespace parlino::app

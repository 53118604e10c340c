// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the private table: the host's invitation code, Options > "Invited
// Players Only" (remembered), the small mark beside the status that says how the table
// stands, and where the table's words go (the game log, a message box, the box that asks a
// client for the code).
#pragma once

#include <QAction>
#include <QLabel>
#include <QObject>
#include <QSettings>
#include <functional>

#include "private/private_table.h"
#include "socket/table_edge.h"

namespace parlino::app {

class TablePrivacy : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString&)> log;
        std::function<void(const std::string&)> message;
        // The code typed at once, or nothing now and PrivateTable::CodeGiven later.
        std::function<std::optional<std::string>()> askForCode;
    };

    // table and edge may be null (a window without a private table, in tests): then there is
    // no code and the mark stays empty.
    TablePrivacy(PrivateTable* table, TableEdge* edge, QSettings& settings, Hooks hooks,
                 QObject* parent);

    QAction* Toggle() const { return toggle_; }
    QLabel* Mark() const { return mark_; }
    // A fresh code for hosting a game for a friend; empty without a private table.
    QString HostForAFriend();
    // The computer opponent, started by the window on 127.0.0.1, shows no code.
    void HostForTheComputer();
    QString Code() const { return code_; }

private:
    void ShowMark(TableMark mark);

    PrivateTable* table_;
    QSettings& settings_;
    Hooks hooks_;
    QAction* toggle_;
    QLabel* mark_;
    QString code_;
};

}  // namespace parlino::app

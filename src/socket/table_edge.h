// SPDX-License-Identifier: GPL-3.0-or-later
// The private table's front over Qt: its timer and clock, which addresses are the host's own
// networks, and hooks where the window or the bot shows the table's state and words.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>

#include "private/private_table.h"

namespace parlino {

// Loopback, link-local, the unspecified address of a socket pair, or a private-range address
// in the subnet of one of this machine's interfaces.
bool OnHostNetworks(const QHostAddress& address);

class TableEdge : public QObject, public TableFront {
    Q_OBJECT
public:
    explicit TableEdge(QObject* parent = nullptr);
    void SetTable(PrivateTable* table) { table_ = table; }

    std::function<void(TableMark)> onMark;
    std::function<void(const std::string&)> onLog;
    std::function<void(const std::string&)> onMessage;
    std::function<std::optional<std::string>()> onAskForCode;

    void TableChanged(TableMark mark) override;
    void TableLog(const std::string& line) override;
    void TableMessage(const std::string& text) override;
    std::optional<std::string> AskForCode() override;
    bool OnHostNetworks(const std::string& address) override;
    void StartTimer(int ms) override;
    void StopTimer() override;
    std::int64_t NowMs() override;

private:
    PrivateTable* table_ = nullptr;
    QTimer timer_;
    QElapsedTimer clock_;
};

}  // namespace parlino

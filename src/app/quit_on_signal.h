// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP (logout, shutdown, kill, Ctrl+C in a terminal) end the window the
// way File > Quit does, without asking: the port mapping is removed and the peer sees the
// connection close. The signal only writes a byte to a socket pair; the event loop does the
// rest.
#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace parlino::app {

class Form1;

class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(Form1& form);
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;
    ~QuitOnSignal() override;

private:
    Form1& form_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace parlino::app

// The computer opponent beside the window: parlino-bot started as a client of this window's
// server, and stopped when the window goes.
#pragma once

#include <QProcess>
#include <QString>

namespace parlino::app {

class ComputerOpponent {
public:
    ComputerOpponent() = default;
    ~ComputerOpponent();
    ComputerOpponent(const ComputerOpponent&) = delete;
    ComputerOpponent& operator=(const ComputerOpponent&) = delete;

    // Starts the bot against 127.0.0.1:port; false when the program cannot be started.
    bool Start(int port);
    bool Running() const { return process_.state() != QProcess::NotRunning; }

    // Where parlino-bot is: as PARLINO_BOT says, beside this program, in the build tree, or
    // on the PATH.
    static QString Program();

private:
    QProcess process_;
};

}  // namespace parlino::app

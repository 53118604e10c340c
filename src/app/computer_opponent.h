// SPDX-License-Identifier: GPL-3.0-or-later
// The computer opponent beside the window: parlino-bot started with one end of a connected
// socket pair that it inherits, so no port is open for another program to take its seat; it
// is stopped when the window goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace parlino::app {

class ComputerOpponent {
public:
    // How the computer plays: a level id of parlino-bot's --level, and its think time.
    struct Settings {
        QString level = "default";
        int thinkMs = 800;
        bool operator==(const Settings&) const = default;
    };

    ComputerOpponent() = default;
    ~ComputerOpponent();
    ComputerOpponent(const ComputerOpponent&) = delete;
    ComputerOpponent& operator=(const ComputerOpponent&) = delete;

    // Starts the bot on the inherited descriptor (its end of the pair, which this object
    // then closes on its side); false when the program cannot be started.
    bool Start(int descriptor, const Settings& settings);
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    // Called when the bot's process ends, whatever the reason.
    void OnFinished(std::function<void()> finished);

    static QStringList Arguments(int descriptor, const Settings& settings);

    // Where parlino-bot is: as PARLINO_BOT says, beside this program, in the build tree, or
    // in an absolute directory of the PATH. A relative PATH entry (".", "bin") would run
    // whatever program of that name the current directory holds, so it is passed over.
    static QString Program();

private:
    QProcess process_;
};

}  // namespace parlino::app

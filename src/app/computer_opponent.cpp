// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/computer_opponent.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace parlino::app {

namespace {

// An empty result means "not usable here", which lets Program try the next place.
QString Executable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() ? info.canonicalFilePath() : QString();
}

}  // namespace

ComputerOpponent::~ComputerOpponent() {
    // Whoever listens for the end may be going too.
    QObject::disconnect(&process_, &QProcess::finished, nullptr, nullptr);
    if (!Running()) return;
    // Asks first and kills only after two seconds, so destruction can block for about four at
    // worst.
    process_.terminate();
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QString ComputerOpponent::Program() {
    const QString chosen = qEnvironmentVariable("PARLINO_BOT");
    // Returned without the Executable check, so a wrong path only shows when Start fails.
    if (!chosen.isEmpty()) return chosen;
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& path : {dir + "/parlino-bot", dir + "/../bot/parlino-bot"}) {
        if (const QString found = Executable(path); !found.isEmpty()) return found;
    }
    const QStringList entries =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (!QDir::isAbsolutePath(entry)) continue;
        if (const QString found = Executable(entry + "/parlino-bot"); !found.isEmpty()) {
            return found;
        }
    }
    return {};
}

void ComputerOpponent::OnFinished(std::function<void()> finished) {
    QObject::connect(&process_, &QProcess::finished, &process_,
                     [finished = std::move(finished)] { finished(); });
}

QStringList ComputerOpponent::Arguments(int descriptor, const Settings& settings) {
    return {"--socket-fd", QString::number(descriptor),      "--level", settings.level,
            "--think-ms",  QString::number(settings.thinkMs)};
}

bool ComputerOpponent::Start(int descriptor, const Settings& settings) {
    const QString program = Program();
    if (program.isEmpty()) {
        ::close(descriptor);
        return false;
    }
    // The bot's messages about the game belong on the terminal the window was started from.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    // The pair is made close-on-exec, so no other child of the window inherits it; only the
    // bot's own end is kept open across its exec.
    process_.setChildProcessModifier(
        [descriptor] { ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) & ~FD_CLOEXEC); });
    process_.start(program, Arguments(descriptor, settings));
    const bool started = process_.waitForStarted(5000);
    ::close(descriptor);
    return started;
}

}  // namespace parlino::app

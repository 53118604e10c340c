#include "app/computer_opponent.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace parlino::app {

ComputerOpponent::~ComputerOpponent() {
    if (!Running()) return;
    process_.terminate();
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QString ComputerOpponent::Program() {
    const QString chosen = qEnvironmentVariable("PARLINO_BOT");
    if (!chosen.isEmpty()) return chosen;
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& path : {dir + "/parlino-bot", dir + "/../bot/parlino-bot"}) {
        if (QFileInfo(path).isExecutable()) return QFileInfo(path).canonicalFilePath();
    }
    return QStandardPaths::findExecutable("parlino-bot");
}

bool ComputerOpponent::Start(int port) {
    const QString program = Program();
    if (program.isEmpty()) return false;
    // The bot's messages about the game belong on the terminal the window was started from.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(program, {"--connect", "127.0.0.1", "--port", QString::number(port)});
    return process_.waitForStarted(5000);
}

}  // namespace parlino::app

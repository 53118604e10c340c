/*
 * Finds the bot program, runs it as a child process and stops it together with its owner. Start
 * takes a path from Program and the command line from Arguments, then waits for the process to
 * come up. A callback given to OnFinished before Start also hears of a bot that ends at once.
 */
#include "app/computer_opponent.h"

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

QStringList ComputerOpponent::Arguments(int port, const Settings& settings) {
    return {"--connect", "127.0.0.1",    "--port",     QString::number(port),
            "--level",   settings.level, "--think-ms", QString::number(settings.thinkMs)};
}

bool ComputerOpponent::Start(int port, const Settings& settings) {
    const QString program = Program();
    if (program.isEmpty()) return false;
    // The bot's messages about the game belong on the terminal the window was started from.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(program, Arguments(port, settings));
    // Blocks for up to five seconds; running out of time counts as a failure too.
    return process_.waitForStarted(5000);
}

}  // namespace parlino::app
